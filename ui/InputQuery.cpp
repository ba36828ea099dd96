// QInputDialog::getText runs its own modal loop: the main window is still repainted while it is
// open but takes no input.
#include "InputQuery.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QPointer>

namespace quorvane {

TInputQuery DialogInputQuery(QWidget* Parent) {
  return [Owner = QPointer<QWidget>(Parent)](const QString& Caption, const QString& Prompt,
                                             const QString& Default) -> std::optional<QString> {
    bool Confirmed = false;
    const QString Answer = QInputDialog::getText(Owner, Caption, Prompt, QLineEdit::Normal, Default, &Confirmed);
    if (!Confirmed) return std::nullopt;
    return Answer;
  };
}

QString InputBox(const TInputQuery& Query, const QString& Caption, const QString& Prompt, const QString& Default) {
  return Query(Caption, Prompt, Default).value_or(Default);
}

}  // namespace quorvane
