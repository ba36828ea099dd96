// The window against its layout: every control's parent, place and size, texts and items, colours
// and fonts, the picture's place in its box, the glyphs on the buttons, the groups' items inside
// their frames whatever the style, the memo's focus cue, and controls that stay put when the
// window grows.
#include <QApplication>
#include <QFontInfo>
#include <QRadioButton>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QTest>

#include <map>
#include <memory>

#include "WindowFixture.h"
#include "ui/ToolkitColors.h"
#include "ui/ToolkitFonts.h"

namespace quorvane::test {
namespace {

using WindowLayout = WindowTest;

// Compares the window that the fixture shows with tables of expected values, and the pixels of
// grabbed images where properties alone do not prove what is seen. Places and GroupPlaces hold the
// stored geometry as seen from each control's parent. The first serves both the plain layout test
// and the one that enlarges the window; the second feeds ExpectItemsInsideTheFrame, once with the
// style in use and once for each style Qt can create. The focus cue test instead compares edge
// colours taken before and after Tab moves the focus, so its steps depend on the Tab order.
struct TPlace {
  const char* Name;
  QWidget* Control;
  QWidget* Parent;
  QRect Geometry;
};

// Geometry counts from the parent: "RadioGroup2" at 22, 71 in the panel at 344, 455 stands at 366,
// 526 in the window. The labels and static texts are left out because their size follows their
// text; they have a test of their own.
std::vector<TPlace> Places(TForm1& F) {
  return {
      {"InfoBox", F.InfoBox, &F, {22, 240, 300, 200}},        {"MapBox", F.MapBox, &F, {328, 40, 400, 400}},
      {"ProcessBox", F.ProcessBox, &F, {22, 39, 300, 200}},   {"Image1", F.Image1, &F, {734, 32, 123, 146}},
      {"Panel1", F.Panel1, &F, {344, 455, 384, 136}},         {"RadioGroup2", F.RadioGroup2, F.Panel1, {22, 71, 100, 57}},
      {"RadioGroup3", F.RadioGroup3, F.Panel1, {130, 18, 100, 51}}, {"BitBtn1", F.BitBtn1, &F, {752, 199, 75, 25}},
      {"BitBtn2", F.BitBtn2, &F, {752, 240, 75, 24}},         {"Edit1", F.Edit1, &F, {797, 329, 40, 20}},
      {"Edit2", F.Edit2, &F, {797, 365, 40, 20}},             {"Memo1", F.Memo1, &F, {20, 446, 302, 145}},
      {"RadioGroup1", F.RadioGroup1, &F, {366, 471, 100, 53}}, {"Button1", F.Button1, &F, {752, 279, 75, 25}},
      {"RadioGroup4", F.RadioGroup4, &F, {472, 526, 100, 57}}, {"RadioGroup5", F.RadioGroup5, &F, {593, 478, 100, 73}},
      {"CheckBox1", F.CheckBox1, &F, {740, 407, 97, 17}},
  };
}

TEST_F(WindowLayout, EveryControlHasItsParentPlaceAndSize) {
  EXPECT_EQ(Form().windowTitle(), QStringLiteral("Quorvane"));
  // size() leaves out the window's frame and frameGeometry() includes it, so these two lines fix
  // the size of the inner area and the place of the outer corner.
  EXPECT_EQ(Form().size(), QSize(862, 672));
  EXPECT_EQ(Form().frameGeometry().topLeft(), QPoint(97, 13));
  for (const TPlace& Place : Places(Form())) {
    SCOPED_TRACE(Place.Name);
    EXPECT_EQ(Place.Control->parentWidget(), Place.Parent);
    EXPECT_EQ(Place.Control->geometry(), Place.Geometry);
  }
}

TEST_F(WindowLayout, LabelsAndStaticTextsKeepTheirCornerAndFitTheirText) {
  struct TText {
    QLabel* Label;
    QString Text;
    QPoint Corner;
  };
  for (const TText& Text : std::vector<TText>{{Form().Label3, "Round", {751, 367}},
                                               {Form().Label2, "Sim", {752, 331}},
                                               {Form().StaticText1, "Quorvane of Parties Competition", {101, 2}},
                                               {Form().StaticText2, "Demo Ver.5", {534, 8}}}) {
    SCOPED_TRACE(Text.Text.toStdString());
    EXPECT_EQ(Text.Label->text(), Text.Text);
    EXPECT_EQ(Text.Label->pos(), Text.Corner);
    // The size is compared with the hint rather than with fixed numbers, since it depends on the
    // font that the machine resolves.
    EXPECT_EQ(Text.Label->size(), Text.Label->sizeHint());
    EXPECT_EQ(Text.Label->focusPolicy(), Qt::NoFocus);
  }
  // "Sim" and "Round" stand left of their edits.
  EXPECT_LT(Form().Label2->geometry().right(), Form().Edit1->x());
  // right() is the last column inside the rectangle, x + width - 1. "Round" starts at 751 and
  // "Edit2" at 797, so the label may be at most 46 pixels wide: 751 + 46 - 1 = 796.
  EXPECT_LT(Form().Label3->geometry().right(), Form().Edit2->x());
}

TEST_F(WindowLayout, GroupsButtonsAndEditsCarryTheirTexts) {
  // Collects the captions in index order, so the comparisons below cover the order of the items as
  // well as their exact text, with the leading blank of " 2".
  const auto Items = [](TRadioGroup* Group) {
    QStringList Texts;
    for (int i = 0; i < Group->Count(); ++i) Texts.append(Group->Item(i)->text());
    return Texts;
  };
  EXPECT_EQ(Form().RadioGroup2->title(), QStringLiteral("Dstribution"));
  EXPECT_EQ(Items(Form().RadioGroup2), (QStringList{"Unimodal", "Bimodal", "Flat"}));
  EXPECT_EQ(Form().RadioGroup3->title(), QStringLiteral("N of Parties"));
  EXPECT_EQ(Items(Form().RadioGroup3), (QStringList{" 2", " 3", " 5", "10"}));
  EXPECT_EQ(Form().RadioGroup1->title(), QStringLiteral("Rounds"));
  EXPECT_EQ(Items(Form().RadioGroup1), (QStringList{"20", "50", "100", "200"}));
  EXPECT_EQ(Form().RadioGroup4->title(), QStringLiteral("Popularity"));
  EXPECT_EQ(Items(Form().RadioGroup4), (QStringList{"Constant", "Votes Dependent"}));
  EXPECT_EQ(Form().RadioGroup5->title(), QStringLiteral("Noname"));
  EXPECT_EQ(Items(Form().RadioGroup5), (QStringList{"Treatment"}));
  EXPECT_EQ(Form().RadioGroup1->Columns(), 2);
  EXPECT_EQ(Form().RadioGroup3->Columns(), 2);
  // Two columns filled column by column: "50" under "20", "100" beside "20".
  const auto At = [](TRadioGroup* Group, int i) { return Group->Item(i)->geometry(); };
  // Four items in two columns make two rows: 0 and 1 share the left column, 2 and 3 the right one.
  // Filling row by row would put item 1 beside item 0 and fail here.
  EXPECT_EQ(At(Form().RadioGroup1, 1).x(), At(Form().RadioGroup1, 0).x());
  EXPECT_GT(At(Form().RadioGroup1, 1).y(), At(Form().RadioGroup1, 0).y());
  EXPECT_GT(At(Form().RadioGroup1, 2).x(), At(Form().RadioGroup1, 0).x());
  EXPECT_EQ(At(Form().RadioGroup1, 2).y(), At(Form().RadioGroup1, 0).y());

  EXPECT_EQ(Form().BitBtn1->text(), QStringLiteral("Start"));
  EXPECT_EQ(Form().BitBtn2->text(), QStringLiteral("End"));
  EXPECT_EQ(Form().Button1->text(), QStringLiteral("Change"));
  EXPECT_EQ(Form().CheckBox1->text(), QStringLiteral("Trace"));
  EXPECT_EQ(Form().Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(Form().Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(Form().Memo1->lineWrapMode(), QPlainTextEdit::NoWrap);
}

TEST_F(WindowLayout, ColoursFillOnlyWhereTheControlPaintsItself) {
  // Color is expected in the palette even where Filled is false: such a control carries its colour
  // but does not have Qt fill its background with it.
  struct TColour {
    const char* Name;
    QWidget* Control;
    TColor Color;
    bool Filled;
  };
  const std::vector<TColour> Cases = {
      {"Form1", &Form(), clSilver, true},
      {"RadioGroup1", Form().RadioGroup1, clMedGray, true},
      {"RadioGroup2", Form().RadioGroup2, clMedGray, true},
      {"RadioGroup3", Form().RadioGroup3, clMedGray, true},
      {"RadioGroup4", Form().RadioGroup4, clMedGray, true},
      {"RadioGroup5", Form().RadioGroup5, clSilver, false},
      {"Panel1", Form().Panel1, clScrollBar, false},
      {"Label2", Form().Label2, clYellow, false},
      {"Label3", Form().Label3, clYellow, false},
      {"StaticText1", Form().StaticText1, clInfoBk, false},
      {"StaticText2", Form().StaticText2, clHighlightText, false},
  };
  for (const TColour& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    EXPECT_EQ(Case.Control->palette().color(QPalette::Window), ToolkitColor(Case.Color));
    EXPECT_EQ(Case.Control->autoFillBackground(), Case.Filled);
  }
  // On screen: the medium grey inside "Rounds", the silver of the window beside it.
  const QImage Screen = Form().grab().toImage();
  const QRect Rounds = Form().RadioGroup1->geometry();
  // With "Rounds" at 366, 471 and 100 wide, right() is 465, so the sampled point is 463, 473, just
  // inside the top right corner.
  EXPECT_EQ(Screen.pixelColor(Rounds.right() - 2, Rounds.top() + 2), ToolkitColor(clMedGray));
  // Of the controls in Places, the lowest end at 591 (446 + 145 for the memo, 455 + 136 for the
  // panel), so row 650 shows the bare window.
  EXPECT_EQ(Screen.pixelColor(850, 650), ToolkitColor(clSilver));
}

TEST_F(WindowLayout, FontsAreTheLayoutsWithTheirStandIns) {
  // Family is the name the control asks for, StandIn the installed family that Qt resolves it to.
  // Both are checked, so a missing font fails here instead of quietly changing the widths of the
  // texts.
  struct TFontCase {
    const char* Name;
    QWidget* Control;
    QString Family;
    int Pixels;
    bool Bold;
    TColor Color;
    QString StandIn;
  };
  const QString PGothic = QStringLiteral("IPAPGothic");
  const QString Gothic = QStringLiteral("IPAGothic");
  const std::vector<TFontCase> Cases = {
      {"Form1", &Form(), MsPGothic, 12, false, clWindowText, PGothic},
      {"Panel1", Form().Panel1, MsPGothic, 12, false, clWindowText, PGothic},
      {"Edit1", Form().Edit1, MsPGothic, 12, false, clWindowText, PGothic},
      {"Edit2", Form().Edit2, MsPGothic, 12, false, clWindowText, PGothic},
      {"Memo1", Form().Memo1, MsPGothic, 12, false, clWindowText, PGothic},
      {"MapBox", Form().MapBox, TimesNewRoman, 12, false, clWindowText, "Liberation Serif"},
      {"Label2", Form().Label2, MsPGothic, 13, true, clNavy, PGothic},
      {"Label3", Form().Label3, MsPGothic, 13, true, clNavy, PGothic},
      {"RadioGroup1", Form().RadioGroup1, MsGothic, 13, true, clNavy, Gothic},
      {"RadioGroup2", Form().RadioGroup2, MsGothic, 13, true, clNavy, Gothic},
      {"RadioGroup3", Form().RadioGroup3, MsPGothic, 13, true, clNavy, PGothic},
      {"RadioGroup4", Form().RadioGroup4, MsPGothic, 13, true, clNavy, PGothic},
      {"RadioGroup5", Form().RadioGroup5, MsPGothic, 13, true, clNavy, PGothic},
      {"CheckBox1", Form().CheckBox1, MsPGothic, 13, true, clNavy, PGothic},
      {"BitBtn1", Form().BitBtn1, MsGothic, 13, true, clBlack, Gothic},
      {"BitBtn2", Form().BitBtn2, MsGothic, 13, true, clBlack, Gothic},
      {"Button1", Form().Button1, MsPGothic, 13, true, clBlack, PGothic},
      {"StaticText1", Form().StaticText1, ArialBlack, 19, false, clNavy, "DejaVu Sans"},
      {"StaticText2", Form().StaticText2, ArialBlack, 13, false, clWindowText, "DejaVu Sans"},
  };
  for (const TFontCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const QFont Font = Case.Control->font();
    EXPECT_EQ(Font.family(), Case.Family);
    EXPECT_EQ(Font.pixelSize(), Case.Pixels);
    // "Arial Black" is a family of black weight; its regular style is that weight.
    EXPECT_EQ(Font.weight(), Case.Family == ArialBlack ? QFont::Black : (Case.Bold ? QFont::Bold : QFont::Normal));
    // QFont gives back what was requested; QFontInfo tells which font was really matched.
    const QFontInfo Resolved(Font);
    EXPECT_EQ(Resolved.family(), Case.StandIn);
    if (Case.Family == ArialBlack) {
      EXPECT_GE(Resolved.weight(), static_cast<int>(QFont::Bold)) << "a heavy face";
    }
    // The text colour sits in a different palette role for each kind of control: ButtonText for
    // push buttons, Text for the edits and the memo, WindowText for the rest. A check box is a
    // QAbstractButton too, yet its caption is drawn with WindowText, hence the exception.
    const QPalette::ColorRole Role =
        qobject_cast<QAbstractButton*>(Case.Control) != nullptr && qobject_cast<QCheckBox*>(Case.Control) == nullptr
            ? QPalette::ButtonText
            : (qobject_cast<QLineEdit*>(Case.Control) || qobject_cast<QPlainTextEdit*>(Case.Control) ? QPalette::Text
                                                                                                    : QPalette::WindowText);
    EXPECT_EQ(Case.Control->palette().color(Role), ToolkitColor(Case.Color));
  }
}

TEST_F(WindowLayout, ThePictureShowsCentredAndScaledDown) {
  // The box is 123 by 146 and the picture fills its width, which leaves 23 rows over; half of
  // that, rounded down, is the 11 above it.
  EXPECT_EQ(Form().Image1->PictureRect(), QRect(0, 11, 123, 123));
  const QImage Shown = Form().Image1->grab().toImage();
  const QImage Picture = QImage(QStringLiteral(":/quorvane/picture.jpg")).scaled(123, 123, Qt::IgnoreAspectRatio,
                                                                               Qt::SmoothTransformation);
  // A point of the box lies 11 rows below the same point of the scaled picture. The centre and two
  // opposite corners are compared, so 122, 133 in the box is 122, 122 in the picture. The scaling
  // here has to use the same mode as the box, or the pixels would differ.
  EXPECT_EQ(Shown.pixel(61, 11 + 61), Picture.pixel(61, 61));
  EXPECT_EQ(Shown.pixel(0, 11), Picture.pixel(0, 0));
  EXPECT_EQ(Shown.pixel(122, 133), Picture.pixel(122, 122));
}

TEST(PictureBox, ScalesDownInProportionAndNeverUp) {
  struct TCase {
    QSize Picture;
    QRect Expected;
  };
  // Both sizes and offsets round down. 200 x 100 is bound by the width: 123 wide, 61.5 high gives
  // 61, and (146 - 61) / 2 gives 42. 100 x 300 is bound by the height: 146 high, 48.67 wide gives
  // 48, and (123 - 48) / 2 gives 37. 50 x 50 already fits, so it keeps its size and is merely
  // centred.
  for (const TCase& Case : std::vector<TCase>{{{1024, 1024}, {0, 11, 123, 123}},
                                              {{50, 50}, {36, 48, 50, 50}},
                                              {{123, 146}, {0, 0, 123, 146}},
                                              {{200, 100}, {0, 42, 123, 61}},
                                              {{100, 300}, {37, 0, 48, 146}}}) {
    QImage Picture(Case.Picture, QImage::Format_RGB32);
    Picture.fill(Qt::red);
    TPictureBox Box(nullptr, Picture);
    // The box has no parent and is not shown; its size alone is enough for PictureRect.
    Box.resize(123, 146);
    EXPECT_EQ(Box.PictureRect(), Case.Expected) << Case.Picture.width() << "x" << Case.Picture.height();
  }
}

TEST_F(WindowLayout, TheGlyphButtonsShowTheEnabledAndTheDisabledImage) {
  for (QPushButton* Button : {Form().BitBtn1, Form().BitBtn2}) {
    SCOPED_TRACE(Button->text().toStdString());
    EXPECT_EQ(Button->iconSize(), QSize(18, 18));
    const QImage Enabled = Button->icon().pixmap(18, 18, QIcon::Normal).toImage();
    const QImage Disabled = Button->icon().pixmap(18, 18, QIcon::Disabled).toImage();
    EXPECT_EQ(Enabled.size(), QSize(18, 18));
    EXPECT_NE(Enabled, Disabled);
    // The glyph is 18 pixels high, so row 17 is the last one and 0, 17 its bottom left pixel.
    // Alpha 0 there lets the button's face show through.
    EXPECT_EQ(qAlpha(Enabled.pixel(0, 17)), 0) << "the bottom-left colour is transparent";
    EXPECT_EQ(qAlpha(Disabled.pixel(0, 17)), 0);
  }
  EXPECT_TRUE(Form().Button1->icon().isNull());
}

// Each group's items in rows of one height inside the area that the group's style leaves inside
// its frame and below its caption (QGroupBox keeps that area as its contents rectangle), with the
// radio indicator whole inside its row; the group keeps its size and the items their font.
void ExpectItemsInsideTheFrame(TRadioGroup* Group, const QRect& Stored) {
  EXPECT_EQ(Group->geometry(), Stored);
  const QRect Inside = Group->contentsRect();
  // An ASSERT in a helper leaves the helper alone, not the test that called it, so the callers go
  // on with the next group.
  ASSERT_TRUE(Inside.isValid());
  for (int i = 0; i < Group->Count(); ++i) {
    SCOPED_TRACE(Group->Item(i)->text().toStdString());
    QRadioButton* Item = Group->Item(i);
    EXPECT_TRUE(Inside.contains(Item->geometry()))
        << "item at y " << Item->y() << " .. " << Item->geometry().bottom() << ", inside the frame "
        << Inside.top() << " .. " << Inside.bottom();
    EXPECT_EQ(Item->height(), Group->Item(0)->height());
    EXPECT_EQ(Item->font(), Group->font());
    // The style works from this option: initFrom copies the item's rectangle, state and font
    // metrics into it, so the indicator is worked out for the row's real size.
    QStyleOptionButton Option;
    Option.initFrom(Item);
    Option.text = Item->text();
    const QRect Indicator = Item->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &Option, Item);
    // The indicator's rectangle is in the item's own coordinates, so it is held against rect(),
    // which starts at 0, 0, and not against geometry(), which counts from the group.
    EXPECT_TRUE(Item->rect().contains(Indicator)) << "indicator " << Indicator.height() << " high in a row of "
                                                  << Item->height();
  }
}

// Like TPlace, but with the group's own type, because the checks need its Item and Count.
struct TGroupPlace {
  const char* Name;
  TRadioGroup* Group;
  QRect Stored;
};

std::vector<TGroupPlace> GroupPlaces(TForm1& F) {
  return {{"Rounds", F.RadioGroup1, {366, 471, 100, 53}},      {"Dstribution", F.RadioGroup2, {22, 71, 100, 57}},
          {"N of Parties", F.RadioGroup3, {130, 18, 100, 51}}, {"Popularity", F.RadioGroup4, {472, 526, 100, 57}},
          {"Noname", F.RadioGroup5, {593, 478, 100, 73}}};
}

TEST_F(WindowLayout, EveryGroupsItemsLieInsideItsFrame) {
  for (const TGroupPlace& Place : GroupPlaces(Form())) {
    SCOPED_TRACE(Place.Name);
    ExpectItemsInsideTheFrame(Place.Group, Place.Stored);
    EXPECT_EQ(Place.Group->font().pixelSize(), 13) << "the caption and the items keep the layout's font";
  }
}

TEST_F(WindowLayout, EveryGroupsItemsLieInsideItsFrameUnderEveryStyle) {
  // The list depends on the Qt installation and its plugins, so no style is named here; the
  // assertion below keeps an empty list from passing without a single check.
  const QStringList Styles = QStyleFactory::keys();
  ASSERT_FALSE(Styles.isEmpty());
  for (const QString& Name : Styles) {
    SCOPED_TRACE(Name.toStdString());
    // Owned here, since setStyle does not take ownership. One style serves the groups in turn and
    // is destroyed at the end of the pass.
    const std::unique_ptr<QStyle> Style(QStyleFactory::create(Name));
    ASSERT_NE(Style, nullptr);
    for (const TGroupPlace& Place : GroupPlaces(Form())) {
      SCOPED_TRACE(Place.Name);
      Place.Group->setStyle(Style.get());
      ExpectItemsInsideTheFrame(Place.Group, Place.Stored);
      // Back to the application's style before Style is destroyed, or the group would keep a
      // dangling pointer. A failed ASSERT inside the helper still comes back to this line.
      Place.Group->setStyle(nullptr);
    }
  }
}

// The colours along the left edge of a control, at mid-height, two pixels deep.
std::vector<QRgb> LeftEdge(QWidget* Control) {
  const QImage Shown = Control->grab().toImage();
  const int Middle = Shown.height() / 2;
  // The mask drops the alpha byte, so two edges differ only when their colours do. Mid-height
  // keeps the sample away from the frame's corners.
  return {Shown.pixel(0, Middle) & RGB_MASK, Shown.pixel(1, Middle) & RGB_MASK};
}

TEST_F(WindowLayout, Memo1ShowsTheFocusCueOfTheEditsWhenTabReachesIt) {
  // Before: the edits' frames without the focus; after Tab reaches each in turn, with it.
  std::map<QWidget*, std::vector<QRgb>> Without;
  // Taken before the focus is moved, so none of the three may hold it yet; otherwise the two maps
  // would match and the test would fail.
  for (QWidget* Control : std::initializer_list<QWidget*>{Form().Edit1, Form().Edit2, Form().Memo1})
    Without[Control] = LeftEdge(Control);
  // A known start for the Tab keys: from "End", two presses pass the two groups in the panel, and
  // the next three reach "Edit1", "Edit2" and the memo, in the order of the loop below.
  Form().BitBtn2->setFocus(Qt::OtherFocusReason);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);  // the panel's selected "Dstribution" item
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);  // "N of Parties"
  std::map<QWidget*, std::vector<QRgb>> With;
  for (QWidget* Control : std::initializer_list<QWidget*>{Form().Edit1, Form().Edit2, Form().Memo1}) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), Control);
    Settle();
    With[Control] = LeftEdge(Control);
  }
  for (QWidget* Control : std::initializer_list<QWidget*>{Form().Edit1, Form().Edit2, Form().Memo1})
    EXPECT_NE(With[Control], Without[Control]) << Control->metaObject()->className() << " shows no focus cue";
  // front() is the outermost column, the frame line itself. The second column need not agree
  // between the memo and an edit; above, a change in either column counts as a cue.
  EXPECT_EQ(With[Form().Memo1].front(), With[Form().Edit1].front()) << "the edits' cue on the memo's frame line";
  EXPECT_EQ(Without[Form().Memo1].front(), Without[Form().Edit1].front()) << "and the same line without the focus";
}

TEST_F(WindowLayout, EnlargingTheWindowMovesNothingAndShowsSilver) {
  Form().resize(1100, 800);
  Settle();
  for (const TPlace& Place : Places(Form())) EXPECT_EQ(Place.Control->geometry(), Place.Geometry) << Place.Name;
  // The window was 862 by 672 before, so 1050, 750 lies in the part that the enlargement added, to
  // the right of and below the old area.
  EXPECT_EQ(Form().grab().toImage().pixelColor(1050, 750), ToolkitColor(clSilver));
}

}  // namespace
}  // namespace quorvane::test
