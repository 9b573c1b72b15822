#pragma once

// The program's own fixed texts, as the GBK bytes it shows. Their readable UTF-8 source is
// texts.utf8.txt beside this file; the build converts it (tools/embed_gbk.cpp). CR LF is
// written \r\n there.

#include <string_view>

namespace tovaline::text {

// The query window's text box.
extern const std::string_view kPromptText;
extern const std::string_view kNotFoundHead; // before the searched text
extern const std::string_view kNotFoundTail; // after it
extern const std::string_view kResultCode;
extern const std::string_view kResultModel;
extern const std::string_view kResultCpu;
extern const std::string_view kResultFlashing;
extern const std::string_view kResultFooter;

// The field labels inside a catalogue entry.
extern const std::string_view kModelLabel;
extern const std::string_view kDeviceModelLabel;
extern const std::string_view kCpuLabel;
extern const std::string_view kFlashingLabel;

// The message box for an empty search.
extern const std::string_view kEmptySearchMessage;
extern const std::string_view kEmptySearchTitle;

// The run-time error report.
extern const std::string_view kErrorCaption;
extern const std::string_view kErrorHead;
extern const std::string_view kErrorCodeLabel;
extern const std::string_view kErrorMessageLabel;
extern const std::string_view kIndexTooLargeMessage;
extern const std::string_view kIndexTooSmallMessage;
extern const std::string_view kStartWindowFailedMessage;
extern const std::string_view kOutOfMemoryBefore; // before the number of bytes
extern const std::string_view kOutOfMemoryAfter;  // after it

} // namespace tovaline::text
