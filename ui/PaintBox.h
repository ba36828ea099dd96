// A paint box keeps its picture in a QImage of its own, and the program draws on it through the
// box's canvas at any moment, as it would on a box it can paint on from anywhere. The widget only
// shows the image, so covering and uncovering the box shows what was drawn. A box with a paint
// handler hears of every paint event the window system asks for (Paint), which is how InfoBox's
// reset runs.
#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>

#include <memory>

#include "TrackingCanvas.h"
#include "display/Canvas.h"
#include "model/ModelState.h"

namespace quorvane {

class TQtCanvas;

class TPaintBox : public QWidget {
  Q_OBJECT

 public:
  // Color fills the picture until something is drawn on it.
  TPaintBox(QWidget* Parent, TColor Color);
  ~TPaintBox() override;

  // Gives the box a new size, and its picture with it. Giving it the size it already has changes
  // nothing and asks for no repaint.
  void SetBoxSize(int Width, int Height);

  TCanvas& Canvas() { return *Tracking; }
  const QImage& Picture() const { return Image; }

  // Brings what was drawn since the last call to the screen: at once, without the event loop,
  // which is how a run that holds the program's only thread shows its progress; or, while some
  // box is being painted, at the window's next paint. Drawn during this box's own paint event, it
  // shows within the area that event paints, as on the desktop, and is not painted again.
  void ShowChanges();

 signals:
  // Every paint event that the window system asks for, before the picture is shown. The box's own
  // ShowChanges does not count as one.
  void Paint();

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;

 private:
  void MakeImage(const QSize& Size);

  TColor Color;
  QImage Image;
  std::unique_ptr<TQtCanvas> ImageCanvas;
  std::unique_ptr<TTrackingCanvas> Tracking;
  bool InOwnPaint = false;
  bool ShowingChanges = false;
  static int PaintDepth;  // paint events of paint boxes under way
};

}  // namespace quorvane
