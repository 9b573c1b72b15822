#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tovaline {

// The controls whose visibility the lookup changes, by role.
enum class Button { Clear, QqContact, ImeiQuery };

struct SetHeight {
    int outerHeight;
    bool operator==(const SetHeight&) const = default;
};
struct SetColour {
    std::uint32_t bgr; // 0x00BBGGRR: blue 0xFF0000, red 0x0000FF
    bool operator==(const SetColour&) const = default;
};
struct SetText {
    std::string gbk; // the result box's new text, GBK bytes
    bool operator==(const SetText&) const = default;
};
struct SetVisible {
    Button button;
    bool shown;
    bool operator==(const SetVisible&) const = default;
};
struct ShowMessage {
    std::string gbkText, gbkTitle;
    bool operator==(const ShowMessage&) const = default;
};

using Effect = std::variant<SetHeight, SetColour, SetText, SetVisible, ShowMessage>;

constexpr int kCollapsedHeight = 63;
constexpr int kExpandedHeight = 215;

// Turns search text S and catalogue text K (both GBK) into the ordered display effects.
// Keeps no state. A record with too few fields ends in the run-time error report.
//
// The first catalogue element (K split at CR LF) that holds S exactly is shown; failing that,
// the first that holds S when ASCII case is ignored. A shown record: height 215, blue, clear
// button shown, both contact buttons hidden, then the record's result text. An empty S: black
// prompt text, all three buttons hidden, the message box; the height stays. S found nowhere:
// height 215, clear button shown, red not-found text, both contact buttons shown.
std::vector<Effect> lookup(std::string_view search, std::string_view catalogue);

// One catalogue element -> its result text (GBK).
std::string formatRecord(std::string_view element);

// Form name of a button, as used in effect dumps and objectNames (UTF-8).
const char* formName(Button button);

} // namespace tovaline
