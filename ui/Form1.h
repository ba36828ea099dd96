// TForm1, the program's one window. It wires the controls to the model and the display and holds
// nothing else: the controls and their layout are TForm1Controls', the drawing is the display's,
// the rules of the simulation are the model's. The model lives as long as the window.
#pragma once

#include <QWidget>

#include <cstdint>
#include <memory>

#include "Form1Controls.h"
#include "InputQuery.h"
#include "model/Model.h"
#include "model/ModelSettings.h"
#include "model/Simulation.h"

namespace quorvane {

class TForm1 : public QWidget, public TForm1Controls {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* Parent = nullptr);
  ~TForm1() override;

  const TModel& Model() const { return Simulation.Model(); }
  // The seed of the population on screen, which the headless runner takes to rebuild it.
  uint32_t Seed() const { return PopulationSeed; }

  // Replaces the dialog through which "Change" asks its question.
  void SetInputQuery(TInputQuery Query) { InputQuery = std::move(Query); }

  // The handlers.
  void FormCreate();
  // The reset: the boxes sized, a new population, the whole map and both chart frames.
  void PaintB1();
  // "Start": a whole run inside this handler.
  void BitBtn1Click();
  // "End".
  void BitBtn2Click();
  // "Change": asks until the answer does not begin with "n" or "N".
  void Button1Click();

 protected:
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;

 private:
  bool BareBackgroundAt(const QPoint& Position) const;
  // The menus' choices as settings, read once: when the population is made and when "Start" is
  // pressed (the window takes no input while a run lasts).
  TPopulationSettings PopulationSettings() const;
  TRunSettings RunSettings() const;

  TSimulation Simulation;
  uint32_t PopulationSeed = 0;
  TInputQuery InputQuery;
  bool Running = false;
  bool ResetPending = false;
  bool PressedOnBackground = false;
};

}  // namespace quorvane
