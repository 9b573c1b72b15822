#include "catalogue/gbk_text.h"

#include "catalogue/runtime_error.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <new>
#include <stdexcept>

namespace tovaline::gbk {
namespace {

constexpr std::size_t npos = std::string_view::npos;

unsigned char byteAt(std::string_view text, std::size_t pos) {
    return static_cast<unsigned char>(text[pos]);
}

constexpr unsigned char foldCase(unsigned char byte) {
    return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte + 0x20) : byte;
}

// A text that cannot get its memory ends in the out-of-memory report rather than an exception
// nobody catches.
void reserveOrReport(std::string& text, std::size_t bytes) {
    try {
        text.reserve(bytes);
    } catch (const std::bad_alloc&) {
        raiseOutOfMemory(bytes);
    } catch (const std::length_error&) {
        raiseOutOfMemory(bytes);
    }
}

} // namespace

bool CharStarts::at(std::size_t pos) {
    if (pos < anchor_)
        anchor_ = base_;
    if (pos == anchor_)
        return true;
    std::size_t j = pos;
    while (j > anchor_ && isLeadByte(byteAt(text_, j - 1)))
        --j;
    // j starts a character: it is the anchor, or it follows a byte below 0x80, which always
    // ends a character. From there the high bytes pair up as lead and trail.
    const bool starts = (pos - j) % 2 == 0;
    anchor_ = starts ? pos : pos + 1;
    return starts;
}

Matches::Matches(std::string_view haystack, std::string_view needle, Case c, std::size_t from)
    : haystack_(haystack), needle_(needle), ignoreCase_(c == Case::Ignore), starts_(haystack, from),
      pos_(from) {
    if (ignoreCase_) {
        folded_.assign(needle.begin(), needle.end());
        for (char& byte : folded_)
            byte = static_cast<char>(foldCase(static_cast<unsigned char>(byte)));
        const unsigned char first = byteAt(folded_, 0);
        firstIsLetter_ = first >= 'a' && first <= 'z';
    }
}

std::size_t Matches::next() {
    while (true) {
        const std::size_t p = nextCandidate(pos_);
        if (p == npos) {
            pos_ = haystack_.size() + 1;
            return npos;
        }
        pos_ = p + 1;
        if (starts_.at(p))
            return p;
    }
}

// First offset >= pos where the bytes equal the needle, character starts not considered.
std::size_t Matches::nextCandidate(std::size_t pos) {
    const std::size_t n = haystack_.size(), m = needle_.size();
    if (m == 0 || pos > n || n - pos < m)
        return npos;
    if (!ignoreCase_) {
        const void* hit = memmem(haystack_.data() + pos, n - pos, needle_.data(), m);
        return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - haystack_.data())
                   : npos;
    }
    while (true) {
        const std::size_t p = nextFirstByte(pos);
        if (p == npos || n - p < m)
            return npos;
        if (equalFolded(p))
            return p;
        pos = p + 1;
    }
}

// Ignoring case, the needle's first byte is looked for with memchr, in both cases when it is a
// letter; each case remembers its next hit so that no stretch is searched twice.
std::size_t Matches::nextFirstByte(std::size_t pos) {
    const unsigned char lower = byteAt(folded_, 0);
    advance(lower_, lower, pos);
    if (!firstIsLetter_)
        return lower_.hit;
    advance(upper_, static_cast<unsigned char>(lower - 0x20), pos);
    return std::min(lower_.hit, upper_.hit);
}

void Matches::advance(Cursor& cursor, unsigned char byte, std::size_t pos) {
    if (cursor.known && (cursor.hit == npos || cursor.hit >= pos))
        return;
    const void* hit = std::memchr(haystack_.data() + pos, byte, haystack_.size() - pos);
    cursor.known = true;
    cursor.hit =
        hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - haystack_.data()) : npos;
}

bool Matches::equalFolded(std::size_t pos) const {
    for (std::size_t i = 1; i < folded_.size(); ++i)
        if (foldCase(byteAt(haystack_, pos + i)) != byteAt(folded_, i))
            return false;
    return true;
}

std::size_t findFrom(std::string_view haystack, std::string_view needle, std::size_t from, Case c) {
    if (from > haystack.size())
        return npos;
    if (needle.empty())
        return from < haystack.size() ? from : npos;
    return Matches(haystack, needle, c, from).next();
}

long long find(std::string_view haystack, std::string_view needle, Case c) {
    const std::size_t p = findFrom(haystack, needle, 0, c);
    return p == npos ? -1 : static_cast<long long>(p) + 1;
}

std::vector<std::string_view> split(std::string_view text, std::string_view delimiter) {
    std::vector<std::string_view> pieces;
    if (text.empty())
        return pieces;
    if (delimiter.empty()) {
        pieces.push_back(text);
        return pieces;
    }
    try {
        std::size_t start = 0;
        // After a delimiter the walk goes on from the byte behind it, whatever that byte is.
        for (std::size_t p; (p = findFrom(text, delimiter, start, Case::Exact)) != npos;
             start = p + delimiter.size())
            pieces.push_back(text.substr(start, p - start));
        if (start < text.size())
            pieces.push_back(text.substr(start));
    } catch (const std::bad_alloc&) {
        raiseOutOfMemory((pieces.size() + 1) * 2 * sizeof(std::string_view));
    }
    return pieces;
}

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
    if (text.empty() || from.empty())
        return std::string(text);
    std::size_t p = findFrom(text, from, 0, Case::Exact);
    if (p == npos)
        return std::string(text);
    std::string out;
    // One pass. The first allocation fits a single replacement; a text that grows further
    // reallocates, and a failure there is reported like any other.
    reserveOrReport(out, text.size() + (to.size() > from.size() ? to.size() - from.size() : 0));
    std::size_t start = 0;
    try {
        for (; p != npos; p = findFrom(text, from, start, Case::Exact)) {
            out.append(text.substr(start, p - start));
            out.append(to);
            start = p + from.size();
        }
        out.append(text.substr(start));
    } catch (const std::bad_alloc&) {
        raiseOutOfMemory(out.size() + text.size() - start + to.size());
    } catch (const std::length_error&) {
        raiseOutOfMemory(out.size() + text.size() - start + to.size());
    }
    return out;
}

std::int32_t toInteger(std::string_view text) {
    // Maps one character to the ASCII byte it stands for; 0 for "not a single-byte form".
    auto narrow = [](unsigned char lead, unsigned char trail) -> unsigned char {
        if (lead == 0xA3 && trail >= 0xA1 && trail <= 0xFE)
            return static_cast<unsigned char>(trail - 0x80);
        if (lead == 0xA1) {
            switch (trail) {
            case 0xA1:
                return ' ';
            case 0xAB:
                return '~';
            case 0xEE:
            case 0xEF:
                return '*';
            }
        }
        return 0;
    };
    std::size_t i = 0;
    auto nextByte = [&]() -> int { // the next character as one byte; -1 at the end
        if (i >= text.size())
            return -1;
        const unsigned char b = byteAt(text, i);
        if (isLeadByte(b) && i + 1 < text.size()) {
            const unsigned char mapped = narrow(b, byteAt(text, i + 1));
            i += 2;
            return mapped ? mapped : 0x100; // any other two-byte character: not a digit
        }
        ++i;
        return b;
    };
    int c = nextByte();
    while (c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r')
        c = nextByte();
    bool negative = false;
    if (c == '+' || c == '-') {
        negative = c == '-';
        c = nextByte();
    }
    std::uint32_t value = 0;
    for (; c >= '0' && c <= '9'; c = nextByte())
        value = value * 10u + static_cast<std::uint32_t>(c - '0');
    if (negative)
        value = 0u - value;
    return static_cast<std::int32_t>(value);
}

std::string fromInteger(std::int32_t value) {
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string concat(std::initializer_list<std::string_view> parts) {
    std::size_t total = 0;
    for (std::string_view part : parts)
        total += part.size();
    std::string out;
    reserveOrReport(out, total);
    for (std::string_view part : parts)
        out.append(part);
    return out;
}

} // namespace tovaline::gbk
