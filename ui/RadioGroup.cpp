// The items are placed by hand rather than by a QLayout: the group's size is fixed by the window's
// layout, and the items share the style's contents rectangle of the group box, the area inside its
// frame and below its caption, in equal cells, as many rows as the fullest column needs. Asking the
// style keeps the items off the frame line whatever style draws the box. Those cells can be
// smaller than a style's radio indicator ("Dstribution" fits three rows into 57 pixels), so the
// items draw their indicator one pixel smaller than a row where the style's own would not fit.
#include "RadioGroup.h"

#include <QKeyEvent>
#include <QProxyStyle>
#include <QRadioButton>
#include <QStyleOptionGroupBox>

#include <algorithm>

namespace quorvane {

namespace {

// An item takes a click anywhere in its cell, not only on its indicator and text.
class TRadioItem : public QRadioButton {
 public:
  using QRadioButton::QRadioButton;

 protected:
  bool hitButton(const QPoint& Position) const override { return rect().contains(Position); }
};

}  // namespace

// The application's style with the radio indicator no taller than the rows leave room for.
class TRadioGroup::TItemStyle : public QProxyStyle {
 public:
  // Rows of Height pixels: an indicator of at most Height - 1.
  void FitRows(int Height) { RowHeight = Height; }

  int pixelMetric(PixelMetric Metric, const QStyleOption* Option, const QWidget* Widget) const override {
    const int Own = QProxyStyle::pixelMetric(Metric, Option, Widget);
    if (Metric != PM_ExclusiveIndicatorWidth && Metric != PM_ExclusiveIndicatorHeight) return Own;
    return RowHeight > 1 ? std::min(Own, RowHeight - 1) : Own;
  }

 private:
  int RowHeight = 0;
};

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
  ItemStyle = new TItemStyle;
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
  if (Event->type() == QEvent::FontChange || Event->type() == QEvent::StyleChange) ArrangeItems();
}

QRect TRadioGroup::ItemsArea() const {
  QStyleOptionGroupBox Option;
  initStyleOption(&Option);
  return style()->subControlRect(QStyle::CC_GroupBox, &Option, QStyle::SC_GroupBoxContents, this);
}

void TRadioGroup::ArrangeItems() {
  if (Items.isEmpty()) return;
  const QRect Area = ItemsArea();
  const int Rows = (Count() + ColumnCount - 1) / ColumnCount;
  const int ItemHeight = Area.height() / Rows;
  const int FirstTop = Area.top() + (Area.height() % Rows) / 2;
  const int ItemWidth = Area.width() / ColumnCount;
  if (ItemStyle != nullptr) ItemStyle->FitRows(ItemHeight);
  for (int i = 0; i < Count(); ++i) {
    const int Column = i / Rows;
    const int Row = i % Rows;
    Items.at(i)->setGeometry(Area.left() + Column * ItemWidth, FirstTop + Row * ItemHeight, ItemWidth, ItemHeight);
    Items.at(i)->update();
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
