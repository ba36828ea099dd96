// A radio group: a captioned box of radio buttons of which exactly one is selected, laid out in
// one or more columns that are filled column by column. It reports a change of selection, by mouse
// or keyboard, and nothing else: clicking the item already selected reports nothing. As in a
// desktop dialog, Tab stops only at the selected item and the arrow keys step through the items in
// their order, wrapping around and selecting as they go.
#pragma once

#include <QButtonGroup>
#include <QGroupBox>
#include <QList>
#include <QStringList>

class QRadioButton;

namespace quorvane {

class TRadioGroup : public QGroupBox {
  Q_OBJECT

 public:
  TRadioGroup(QWidget* Parent, const QString& Caption, const QStringList& Items, int Columns, int ItemIndex);

  // The selected item, counted from 0.
  int ItemIndex() const { return Buttons.checkedId(); }
  int Count() const { return static_cast<int>(Items.size()); }
  QRadioButton* Item(int Index) const { return Items.at(Index); }
  int Columns() const { return ColumnCount; }

 signals:
  // The selection moved to item Index.
  void SelectionChanged(int Index);

 protected:
  void resizeEvent(QResizeEvent* Event) override;
  void changeEvent(QEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  class TItemStyle;

  // The style's contents rectangle of the box: inside the frame, below the caption.
  QRect ItemsArea() const;
  void ArrangeItems();
  void UpdateTabStops();

  QButtonGroup Buttons;
  QList<QRadioButton*> Items;
  int ColumnCount;
  TItemStyle* ItemStyle = nullptr;
};

}  // namespace quorvane
