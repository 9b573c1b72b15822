#include "catalogue/lookup.h"

#include "catalogue/gbk_text.h"
#include "catalogue/runtime_error.h"
#include "catalogue/texts.h"

#include <optional>

namespace tovaline {
namespace {

constexpr std::uint32_t kBlue = 0xFF0000;
constexpr std::uint32_t kRed = 0x0000FF;
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::size_t npos = std::string_view::npos;

// The catalogue is a list of elements separated by CR LF; a CR LF counts as a separator only
// where a character starts. Instead of splitting the whole catalogue for every search, the
// lookup finds the first match and then the separators on either side of it. That gives the
// same element as splitting and searching the pieces in order, because a character starts at
// the same places whether the walk runs through the whole catalogue or through one piece: a
// separator is two one-byte characters, and a piece ends where a separator starts.

bool isSeparatorAt(std::string_view text, std::size_t pos) {
    return pos + 1 < text.size() && text[pos] == '\r' && text[pos + 1] == '\n';
}

// Offset just behind the last separator that ends at or before `pos` (0 if there is none).
std::size_t elementBegin(std::string_view catalogue, std::size_t pos) {
    while (pos >= 2) {
        const std::size_t at = catalogue.rfind('\n', pos - 1);
        if (at == npos)
            return 0;
        if (at >= 1 && catalogue[at - 1] == '\r' && gbk::CharStarts(catalogue).at(at - 1))
            return at + 1;
        pos = at;
    }
    return 0;
}

// Offset of the first separator at or after `from`; `walkStart` is a known character start
// at or before `from`. The catalogue's size if there is none.
std::size_t elementEnd(std::string_view catalogue, std::size_t walkStart, std::size_t from) {
    gbk::CharStarts starts(catalogue, walkStart);
    while (from < catalogue.size()) {
        const std::size_t at = catalogue.find("\r\n", from);
        if (at == npos)
            break;
        if (starts.at(at))
            return at;
        from = at + 1;
    }
    return catalogue.size();
}

// Whether a match at the character start `pos` overlaps a separator, i.e. is not inside one
// element: it may begin on a separator's LF, or hold a separator's CR. Only a search text
// holding a CR or beginning with an LF can.
bool overlapsSeparator(std::string_view catalogue, std::size_t pos, std::size_t length) {
    if (pos >= 1 && isSeparatorAt(catalogue, pos - 1) && gbk::CharStarts(catalogue).at(pos - 1))
        return true;
    for (std::size_t end = pos + length; pos < end;) {
        if (isSeparatorAt(catalogue, pos))
            return true;
        pos += gbk::isLeadByte(static_cast<unsigned char>(catalogue[pos])) ? 2 : 1;
    }
    return false;
}

std::optional<std::string_view> firstNonEmptyElement(std::string_view catalogue) {
    for (std::size_t begin = 0; begin < catalogue.size();) {
        const std::size_t end = elementEnd(catalogue, begin, begin);
        if (end > begin)
            return catalogue.substr(begin, end - begin);
        begin = end + 2;
    }
    return std::nullopt;
}

// The first catalogue element that contains `search` on a character start.
std::optional<std::string_view> firstElementContaining(std::string_view search,
                                                       std::string_view catalogue, gbk::Case c) {
    if (search.empty()) // found at 1 in every element that is not empty
        return firstNonEmptyElement(catalogue);
    const bool mayOverlap = search.front() == '\n' || search.find('\r') != npos;
    gbk::Matches matches(catalogue, search, c);
    for (std::size_t p; (p = matches.next()) != npos;) {
        if (mayOverlap && overlapsSeparator(catalogue, p, search.size()))
            continue;
        const std::size_t begin = elementBegin(catalogue, p);
        const std::size_t end = elementEnd(catalogue, p, p + search.size());
        return catalogue.substr(begin, end - begin);
    }
    return std::nullopt;
}

bool holdsAsciiLetter(std::string_view text) {
    for (unsigned char byte : text)
        if ((byte | 0x20) >= 'a' && (byte | 0x20) <= 'z')
            return true;
    return false;
}

void appendExpand(std::vector<Effect>& effects) {
    effects.emplace_back(SetHeight{kExpandedHeight});
    effects.emplace_back(SetColour{kBlue});
    effects.emplace_back(SetVisible{Button::Clear, true});
    effects.emplace_back(SetVisible{Button::QqContact, false});
    effects.emplace_back(SetVisible{Button::ImeiQuery, false});
}

} // namespace

const char* formName(Button button) {
    switch (button) {
    case Button::Clear:
        return "清空按钮1";
    case Button::QqContact:
        return "联系作者按钮1";
    case Button::ImeiQuery:
        return "联系作者按钮2";
    }
    return "";
}

std::string formatRecord(std::string_view element) {
    std::string fields = gbk::replaceAll(element, text::kModelLabel, "|");
    fields = gbk::replaceAll(fields, text::kDeviceModelLabel, "|");
    fields = gbk::replaceAll(fields, text::kCpuLabel, "|");
    fields = gbk::replaceAll(fields, text::kFlashingLabel, "|");
    fields = gbk::replaceAll(fields, "\"", "");
    const std::vector<std::string_view> field = gbk::split(fields, "|");

    // Field 1 is the record code with its TAB; the device-model field (3) is not shown and a
    // second flashing line (6) is dropped. A record with fewer fields ends in the report.
    checkIndex(1, field.size());
    const std::string code = gbk::fromInteger(gbk::toInteger(field[0]));
    checkIndex(2, field.size());
    checkIndex(4, field.size());
    checkIndex(5, field.size());
    return gbk::concat({text::kResultCode, code, text::kResultModel, field[1], text::kResultCpu,
                        field[3], text::kResultFlashing, field[4], text::kResultFooter});
}

std::vector<Effect> lookup(std::string_view search, std::string_view catalogue) {
    std::vector<Effect> effects;
    effects.reserve(6);

    if (search.empty()) {
        // Like every search, an empty one formats the first element it finds (so a broken record
        // reports the same way whatever is searched), but the prompt replaces that result at
        // once and the window keeps its height, so the result is not passed on.
        if (const auto element = firstElementContaining(search, catalogue, gbk::Case::Exact))
            formatRecord(*element);
        effects.emplace_back(SetColour{kBlack});
        effects.emplace_back(SetText{std::string(text::kPromptText)});
        effects.emplace_back(SetVisible{Button::QqContact, false});
        effects.emplace_back(SetVisible{Button::ImeiQuery, false});
        effects.emplace_back(SetVisible{Button::Clear, false});
        effects.emplace_back(ShowMessage{std::string(text::kEmptySearchMessage),
                                         std::string(text::kEmptySearchTitle)});
        return effects;
    }

    // An exact match wins; failing that, the first element that holds the text when ASCII case
    // is ignored. Without letters in the text both searches find the same, so the second is
    // skipped.
    auto element = firstElementContaining(search, catalogue, gbk::Case::Exact);
    if (!element && holdsAsciiLetter(search))
        element = firstElementContaining(search, catalogue, gbk::Case::Ignore);

    if (element) {
        std::string result = formatRecord(*element);
        appendExpand(effects);
        effects.emplace_back(SetText{std::move(result)});
        return effects;
    }

    // Found nowhere. A text that only occurs across a separator is in no element either.
    effects.emplace_back(SetHeight{kExpandedHeight});
    effects.emplace_back(SetVisible{Button::Clear, true});
    effects.emplace_back(SetColour{kRed});
    effects.emplace_back(SetText{gbk::concat({text::kNotFoundHead, search, text::kNotFoundTail})});
    effects.emplace_back(SetVisible{Button::QqContact, true});
    effects.emplace_back(SetVisible{Button::ImeiQuery, true});
    return effects;
}

} // namespace tovaline
