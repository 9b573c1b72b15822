#pragma once

#include <string>

class QWidget;

namespace tovaline {

// The program's run-time error report: a message box without owner, caption "错误", the stop
// icon, the report text and one OK button; then the process ends at once with status 255 and
// the exit routines are discarded. Where no box can be shown (before the application object
// exists, or without a screen) the text goes to standard error instead.
[[noreturn]] void reportFatal(int code, const std::string& gbkBoxText);

// Installs reportFatal as the catalogue's fatal reporter.
void installFatalReporter();

// Once a box can be shown: set by the shell after the application object has been built.
void setReportBoxAvailable(bool available);

// Sets the handlers-blocked flag (catalogue/runtime_error.h) and makes it hold for the windows:
// from then on no input, focus, activation or close event reaches any window of the program,
// except `except` (the report box); the windows still repaint.
void blockWindowHandlers(QWidget* except = nullptr);

} // namespace tovaline
