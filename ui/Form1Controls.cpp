// One block per control, in the order of the window's layout, so the code reads against that
// layout line by line. Positions are fixed pixels and no layout manager moves them: a resized
// window keeps every control where it was. Labels, static texts and the panel keep their own
// colour in their palette but are transparent, as the window's visual style draws them; only the
// radio groups that paint themselves fill their background.
#include "Form1Controls.h"

#include <QImage>
#include <QPalette>
#include <QRadioButton>

#include <utility>

#include "Glyph.h"
#include "ToolkitColors.h"
#include "ToolkitFonts.h"

namespace quorvane {

namespace {

void SetTextColor(QWidget* Widget, TColor Color) {
  QPalette Palette = Widget->palette();
  for (const auto Role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    Palette.setColor(Role, ToolkitColor(Color));
  Widget->setPalette(Palette);
}

// The control's own colour. Filled sets whether it paints its background in it.
void SetColor(QWidget* Widget, TColor Color, bool Filled) {
  QPalette Palette = Widget->palette();
  Palette.setColor(QPalette::Window, ToolkitColor(Color));
  Widget->setPalette(Palette);
  Widget->setAutoFillBackground(Filled);
}

void SetFont(QWidget* Widget, const QString& Name, int Height, bool Bold, TColor Color) {
  Widget->setFont(ToolkitFont(Name, Height, Bold));
  SetTextColor(Widget, Color);
}

// A label or a static text: its stored size, then the size of its text, keeping its top-left.
QLabel* MakeText(QWidget* Parent, const QString& Text, const QRect& Place, TColor Color) {
  auto* Label = new QLabel(Text, Parent);
  Label->setGeometry(Place);
  SetColor(Label, Color, false);
  return Label;
}

void FitToText(QLabel* Label) {
  const QPoint TopLeft = Label->pos();
  Label->adjustSize();
  Label->move(TopLeft);
}

TPaintBox* MakePaintBox(QWidget* Parent, const QRect& Place, TColor Color) {
  auto* Box = new TPaintBox(Parent, Color);
  Box->setGeometry(Place);
  Box->setFont(ToolkitFont(TimesNewRoman, -12, false));
  return Box;
}

TRadioGroup* MakeRadioGroup(QWidget* Parent, const QString& Caption, const QStringList& Items, int Columns,
                            int ItemIndex, const QRect& Place) {
  auto* Group = new TRadioGroup(Parent, Caption, Items, Columns, ItemIndex);
  Group->setGeometry(Place);
  return Group;
}

QPushButton* MakeButton(QWidget* Parent, const QString& Text, const QRect& Place, const QString& Glyph) {
  auto* Button = new QPushButton(Text, Parent);
  Button->setGeometry(Place);
  if (!Glyph.isEmpty()) {
    const QImage Bitmap(Glyph);
    Button->setIcon(GlyphIcon(Bitmap));
    Button->setIconSize(QSize(Bitmap.height(), Bitmap.height()));
  }
  return Button;
}

}  // namespace

void TForm1Controls::CreateControls(QWidget* Form) {
  InstallFontSubstitutes();
  Form->setWindowTitle(QStringLiteral("Quorvane"));
  SetColor(Form, clSilver, true);
  SetFont(Form, MsPGothic, -12, false, clWindowText);
  Form->move(97, 13);
  Form->resize(862, 672);

  InfoBox = MakePaintBox(Form, QRect(22, 240, 300, 200), clWhite);

  Label3 = MakeText(Form, QStringLiteral("Round"), QRect(751, 367, 40, 13), clYellow);
  Label3->setAlignment(Qt::AlignCenter);
  SetFont(Label3, MsPGothic, -13, true, clNavy);
  FitToText(Label3);

  Label2 = MakeText(Form, QStringLiteral("Sim"), QRect(752, 331, 24, 13), clYellow);
  Label2->setAlignment(Qt::AlignCenter);
  SetFont(Label2, MsPGothic, -13, true, clNavy);
  FitToText(Label2);

  MapBox = MakePaintBox(Form, QRect(328, 40, 400, 400), clWhite);
  ProcessBox = MakePaintBox(Form, QRect(22, 39, 300, 200), clSilver);

  Image1 = new TPictureBox(Form, QImage(QStringLiteral(":/quorvane/picture.jpg")));
  Image1->setGeometry(734, 32, 123, 146);

  Panel1 = new QFrame(Form);
  Panel1->setGeometry(344, 455, 384, 136);
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
  Panel1->setLineWidth(2);
  SetColor(Panel1, clScrollBar, false);

  RadioGroup2 = MakeRadioGroup(Panel1, QStringLiteral("Dstribution"),
                               {QStringLiteral("Unimodal"), QStringLiteral("Bimodal"), QStringLiteral("Flat")}, 1, 0,
                               QRect(22, 71, 100, 57));
  SetColor(RadioGroup2, clMedGray, true);
  SetFont(RadioGroup2, MsGothic, -13, true, clNavy);

  RadioGroup3 = MakeRadioGroup(Panel1, QStringLiteral("N of Parties"),
                               {QStringLiteral(" 2"), QStringLiteral(" 3"), QStringLiteral(" 5"), QStringLiteral("10")},
                               2, 2, QRect(130, 18, 100, 51));
  SetColor(RadioGroup3, clMedGray, true);
  SetFont(RadioGroup3, MsPGothic, -13, true, clNavy);

  BitBtn1 = MakeButton(Form, QStringLiteral("Start"), QRect(752, 199, 75, 25), QStringLiteral(":/quorvane/start-glyph.bmp"));
  SetFont(BitBtn1, MsGothic, -13, true, clBlack);

  BitBtn2 = MakeButton(Form, QStringLiteral("End"), QRect(752, 240, 75, 24), QStringLiteral(":/quorvane/end-glyph.bmp"));
  SetFont(BitBtn2, MsGothic, -13, true, clBlack);

  Edit1 = new QLineEdit(Form);
  Edit1->setGeometry(797, 329, 40, 20);

  Edit2 = new QLineEdit(Form);
  Edit2->setGeometry(797, 365, 40, 20);

  Memo1 = new TMemo(Form);
  Memo1->setGeometry(20, 446, 302, 145);

  RadioGroup1 = MakeRadioGroup(Form, QStringLiteral("Rounds"),
                               {QStringLiteral("20"), QStringLiteral("50"), QStringLiteral("100"), QStringLiteral("200")},
                               2, 1, QRect(366, 471, 100, 53));
  SetColor(RadioGroup1, clMedGray, true);
  SetFont(RadioGroup1, MsGothic, -13, true, clNavy);

  Button1 = MakeButton(Form, QStringLiteral("Change"), QRect(752, 279, 75, 25), QString());
  SetFont(Button1, MsPGothic, -13, true, clBlack);

  StaticText1 = MakeText(Form, QStringLiteral("Quorvane of Parties Competition"), QRect(101, 2, 385, 31), clInfoBk);
  SetFont(StaticText1, ArialBlack, -19, false, clNavy);
  FitToText(StaticText1);

  StaticText2 = MakeText(Form, QStringLiteral("Demo Ver.5"), QRect(534, 8, 87, 22), clHighlightText);
  SetFont(StaticText2, ArialBlack, -13, false, clWindowText);
  FitToText(StaticText2);

  RadioGroup4 = MakeRadioGroup(Form, QStringLiteral("Popularity"),
                               {QStringLiteral("Constant"), QStringLiteral("Votes Dependent")}, 1, 0,
                               QRect(472, 526, 100, 57));
  SetColor(RadioGroup4, clMedGray, true);
  SetFont(RadioGroup4, MsPGothic, -13, true, clNavy);

  RadioGroup5 = MakeRadioGroup(Form, QStringLiteral("Noname"), {QStringLiteral("Treatment")}, 1, 0,
                               QRect(593, 478, 100, 73));
  SetFont(RadioGroup5, MsPGothic, -13, true, clNavy);

  CheckBox1 = new QCheckBox(QStringLiteral("Trace"), Form);
  CheckBox1->setGeometry(740, 407, 97, 17);
  SetFont(CheckBox1, MsPGothic, -13, true, clNavy);

  // Tab order. Every item of a radio group is in the chain, but only the selected one takes focus
  // by Tab (TRadioGroup), so the chain stops once per group.
  QList<QWidget*> Chain{BitBtn1, BitBtn2};
  const auto AddItems = [&Chain](TRadioGroup* Group) {
    for (int i = 0; i < Group->Count(); ++i) Chain.append(Group->Item(i));
  };
  AddItems(RadioGroup2);
  AddItems(RadioGroup3);
  Chain.append({Edit1, Edit2, Memo1});
  AddItems(RadioGroup1);
  Chain.append(Button1);
  AddItems(RadioGroup4);
  AddItems(RadioGroup5);
  Chain.append(CheckBox1);
  for (int i = 1; i < Chain.size(); ++i) QWidget::setTabOrder(Chain.at(i - 1), Chain.at(i));

  // Each control answers to its name, for tools that look at the window from outside.
  const std::pair<QWidget*, const char*> Names[] = {
      {InfoBox, "InfoBox"},         {Label3, "Label3"},           {Label2, "Label2"},
      {MapBox, "MapBox"},           {ProcessBox, "ProcessBox"},   {Image1, "Image1"},
      {Panel1, "Panel1"},           {RadioGroup2, "RadioGroup2"}, {RadioGroup3, "RadioGroup3"},
      {BitBtn1, "BitBtn1"},         {BitBtn2, "BitBtn2"},         {Edit1, "Edit1"},
      {Edit2, "Edit2"},             {Memo1, "Memo1"},             {RadioGroup1, "RadioGroup1"},
      {Button1, "Button1"},         {StaticText1, "StaticText1"}, {StaticText2, "StaticText2"},
      {RadioGroup4, "RadioGroup4"}, {RadioGroup5, "RadioGroup5"}, {CheckBox1, "CheckBox1"},
  };
  for (const auto& [Control, Name] : Names) Control->setObjectName(QLatin1String(Name));
}

}  // namespace quorvane
