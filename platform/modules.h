#pragma once

#include <QFunctionPointer>
#include <QString>

namespace platform {

// A function of one of the program's own modules: shared libraries that carry
// what a single command needs together with the libraries it brings, so that
// start-up loads none of them. A module is looked for in the program's library
// folder when installed, else where the build put it; it is loaded on the
// first call and kept for the run. Nothing when the module or the function is
// missing, and then why, for the user, in *why when asked.
QFunctionPointer moduleFunction(const QString &module, const char *function, QString *why = nullptr);

} // namespace platform
