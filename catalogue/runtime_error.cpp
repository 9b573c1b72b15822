#include "catalogue/runtime_error.h"

#include "catalogue/encoding.h"
#include "catalogue/texts.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace tovaline {
namespace {

// A report has to get out even when memory is what ran out, so the default reporter avoids
// building strings when it cannot convert.
void writeToStandardError(int, const std::string& gbkBoxText) {
    try {
        const std::string shown = displayText(gbkBoxText);
        std::fwrite(shown.data(), 1, shown.size(), stderr);
    } catch (...) {
        std::fwrite(gbkBoxText.data(), 1, gbkBoxText.size(), stderr);
    }
    std::fflush(stderr);
    // The report ends the process without the normal exit routines; 255 is -1 as an exit status.
    std::_Exit(255);
}

FatalReporter currentReporter = &writeToStandardError;
bool blocked = false;

} // namespace

std::string runtimeErrorText(int code, std::string_view gbkMessage) {
    std::string text(text::kErrorHead);
    if (code != 0) {
        text += text::kErrorCodeLabel;
        text += std::to_string(code);
        text += "\r\n\r\n";
    }
    if (!gbkMessage.empty()) {
        text += text::kErrorMessageLabel;
        text += gbkMessage;
        text += "\r\n";
    }
    return text;
}

FatalReporter setFatalReporter(FatalReporter reporter) {
    FatalReporter previous = currentReporter;
    currentReporter = reporter ? reporter : &writeToStandardError;
    return previous;
}

bool handlersBlocked() {
    return blocked;
}
void blockHandlers() {
    blocked = true;
}

void raiseRuntimeError(int code, std::string_view gbkMessage) {
    blockHandlers();
    currentReporter(code, runtimeErrorText(code, gbkMessage));
    std::abort(); // a reporter that returns has broken its contract
}

void checkIndex(long long index, std::size_t count) {
    if (index < 1)
        raiseRuntimeError(4, text::kIndexTooSmallMessage);
    if (static_cast<unsigned long long>(index) > count)
        raiseRuntimeError(1, text::kIndexTooLargeMessage);
}

std::string outOfMemoryMessage(std::size_t requestedBytes) {
    return std::string(text::kOutOfMemoryBefore) + std::to_string(requestedBytes) +
           std::string(text::kOutOfMemoryAfter);
}

namespace {

// The report itself needs a little memory. Should that fail too, the text is written as it is,
// from fixed pieces, with the byte count of the allocation that failed first.
[[noreturn]] void writeOutOfMemoryAsItIs(std::size_t requestedBytes) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, requestedBytes).ptr;
    static constexpr char kBefore[] = "运行时出错!\n\n错误信息：分配 ";
    static constexpr char kAfter[] = " 字节内存失败!\n";
    std::fwrite(kBefore, 1, sizeof kBefore - 1, stderr);
    std::fwrite(digits, 1, static_cast<std::size_t>(end - digits), stderr);
    std::fwrite(kAfter, 1, sizeof kAfter - 1, stderr);
    std::fflush(stderr);
    std::_Exit(255);
}

bool outOfMemoryUnderWay = false;
std::size_t outOfMemoryBytes = 0; // of the report under way

} // namespace

void raiseOutOfMemory(std::size_t requestedBytes) {
    if (outOfMemoryUnderWay)
        writeOutOfMemoryAsItIs(outOfMemoryBytes);
    // A reporter that throws (as the tests' does) leaves the next report free to start afresh.
    struct UnderWay {
        explicit UnderWay(std::size_t bytes) {
            outOfMemoryUnderWay = true;
            outOfMemoryBytes = bytes;
        }
        ~UnderWay() { outOfMemoryUnderWay = false; }
    } underWay(requestedBytes);
    raiseRuntimeError(0, outOfMemoryMessage(requestedBytes));
}

} // namespace tovaline
