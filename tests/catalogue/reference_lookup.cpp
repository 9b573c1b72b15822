/*
 * A reference model of the catalogue lookup that walks GBK text byte by byte, treating any byte of
 * 0x80 or above as the lead of a two-byte character. split, find and replaceAll are built on
 * equalAt and charLength, so delimiters and needles only ever match where a character starts,
 * never on a trail byte. lookup splits the catalogue on CRLF into elements, tries a case-exact
 * search and then a case-folded one, and returns a list of Effect values chosen by which case
 * applies.
 */
#include "reference_lookup.h"

#include "catalogue/runtime_error.h"
#include "catalogue/texts.h"

namespace tovaline::reference {
namespace {

// A lead byte such as 0xB0 with a byte after it steps 2; the same byte in the last position steps
// 1, so a walk never runs past the end.
std::size_t charLength(std::string_view text, std::size_t i) {
    return static_cast<unsigned char>(text[i]) >= 0x80 && i + 1 < text.size() ? 2 : 1;
}

// Only ASCII A to Z are folded, so GBK bytes are always compared exactly.
unsigned char fold(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? c + 0x20 : c;
}

bool equalAt(std::string_view text, std::size_t i, std::string_view needle, bool ignoreCase) {
    // Expects i <= text.size(); the subtraction then cannot wrap.
    if (text.size() - i < needle.size())
        return false;
    for (std::size_t k = 0; k < needle.size(); ++k) {
        unsigned char a = text[i + k], b = needle[k];
        if (ignoreCase) {
            a = fold(a);
            b = fold(b);
        }
        if (a != b)
            return false;
    }
    return true;
}

} // namespace

// An empty text gives no elements. A trailing delimiter adds no empty element, but a leading one
// does: "a\r\n" gives {"a"}, while "\r\nb" gives {"", "b"}.
std::vector<std::string> split(std::string_view text, std::string_view delimiter) {
    std::vector<std::string> out;
    if (text.empty())
        return out;
    if (delimiter.empty())
        return {std::string(text)};
    std::size_t start = 0, i = 0;
    while (i < text.size()) {
        if (equalAt(text, i, delimiter, false)) {
            out.emplace_back(text.substr(start, i - start));
            i += delimiter.size();
            start = i;
        } else {
            i += charLength(text, i);
        }
    }
    if (start < text.size())
        out.emplace_back(text.substr(start));
    return out;
}

// Returns a 1-based byte position or -1. find("ab", "B", true) matches at i=1 and returns 2. An
// empty needle returns 1 unless the haystack is empty.
long long find(std::string_view haystack, std::string_view needle, bool ignoreCase) {
    if (needle.empty())
        return haystack.empty() ? -1 : 1;
    for (std::size_t i = 0; i < haystack.size(); i += charLength(haystack, i))
        if (equalAt(haystack, i, needle, ignoreCase))
            return static_cast<long long>(i) + 1;
    return -1;
}

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
    if (text.empty() || from.empty())
        return std::string(text);
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (equalAt(text, i, from, false)) {
            out += to;
            i += from.size();
        } else {
            // Copies a whole character so that a match is never tried on its trail byte.
            const std::size_t n = std::min(charLength(text, i), text.size() - i);
            out += text.substr(i, n);
            i += n;
        }
    }
    return out;
}

namespace {

// The first element holding `search`, read through the index check like every element access.
const std::string* firstElement(const std::vector<std::string>& element, std::string_view search,
                                bool ignoreCase) {
    // Walks 1-based indices through checkIndex, so every read takes the same checked path as an
    // indexed element access.
    for (long long k = 1; k <= static_cast<long long>(element.size()); ++k) {
        checkIndex(k, element.size());
        if (find(element[k - 1], search, ignoreCase) != -1)
            return &element[k - 1];
    }
    return nullptr;
}

} // namespace

std::vector<Effect> lookup(std::string_view search, std::string_view catalogue) {
    const std::vector<std::string> element = split(catalogue, "\r\n");

    if (search.empty()) {
        // An empty search matches the first non-empty element; formatRecord's text is dropped and
        // the effects do not use it. With no elements there is no call.
        if (const std::string* first = firstElement(element, search, false))
            formatRecord(*first);
        return {SetColour{0},
                SetText{std::string(text::kPromptText)},
                SetVisible{Button::QqContact, false},
                SetVisible{Button::ImeiQuery, false},
                SetVisible{Button::Clear, false},
                ShowMessage{std::string(text::kEmptySearchMessage),
                            std::string(text::kEmptySearchTitle)}};
    }

    // A case-exact match anywhere wins over a folded one: for elements {"ab", "AB"} and search
    // "AB", the second element is chosen.
    const std::string* found = firstElement(element, search, false);
    if (!found)
        found = firstElement(element, search, true);
    if (found)
        return {SetHeight{kExpandedHeight},           SetColour{0xFF0000},
                SetVisible{Button::Clear, true},      SetVisible{Button::QqContact, false},
                SetVisible{Button::ImeiQuery, false}, SetText{formatRecord(*found)}};

    // The search is echoed between the two fixed not-found texts.
    return {SetHeight{kExpandedHeight},
            SetVisible{Button::Clear, true},
            SetColour{0x0000FF},
            SetText{std::string(text::kNotFoundHead) + std::string(search) +
                    std::string(text::kNotFoundTail)},
            SetVisible{Button::QqContact, true},
            SetVisible{Button::ImeiQuery, true}};
}

} // namespace tovaline::reference
