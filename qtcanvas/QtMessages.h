// Qt's note that the runtime directory of a desktop session is missing means nothing to a program
// that draws offscreen and writes only the files or arrays it is asked for; the runner and the
// Python package both start Qt with this filter in place, and every other message goes through.
#pragma once

namespace quorvane {

// Installs the filter once per process; later calls do nothing.
void FilterQtRuntimeDirNote();

}  // namespace quorvane
