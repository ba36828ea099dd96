// The one-line input dialog as the window asks its questions: a caption, a prompt and a default
// answer, with the default coming back when the user cancels. The dialog itself is reached through
// a replaceable function, so that tests can answer in its place.
#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace quorvane {

// Shows the question and returns the answer, or nothing when the user cancelled or closed it.
using TInputQuery =
    std::function<std::optional<QString>(const QString& Caption, const QString& Prompt, const QString& Default)>;

// The modal QInputDialog over Parent.
TInputQuery DialogInputQuery(QWidget* Parent);

// The answer, or Default when the question was cancelled.
QString InputBox(const TInputQuery& Query, const QString& Caption, const QString& Prompt, const QString& Default);

}  // namespace quorvane
