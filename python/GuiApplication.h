// Drawing the boxes' text needs a Qt GUI application, and a Python process may already have one
// (PyQt or PySide in a notebook) or none at all. The package therefore starts one only when the
// first picture is asked for, uses the process's own when there is one, and keeps the process's
// numeric locale as it was, since starting an application sets it from the environment.
#pragma once

namespace quorvane {

// Makes sure a QGuiApplication exists; throws std::runtime_error when the process has a
// non-GUI QCoreApplication, which cannot draw text. Safe to call from any thread, any number of
// times.
void EnsureGuiApplication();

}  // namespace quorvane
