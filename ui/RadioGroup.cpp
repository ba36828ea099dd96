// The items are placed by hand rather than by a QLayout: the group's size is fixed by the window's
// layout, and the items share the area below the caption in equal cells, as many rows as the
// fullest column needs. Those cells are as small as the layout was drawn for (13 pixels a row in
// "Dstribution"), so the items draw their indicator one pixel smaller than a row.
#include "RadioGroup.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QProxyStyle>
#include <QRadioButton>

namespace quorvane {

namespace {

constexpr int LeftMargin = 8;
constexpr int RightMargin = 2;
constexpr int BottomMargin = 4;
constexpr int IndicatorSize = 12;

// An item takes a click anywhere in its cell, not only on its indicator and text.
class TRadioItem : public QRadioButton {
 public:
  using QRadioButton::QRadioButton;

 protected:
  bool hitButton(const QPoint& Position) const override { return rect().contains(Position); }
};

// The application's style with the radio indicator of the size the rows leave room for.
class TItemStyle : public QProxyStyle {
 public:
  int pixelMetric(PixelMetric Metric, const QStyleOption* Option, const QWidget* Widget) const override {
    if (Metric == PM_ExclusiveIndicatorWidth || Metric == PM_ExclusiveIndicatorHeight) return IndicatorSize;
    return QProxyStyle::pixelMetric(Metric, Option, Widget);
  }
};

}  // namespace

TRadioGroup::TRadioGroup(QWidget* Parent, const QString& Caption, const QStringList& ItemTexts, int Columns,
                         int ItemIndex)
    : QGroupBox(Caption, Parent), ColumnCount(Columns < 1 ? 1 : Columns) {
  Buttons.setExclusive(true);
  for (int i = 0; i < ItemTexts.size(); ++i) {
    auto* Button = new TRadioItem(ItemTexts.at(i), this);
    Button->installEventFilter(this);
    Buttons.addButton(Button, i);
    Items.append(Button);
  }
  // Made after the items, so that it is destroyed after them too.
  auto* ItemStyle = new TItemStyle;
  ItemStyle->setParent(this);
  for (QRadioButton* Button : Items) Button->setStyle(ItemStyle);
  if (ItemIndex >= 0 && ItemIndex < Items.size()) Items.at(ItemIndex)->setChecked(true);
  UpdateTabStops();
  connect(&Buttons, &QButtonGroup::idToggled, this, [this](int Id, bool Checked) {
    if (!Checked) return;
    UpdateTabStops();
    emit SelectionChanged(Id);
  });
  ArrangeItems();
}

void TRadioGroup::resizeEvent(QResizeEvent* Event) {
  QGroupBox::resizeEvent(Event);
  ArrangeItems();
}

void TRadioGroup::changeEvent(QEvent* Event) {
  QGroupBox::changeEvent(Event);
  if (Event->type() == QEvent::FontChange) ArrangeItems();
}

void TRadioGroup::ArrangeItems() {
  if (Items.isEmpty()) return;
  const int Rows = (Count() + ColumnCount - 1) / ColumnCount;
  const int Top = QFontMetrics(font()).height();
  const int Area = height() - Top - BottomMargin;
  const int ItemHeight = Area / Rows;
  const int FirstTop = Top + (Area % Rows) / 2;
  const int ItemWidth = (width() - LeftMargin - RightMargin) / ColumnCount;
  for (int i = 0; i < Count(); ++i) {
    const int Column = i / Rows;
    const int Row = i % Rows;
    Items.at(i)->setGeometry(LeftMargin + Column * ItemWidth, FirstTop + Row * ItemHeight, ItemWidth, ItemHeight);
  }
}

void TRadioGroup::UpdateTabStops() {
  const int Selected = ItemIndex();
  for (int i = 0; i < Count(); ++i) Items.at(i)->setFocusPolicy(i == Selected ? Qt::StrongFocus : Qt::ClickFocus);
}

bool TRadioGroup::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() != QEvent::KeyPress) return QGroupBox::eventFilter(Watched, Event);
  const int Current = Items.indexOf(qobject_cast<QRadioButton*>(Watched));
  if (Current < 0) return false;
  int Step = 0;
  switch (static_cast<QKeyEvent*>(Event)->key()) {
    case Qt::Key_Down:
    case Qt::Key_Right: Step = 1; break;
    case Qt::Key_Up:
    case Qt::Key_Left: Step = -1; break;
    default: return false;
  }
  QRadioButton* Next = Items.at((Current + Step + Count()) % Count());
  Next->setChecked(true);
  Next->setFocus(Qt::TabFocusReason);
  return true;
}

}  // namespace quorvane
