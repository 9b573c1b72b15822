#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tovaline {

// The report's box text (GBK): "运行时出错!\r\n\r\n", then the code line unless code is 0,
// then the message line unless the message is empty. The box's caption is text::kErrorCaption
// ("错误", catalogue/texts.h).
std::string runtimeErrorText(int code, std::string_view gbkMessage);

// Receives the report. It must not return: it shows the box / prints the text and ends the
// process (status 255), or, in tests, throws.
using FatalReporter = void (*)(int code, const std::string& gbkBoxText);
// Installs `reporter`; nullptr restores the default one, which writes the text to standard
// error as UTF-8 and ends the process at once with status 255, without running exit handlers.
// Returns the reporter that was installed before.
FatalReporter setFatalReporter(FatalReporter reporter);

// Raises the run-time error report. Never returns (aborts if the reporter returned).
[[noreturn]] void raiseRuntimeError(int code, std::string_view gbkMessage);

// Set when a report begins (and by the program's exit sequence); never cleared. While it is
// set, the windows' event handlers must run nothing.
bool handlersBlocked();
void blockHandlers();

// 1-based index check: index < 1 gives code 4, index > count code 1 (lower bound first).
void checkIndex(long long index, std::size_t count);

// "分配 %d 字节内存失败!" with the byte count filled in (GBK).
std::string outOfMemoryMessage(std::size_t requestedBytes);
// Memory for a text or an array was not available: code 0, outOfMemoryMessage().
[[noreturn]] void raiseOutOfMemory(std::size_t requestedBytes);

} // namespace tovaline
