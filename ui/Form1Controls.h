// The controls of the main window, by the names the rest of the program uses, and the one function
// that creates them with their places, sizes, texts, items, selections, colours, fonts and tab
// order. The window class derives from this, so its handlers reach each control by name, and
// tests reach them the same way.
#pragma once

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "Memo.h"
#include "PaintBox.h"
#include "PictureBox.h"
#include "RadioGroup.h"

namespace quorvane {

struct TForm1Controls {
  TPaintBox* InfoBox = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label2 = nullptr;
  TPaintBox* MapBox = nullptr;
  TPaintBox* ProcessBox = nullptr;
  TPictureBox* Image1 = nullptr;
  QFrame* Panel1 = nullptr;
  TRadioGroup* RadioGroup2 = nullptr;  // "Dstribution"
  TRadioGroup* RadioGroup3 = nullptr;  // "N of Parties"
  QPushButton* BitBtn1 = nullptr;      // "Start"
  QPushButton* BitBtn2 = nullptr;      // "End"
  QLineEdit* Edit1 = nullptr;
  QLineEdit* Edit2 = nullptr;
  TMemo* Memo1 = nullptr;
  TRadioGroup* RadioGroup1 = nullptr;  // "Rounds"
  QPushButton* Button1 = nullptr;      // "Change"
  QLabel* StaticText1 = nullptr;
  QLabel* StaticText2 = nullptr;
  TRadioGroup* RadioGroup4 = nullptr;  // "Popularity"
  TRadioGroup* RadioGroup5 = nullptr;  // "Noname"
  QCheckBox* CheckBox1 = nullptr;      // "Trace"

  // Creates every control on Form, in the window's creation order (later ones lie on top), and
  // gives Form its caption, client size, place, colour and font.
  void CreateControls(QWidget* Form);
};

}  // namespace quorvane
