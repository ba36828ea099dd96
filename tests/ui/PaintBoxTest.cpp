// The paint box's own picture and how it reaches the screen: the same size asks for no paint, the
// changed part alone is repainted at once outside paint events and only scheduled inside them,
// and only paints that the window system asks for are reported as Paint.
#include <QPaintEvent>
#include <functional>
#include <QSignalSpy>
#include <QTest>

#include "WindowFixture.h"
#include "ui/PaintBox.h"
#include "ui/TrackingCanvas.h"
#include "qtcanvas/QtCanvas.h"

namespace quorvane::test {
namespace {

class TPaintAreas : public QObject {
 public:
  // Qt drops a destroyed filter from the widget by itself, so a local TPaintAreas needs no
  // clean-up at the end of a test.
  explicit TPaintAreas(QWidget* Widget) { Widget->installEventFilter(this); }
  std::vector<QRect> Areas;

 protected:
  // Returning false passes the event on, so the widget still paints while its areas are recorded.
  bool eventFilter(QObject*, QEvent* Event) override {
    if (Event->type() == QEvent::Paint) Areas.push_back(static_cast<QPaintEvent*>(Event)->rect());
    return false;
  }
};

class PaintBox : public ::testing::Test {
 protected:
  void SetUp() override {
    Window.resize(400, 300);
    // Window owns both boxes as their parent; First and Second only point to them.
    First = new TPaintBox(&Window, clWhite);
    First->setGeometry(10, 10, 100, 80);
    Second = new TPaintBox(&Window, clWhite);
    Second->setGeometry(150, 10, 100, 80);
    Window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
    // The paints that come with showing the window must be over before a test starts to count.
    Settle();
  }

  QWidget Window;
  TPaintBox* First = nullptr;
  TPaintBox* Second = nullptr;
};

TEST_F(PaintBox, TheSameSizeAsksForNoPaintAndANewOneMakesANewPicture) {
  TPaintAreas Paints(First);
  QSignalSpy Painted(First, &TPaintBox::Paint);
  First->SetBoxSize(100, 80);
  Settle();
  EXPECT_TRUE(Paints.Areas.empty());
  EXPECT_EQ(Painted.count(), 0);

  First->SetBoxSize(60, 40);
  EXPECT_EQ(First->Picture().size(), QSize(60, 40));
  EXPECT_EQ(First->size(), QSize(60, 40));
}

TEST_F(PaintBox, ShowsJustTheChangedPartAtOnceWithoutReportingAPaint) {
  TPaintAreas Paints(First);
  QSignalSpy Painted(First, &TPaintBox::Paint);
  First->Canvas().SetBrushColor(Colors[6]);
  // The right and bottom edges are exclusive: 8 to 16 and 16 to 24 give an area 8 by 8 pixels, and
  // (12, 20) below is its middle.
  First->Canvas().Rectangle(8, 16, 16, 24);
  First->ShowChanges();
  ASSERT_EQ(Paints.Areas.size(), 1u);
  EXPECT_EQ(Paints.Areas[0], QRect(8, 16, 8, 8));
  EXPECT_EQ(Painted.count(), 0);
  EXPECT_EQ(First->Picture().pixel(12, 20) & RGB_MASK, PartyRgb(1));
  First->ShowChanges();
  EXPECT_EQ(Paints.Areas.size(), 1u) << "nothing new to show";
  // This comes last because grab() renders the widget and so sends it a paint event of its own,
  // which the filter would record too. Both images must have the same format to compare equal.
  EXPECT_EQ(First->grab().toImage().convertToFormat(QImage::Format_RGB32), First->Picture());
}

TEST_F(PaintBox, APaintTheWindowSystemAsksForIsReported) {
  QSignalSpy Painted(First, &TPaintBox::Paint);
  First->update();
  Settle();
  EXPECT_EQ(Painted.count(), 1);
}

TEST_F(PaintBox, DrawingInsideAPaintIsScheduledForTheOtherBoxAndNotRepaintedForItsOwn) {
  // The handler runs while First is being painted. Showing First's own change must not ask for
  // another paint, or each paint would cause the next without end.
  QObject::connect(First, &TPaintBox::Paint, [this] {
    for (TPaintBox* Box : {First, Second}) {
      Box->Canvas().SetBrushColor(Colors[7]);
      Box->Canvas().Rectangle(0, 0, 20, 20);
      Box->ShowChanges();
    }
  });
  TPaintAreas FirstPaints(First);
  TPaintAreas SecondPaints(Second);
  QSignalSpy Painted(First, &TPaintBox::Paint);
  First->update();
  Settle();
  // The paint scheduled for Second, or a repeated one of First, may come only after the first
  // round of events, so both get a second chance to show up.
  Settle();
  EXPECT_EQ(Painted.count(), 1) << "no paint loop";
  EXPECT_EQ(FirstPaints.Areas.size(), 1u);
  ASSERT_EQ(SecondPaints.Areas.size(), 1u);
  EXPECT_EQ(SecondPaints.Areas[0], QRect(0, 0, 20, 20));
  EXPECT_EQ(Second->grab().toImage().convertToFormat(QImage::Format_RGB32), Second->Picture());
}

struct TDrawing {
  const char* Name;
  std::function<void(TCanvas&)> Draw;
  QRect Changed;
};

TEST(TrackingCanvas, ReportsTheAreaOfWhatWasDrawnAndThenForgetsIt) {
  // The expected areas tell filled shapes from outlined ones. A rectangle is reported exactly,
  // while the pen's outline adds a pixel on each side: the ellipse from 8 to 16 gives 7 to 16, and
  // the polygon's x from 12 to 14 gives 11 to 15. A QRect made of two points includes both. Two
  // separate rectangles give the one area that encloses them, here the whole image.
  const std::vector<TDrawing> Cases = {
      {"rectangle", [](TCanvas& C) { C.Rectangle(8, 16, 16, 24); }, QRect(8, 16, 8, 8)},
      {"empty rectangle", [](TCanvas& C) { C.Rectangle(8, 16, 8, 24); }, QRect()},
      {"ellipse", [](TCanvas& C) { C.Ellipse(8, 16, 16, 24); }, QRect(7, 15, 10, 10)},
      {"polygon",
       [](TCanvas& C) {
         const std::vector<TPoint> Points = {{12, 180}, {14, 170}, {14, 100}, {12, 120}};
         C.Polygon(Points);
       },
       QRect(QPoint(11, 99), QPoint(15, 181))},
      {"line", [](TCanvas& C) { C.MoveTo(10, 30); C.LineTo(10, 180); }, QRect(QPoint(9, 29), QPoint(11, 181))},
      {"colours only", [](TCanvas& C) { C.SetPenColor(clBlack); C.SetBrushColor(clWhite); C.MoveTo(3, 3); }, QRect()},
      {"two rectangles", [](TCanvas& C) { C.Rectangle(0, 0, 8, 8); C.Rectangle(392, 392, 400, 400); }, QRect(0, 0, 400, 400)},
  };
  for (const TDrawing& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    QImage Image(400, 400, QImage::Format_RGB32);
    Image.fill(Qt::white);
    TQtCanvas Inner(Image);
    TTrackingCanvas Canvas(Inner);
    Case.Draw(Canvas);
    EXPECT_EQ(Canvas.TakeChanged(), Case.Changed);
    EXPECT_TRUE(Canvas.TakeChanged().isNull());
    // The reported area may be larger than the drawing but must not miss a pixel of it, since a
    // missed one would stay stale on the screen. Where the expected area is null, nothing may be
    // drawn at all.
    for (int y = 0; y < Image.height(); ++y)
      for (int x = 0; x < Image.width(); ++x)
        if (Image.pixel(x, y) != qRgb(255, 255, 255)) {
          // The assertion leaves the whole test at the first stray pixel, which avoids up to
          // 160,000 messages for one case.
          ASSERT_TRUE(Case.Changed.contains(x, y)) << x << "," << y;
        }
  }
}

TEST(TrackingCanvas, ATextMarksEverythingRightOfAndBelowItsCorner) {
  QImage Image(300, 200, QImage::Format_RGB32);
  TQtCanvas Inner(Image);
  TTrackingCanvas Canvas(Inner);
  Canvas.TextOut(100, 2, "Change of Votes");
  const QRect Changed = Canvas.TakeChanged();
  EXPECT_EQ(Changed.topLeft(), QPoint(100, 2));
  // From (100, 2), 200 by 198 pixels reach exactly the right and bottom edges of the 300 by 200
  // image.
  EXPECT_TRUE(Changed.contains(QRect(100, 2, 200, 198)));
}

}  // namespace
}  // namespace quorvane::test
