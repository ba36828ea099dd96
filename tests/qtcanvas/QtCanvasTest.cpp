// The Qt canvas keeps the toolkit's pixel rules on a QImage: exclusive right and bottom bounds, the
// outline inside the bounds, no end pixel on a line, ellipse corners left alone, text on the brush
// colour, clipping at the box edge and no antialiasing.
#include <gtest/gtest.h>

#include <functional>

#include "ImageHelpers.h"
#include "qtcanvas/QtCanvas.h"

namespace quorvane::test {
namespace {

inline constexpr TColor RedPen = 0x000000FF;    // shows as 0xFF0000
inline constexpr TColor BlueBrush = 0x00FF0000;  // shows as 0x0000FF
inline constexpr uint32_t Red = 0xFF0000;
inline constexpr uint32_t Blue = 0x0000FF;

class QtCanvas : public ::testing::Test {
 protected:
  QtCanvas() : Image(FilledBox(24, 24)), Canvas(Image) {
    Canvas.SetPenColor(RedPen);
    Canvas.SetBrushColor(BlueBrush);
  }

  // Every pixel of the image against the expected colour at that place.
  void ExpectPixels(const std::function<uint32_t(int, int)>& Expected) {
    for (int Y = 0; Y < Image.height(); ++Y)
      for (int X = 0; X < Image.width(); ++X)
        ASSERT_EQ(At(Image, X, Y), Expected(X, Y)) << "pixel " << X << ", " << Y;
  }

  QImage Image;
  TQtCanvas Canvas;
};

TEST_F(QtCanvas, RectangleCoversUpToButNotIncludingItsRightAndBottomBounds) {
  Canvas.Rectangle(2, 3, 7, 9);
  ExpectPixels([](int X, int Y) {
    if (X < 2 || X > 6 || Y < 3 || Y > 8) return Untouched;
    return X == 2 || X == 6 || Y == 3 || Y == 8 ? Red : Blue;
  });
}

TEST_F(QtCanvas, ThinAndEmptyRectangles) {
  Canvas.Rectangle(1, 1, 2, 5);    // one pixel wide: all outline
  Canvas.Rectangle(4, 1, 6, 3);    // two by two: all outline
  Canvas.Rectangle(10, 10, 10, 20);  // empty: nothing
  Canvas.Rectangle(12, 12, 11, 14);  // right bound left of the left one: nothing
  ExpectPixels([](int X, int Y) {
    if (X == 1 && Y >= 1 && Y <= 4) return Red;
    if (X >= 4 && X <= 5 && Y >= 1 && Y <= 2) return Red;
    return Untouched;
  });
}

TEST_F(QtCanvas, RectangleIsClippedAtTheBoxEdge) {
  Canvas.Rectangle(-5, -5, 5, 5);  // its outline shows only on the right and at the bottom
  ExpectPixels([](int X, int Y) {
    if (X > 4 || Y > 4) return Untouched;
    return X == 4 || Y == 4 ? Red : Blue;
  });
  Canvas.Rectangle(0, 0, 878, 711);  // the window's outer size: no line on the right or at the bottom
  ExpectPixels([](int X, int Y) { return X == 0 || Y == 0 ? Red : Blue; });
}

TEST_F(QtCanvas, LineToLeavesOutItsEndPointAndMovesThePen) {
  Canvas.MoveTo(1, 1);
  Canvas.LineTo(6, 1);
  Canvas.LineTo(6, 6);
  ExpectPixels([](int X, int Y) {
    if (Y == 1 && X >= 1 && X <= 5) return Red;
    if (X == 6 && Y >= 1 && Y <= 5) return Red;
    return Untouched;
  });
  EXPECT_EQ(At(Image, 6, 6), Untouched);
}

TEST_F(QtCanvas, SlantedAndBackwardLinesAlsoStopShortOfTheirEnd) {
  Canvas.MoveTo(2, 10);
  Canvas.LineTo(10, 14);
  EXPECT_EQ(At(Image, 2, 10), Red);
  EXPECT_EQ(At(Image, 10, 14), Untouched);
  EXPECT_EQ(At(Image, 9, 14), Untouched);  // the line reaches row 14 only at its end point
  Canvas.MoveTo(20, 20);
  Canvas.LineTo(15, 20);
  for (int X = 16; X <= 20; ++X) EXPECT_EQ(At(Image, X, 20), Red) << X;
  EXPECT_EQ(At(Image, 15, 20), Untouched);
  Canvas.MoveTo(3, 3);
  Canvas.LineTo(3, 3);  // no length: nothing
  EXPECT_EQ(At(Image, 3, 3), Untouched);
}

TEST_F(QtCanvas, LineIsClippedAtTheBoxEdge) {
  Canvas.MoveTo(-30, 7);
  Canvas.LineTo(100, 7);
  ExpectPixels([](int, int Y) { return Y == 7 ? Red : Untouched; });
}

TEST_F(QtCanvas, EightPixelEllipseStaysInsideItsSquareAndLeavesTheCornersAlone) {
  Canvas.Ellipse(8, 8, 16, 16);
  for (const auto& [X, Y] : {std::pair{8, 8}, std::pair{15, 8}, std::pair{8, 15}, std::pair{15, 15}})
    EXPECT_EQ(At(Image, X, Y), Untouched) << "corner " << X << ", " << Y;
  for (int i = 0; i < 24; ++i)
    for (const auto& [X, Y] : {std::pair{7, i}, std::pair{16, i}, std::pair{i, 7}, std::pair{i, 16}})
      ASSERT_EQ(At(Image, X, Y), Untouched) << "outside the square at " << X << ", " << Y;
  // The disc reaches every side of its square, outlined with the pen and filled with the brush.
  for (const auto& [X, Y] : {std::pair{8, 11}, std::pair{15, 12}, std::pair{11, 8}, std::pair{12, 15}})
    EXPECT_EQ(At(Image, X, Y), Red) << X << ", " << Y;
  EXPECT_EQ(At(Image, 11, 11), Blue);
  EXPECT_EQ(At(Image, 12, 12), Blue);
  // Round: the same both ways across, and nothing but pen, brush or what was there.
  for (int Y = 8; Y < 16; ++Y)
    for (int X = 8; X < 16; ++X) {
      EXPECT_EQ(At(Image, X, Y), At(Image, 23 - X, Y));
      EXPECT_EQ(At(Image, X, Y), At(Image, X, 23 - Y));
      EXPECT_EQ(At(Image, X, Y), At(Image, Y, X));
    }
  EXPECT_EQ(ColoursIn(Image, 0, 0, 24, 24), (std::set<uint32_t>{Red, Blue, Untouched}));
}

TEST_F(QtCanvas, EllipseIsClippedAtTheBoxEdge) {
  Canvas.Ellipse(16, 16, 24 + 8, 24 + 8);  // a 16-pixel circle whose lower right quarter lies outside
  EXPECT_EQ(At(Image, 16, 16), Untouched);
  EXPECT_EQ(At(Image, 23, 23), Blue);
  EXPECT_EQ(At(Image, 23, 16), Red);
  EXPECT_EQ(At(Image, 16, 23), Red);
  EXPECT_EQ(ColoursIn(Image, 0, 0, 24, 16), std::set<uint32_t>{Untouched});
  EXPECT_EQ(ColoursIn(Image, 0, 0, 16, 24), std::set<uint32_t>{Untouched});
}

TEST_F(QtCanvas, PolygonIsFilledWithTheBrushAndOutlinedWithThePenThroughItsCorners) {
  const TPoint Square[] = {{2, 2}, {10, 2}, {10, 8}, {2, 8}};
  Canvas.Polygon(Square);
  ExpectPixels([](int X, int Y) {
    if (X < 2 || X > 10 || Y < 2 || Y > 8) return Untouched;
    return X == 2 || X == 10 || Y == 2 || Y == 8 ? Red : Blue;
  });
}

TEST_F(QtCanvas, PolygonWithNoHeightIsAOnePixelLine) {
  const TPoint Flat[] = {{12, 156 - 140}, {14, 152 - 140}, {14, 152 - 140}, {12, 156 - 140}};
  Canvas.Polygon(Flat);  // the zero-unit band of the chart, moved into this small box
  EXPECT_EQ(At(Image, 12, 16), Red);
  EXPECT_EQ(At(Image, 14, 12), Red);
  EXPECT_EQ(ColoursIn(Image, 0, 0, 24, 24), (std::set<uint32_t>{Red, Untouched}));
  EXPECT_EQ(ColoursIn(Image, 15, 0, 24, 24), std::set<uint32_t>{Untouched});
  EXPECT_EQ(ColoursIn(Image, 0, 0, 12, 24), std::set<uint32_t>{Untouched});
}

TEST(PixelsOfPoints, ConvertsPointsToPixelsAt96DotsPerInch) {
  const std::pair<int, int> Cases[] = {{11, 15}, {10, 13}, {9, 12}, {8, 11}, {12, 16}, {72, 96}, {1, 1}, {0, 1}};
  for (const auto& [Points, Pixels] : Cases) EXPECT_EQ(PixelsOfPoints(Points), Pixels) << Points << " pt";
}

// Text in its own box: where its cell lies and which colours it uses.
struct TTextCell {
  int Left = 1 << 30, Top = 1 << 30, Right = -1, Bottom = -1;
  int FontPixels = 0;
  std::set<uint32_t> Colours;
};

TTextCell DrawText(int Points, unsigned Style, int X, int Y, const std::string& Text) {
  QImage Box = FilledBox(200, 60);
  TQtCanvas Canvas(Box);
  Canvas.SetFontName("Times New Roman");
  Canvas.SetFontStyle(Style);
  Canvas.SetFontColor(0x00800000);  // navy
  Canvas.SetBrushColor(0x0000FFFF);  // yellow
  Canvas.SetFontSize(Points);
  Canvas.TextOut(X, Y, Text);
  TTextCell Cell;
  for (int Row = 0; Row < Box.height(); ++Row)
    for (int Column = 0; Column < Box.width(); ++Column) {
      const uint32_t Colour = At(Box, Column, Row);
      Cell.Colours.insert(Colour);
      if (Colour == Untouched) continue;
      Cell.Left = std::min(Cell.Left, Column);
      Cell.Top = std::min(Cell.Top, Row);
      Cell.Right = std::max(Cell.Right, Column);
      Cell.Bottom = std::max(Cell.Bottom, Row);
      if (Colour == 0x000080) ++Cell.FontPixels;
    }
  return Cell;
}

TEST(QtCanvasText, StandsWithItsTopLeftCornerAtThePointOnTheBrushColour) {
  const TTextCell Cell = DrawText(10, fsBold, 7, 9, "Round");
  EXPECT_EQ(Cell.Left, 7);
  EXPECT_EQ(Cell.Top, 9);
  EXPECT_EQ(Cell.Colours, (std::set<uint32_t>{0x000080, 0xFFFF00, Untouched}));  // no blended pixels
  EXPECT_GT(Cell.FontPixels, 20);
  const int Height = Cell.Bottom - Cell.Top + 1;
  EXPECT_GE(Height, 13);  // at least the font's 13 pixels
  EXPECT_LE(Height, 18);
}

TEST(QtCanvasText, SizeAndStyleShapeTheText) {
  const TTextCell Title = DrawText(11, fsBold, 0, 0, "Change of Votes");
  const TTextCell Caption = DrawText(10, fsBold, 0, 0, "Change of Votes");
  const TTextCell Regular = DrawText(10, fsRegular, 0, 0, "Change of Votes");
  EXPECT_GT(Title.Bottom, Caption.Bottom);
  EXPECT_GT(Title.Right, Caption.Right);
  EXPECT_GE(Title.Bottom + 1, 15);
  EXPECT_GT(Caption.FontPixels, Regular.FontPixels);  // bold strokes are heavier
}

TEST(QtCanvasText, IsClippedAtTheBoxEdge) {
  const TTextCell Cell = DrawText(10, fsBold, 180, 50, "frequency");
  EXPECT_EQ(Cell.Right, 199);
  EXPECT_EQ(Cell.Bottom, 59);
}

}  // namespace
}  // namespace quorvane::test
