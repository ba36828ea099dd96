// The radio group on its own: items filled column by column, a change reported once whether by
// mouse or by the arrow keys, a click on the selected item reported not at all.
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include "WindowFixture.h"
#include "ui/RadioGroup.h"

namespace quorvane::test {
namespace {

struct TGroupShape {
  const char* Name;
  QStringList Items;
  int Columns;
  QSize Size;
};

// GoogleTest finds this overload by argument type and prints the name in messages in place of the
// raw bytes of the parameter.
void PrintTo(const TGroupShape& Shape, std::ostream* Out) { *Out << Shape.Name; }

class RadioGroup : public ::testing::TestWithParam<TGroupShape> {};

TEST_P(RadioGroup, FillsItsColumnsOneAfterAnother) {
  const TGroupShape& Shape = GetParam();
  QWidget Parent;
  TRadioGroup Group(&Parent, QStringLiteral("Caption"), Shape.Items, Shape.Columns, 0);
  Group.resize(Shape.Size);
  // The division rounds up, so a last column may be short: five items in two columns give (5 + 2 -
  // 1) / 2 = 3 rows, with items 0 to 2 on the left and 3 and 4 on the right.
  const int Rows = (Group.Count() + Shape.Columns - 1) / Shape.Columns;
  for (int i = 0; i < Group.Count(); ++i) {
    SCOPED_TRACE(i);
    const QRect Place = Group.Item(i)->geometry();
    EXPECT_EQ(Group.Item(i)->text(), Shape.Items[i]);
    EXPECT_TRUE(Group.rect().contains(Place));
    // The first item of a column has none above it. QRect's bottom() and right() are the last
    // pixels inside, so cells that touch without gap or overlap differ by 1.
    if (i % Rows != 0) {
      const QRect Above = Group.Item(i - 1)->geometry();
      EXPECT_EQ(Place.left(), Above.left());
      EXPECT_EQ(Place.top(), Above.bottom() + 1);
    }
    // The neighbour on the left is one full column back: with three rows, item 4 lies beside item
    // 1.
    if (i >= Rows) {
      const QRect Left = Group.Item(i - Rows)->geometry();
      EXPECT_EQ(Place.top(), Left.top());
      EXPECT_EQ(Place.left(), Left.right() + 1);
    }
  }
}

// The last argument makes Name part of the test's name, so a new shape needs a unique name of
// letters and digits. FiveInTwoColumns is the one shape whose last column is not full.
INSTANTIATE_TEST_SUITE_P(
    Shapes, RadioGroup,
    ::testing::Values(TGroupShape{"Rounds", {"20", "50", "100", "200"}, 2, QSize(100, 53)},
                      TGroupShape{"Parties", {" 2", " 3", " 5", "10"}, 2, QSize(100, 51)},
                      TGroupShape{"Distribution", {"Unimodal", "Bimodal", "Flat"}, 1, QSize(100, 57)},
                      TGroupShape{"FiveInTwoColumns", {"a", "b", "c", "d", "e"}, 2, QSize(120, 90)},
                      TGroupShape{"Single", {"Treatment"}, 1, QSize(100, 73)}),
    [](const ::testing::TestParamInfo<TGroupShape>& Info) { return std::string(Info.param.Name); });

class RadioGroupInput : public ::testing::Test {
 protected:
  void SetUp() override {
    Parent.resize(200, 100);
    // The last two arguments are the number of columns and the selected item, so each test starts
    // with item 2, " 5", selected.
    Group = new TRadioGroup(&Parent, QStringLiteral("N of Parties"), {" 2", " 3", " 5", "10"}, 2, 2);
    Group->setGeometry(10, 10, 100, 51);
    Parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Parent));
  }
  void ClickItem(int Index) {
    QTest::mouseClick(Group->Item(Index), Qt::LeftButton, {}, QPoint(6, Group->Item(Index)->height() / 2));
  }

  QWidget Parent;
  TRadioGroup* Group = nullptr;
};

TEST_F(RadioGroupInput, AMouseClickReportsAChangeOnceAndTheSelectedItemNothing) {
  QSignalSpy Changes(Group, &TRadioGroup::SelectionChanged);
  ClickItem(2);
  EXPECT_EQ(Changes.count(), 0);
  ClickItem(3);
  ASSERT_EQ(Changes.count(), 1);
  EXPECT_EQ(Changes.at(0).at(0).toInt(), 3);
  EXPECT_EQ(Group->ItemIndex(), 3);
  ClickItem(3);
  EXPECT_EQ(Changes.count(), 1);
}

TEST_F(RadioGroupInput, AClickAnywhereInAnItemsCellSelectsIt) {
  QRadioButton* Item = Group->Item(1);
  // The point lies just inside the bottom right corner, far from the button's mark, so the whole
  // cell has to take the click and not just the mark and its text.
  QTest::mouseClick(Item, Qt::LeftButton, {}, QPoint(Item->width() - 2, Item->height() - 2));
  EXPECT_EQ(Group->ItemIndex(), 1);
}

TEST_F(RadioGroupInput, ArrowKeysStepThroughTheItemsInOrderAndWrapAround) {
  QSignalSpy Changes(Group, &TRadioGroup::SelectionChanged);
  struct TStep {
    Qt::Key Key;
    int Expected;
  };
  // Starting from item 2, Down goes to 3, Right wraps to 0 and Up wraps back to 3. Left and Right
  // step through the same order as Up and Down, whatever the columns are.
  const std::vector<TStep> Steps = {{Qt::Key_Down, 3}, {Qt::Key_Right, 0}, {Qt::Key_Up, 3},
                                    {Qt::Key_Left, 2}, {Qt::Key_Left, 1},  {Qt::Key_Down, 2}};
  Group->Item(2)->setFocus();
  for (const TStep& Step : Steps) {
    // The key goes to whichever item has the focus now, so a step that selects an item without
    // moving the focus to it would spoil the steps after it.
    QTest::keyClick(QApplication::focusWidget(), Step.Key);
    EXPECT_EQ(Group->ItemIndex(), Step.Expected);
    EXPECT_EQ(QApplication::focusWidget(), Group->Item(Step.Expected));
  }
  // One report per key is expected; the assertion also keeps the index in the loop below within
  // the recorded signals.
  ASSERT_EQ(Changes.count(), static_cast<int>(Steps.size()));
  for (std::size_t i = 0; i < Steps.size(); ++i) EXPECT_EQ(Changes.at(static_cast<int>(i)).at(0).toInt(), Steps[i].Expected);
}

TEST_F(RadioGroupInput, OnlyTheSelectedItemIsATabStop) {
  // Item 2 is selected from the start, so the first pass checks the initial state and the other
  // two check that the tab stop moves along.
  for (const int Selected : {2, 0, 3}) {
    ClickItem(Selected);
    for (int i = 0; i < Group->Count(); ++i)
      EXPECT_EQ((Group->Item(i)->focusPolicy() & Qt::TabFocus) != 0, i == Selected) << Selected << " " << i;
  }
}

}  // namespace
}  // namespace quorvane::test
