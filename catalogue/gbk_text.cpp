#include "catalogue/gbk_text.h"

#include "catalogue/runtime_error.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <functional>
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

namespace {

// The maximal suffix of the needle under one byte order (`Less`), and its period. Returns the
// offset just before the suffix begins, as "-1" (npos) when it is the whole needle.
template <typename Less>
std::size_t maximalSuffix(const unsigned char* needle, std::size_t m, std::size_t& period) {
    std::size_t maxSuffix = npos; // "-1": wraps to index k - 1 below
    std::size_t j = 0, k = 1, p = 1;
    while (j + k < m) {
        const unsigned char a = needle[j + k];
        const unsigned char b = needle[maxSuffix + k];
        if (Less()(a, b)) {
            j += k;
            k = 1;
            p = j - maxSuffix;
        } else if (a == b) {
            if (k != p) {
                ++k;
            } else {
                j += p;
                k = 1;
            }
        } else {
            maxSuffix = j++;
            k = p = 1;
        }
    }
    period = p;
    return maxSuffix;
}

// Crochemore and Perrin's critical factorization: the needle splits at the returned offset into
// a left and a right half such that the right half's local period (`period`) is the period of
// the whole needle whenever the needle is periodic at all. Of the maximal suffixes under both
// byte orders, the shorter one is the right half.
std::size_t criticalFactorization(std::string_view needle, std::size_t& period) {
    const std::size_t m = needle.size();
    if (m < 3) {
        period = 1;
        return m - 1;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(needle.data());
    std::size_t periodLess, periodGreater;
    const std::size_t less = maximalSuffix<std::less<>>(bytes, m, periodLess);
    const std::size_t greater = maximalSuffix<std::greater<>>(bytes, m, periodGreater);
    if (greater + 1 < less + 1) {
        period = periodLess;
        return less + 1;
    }
    period = periodGreater;
    return greater + 1;
}

} // namespace

Matches::Matches(std::string_view haystack, std::string_view needle, Case c)
    : haystack_(haystack), pattern_(needle), ignoreCase_(c == Case::Ignore), window_(0),
      starts_(haystack, 0) {
    const std::size_t m = needle.size();
    if (m == 0)
        return;
    if (ignoreCase_) {
        reserveOrReport(folded_, m);
        folded_.resize(m);
        std::transform(needle.begin(), needle.end(), folded_.begin(), [](char byte) {
            return static_cast<char>(foldCase(static_cast<unsigned char>(byte)));
        });
        pattern_ = folded_;
    }
    if (m == 1)
        return;
    if (m > 256) {
        prepareTwoWay();
        return;
    }
    // Comparing candidates may cost as much as the haystack is long, over all restarts together.
    budget_ = static_cast<long long>(haystack.size() + m);
    // Where each pair of bytes last ends in the needle (hashed; a collision only shortens a skip).
    // Ignoring case, every case form of a pair is entered, so the haystack is hashed as it stands.
    std::memset(pairShift_, 0, sizeof pairShift_);
    const auto forms = [this](std::size_t end, auto&& use) {
        const unsigned char a = byteAt(pattern_, end - 1), b = byteAt(pattern_, end);
        const bool aLetter = ignoreCase_ && a >= 'a' && a <= 'z';
        const bool bLetter = ignoreCase_ && b >= 'a' && b <= 'z';
        for (int ac = 0; ac <= (aLetter ? 1 : 0); ++ac)
            for (int bc = 0; bc <= (bLetter ? 1 : 0); ++bc)
                use(static_cast<unsigned char>((b - 0x20 * bc) - ((a - 0x20 * ac) << 3)));
    };
    for (std::size_t i = 1; i < m - 1; ++i)
        forms(i, [&](unsigned char hash) { pairShift_[hash] = static_cast<unsigned char>(i); });
    std::size_t before = 0;
    forms(m - 1,
          [&](unsigned char hash) { before = std::max<std::size_t>(before, pairShift_[hash]); });
    pairShiftOnMatch_ = m - 1 - before;
    forms(m - 1, [&](unsigned char hash) { pairShift_[hash] = static_cast<unsigned char>(m - 1); });
}

void Matches::prepareTwoWay() {
    const std::size_t m = pattern_.size();
    twoWay_ = true;
    memory_ = 0;
    suffix_ = criticalFactorization(pattern_, period_);
    periodic_ = std::memcmp(pattern_.data(), pattern_.data() + period_, suffix_) == 0;
    if (!periodic_)
        period_ = std::max(suffix_, m - suffix_) + 1;
    for (std::size_t& skip : skip_)
        skip = m;
    for (std::size_t i = 0; i < m; ++i)
        skip_[byteAt(pattern_, i)] = m - i - 1;
    if (ignoreCase_) // the window's last byte is looked up as it stands, either case
        for (unsigned char upper = 'A'; upper <= 'Z'; ++upper)
            skip_[upper] = skip_[upper + 0x20];
}

void Matches::restart(std::size_t from) {
    window_ = from;
    memory_ = 0;
    starts_ = CharStarts(haystack_, from);
}

std::size_t Matches::next() {
    while (true) {
        const std::size_t p = nextCandidate();
        if (p == npos)
            return npos;
        if (starts_.at(p))
            return p;
    }
}

std::size_t Matches::nextCandidate() {
    if (pattern_.empty())
        return npos;
    if (pattern_.size() == 1)
        return nextByte();
    if (!twoWay_) {
        const std::size_t p = ignoreCase_ ? quickOccurrence<true>() : quickOccurrence<false>();
        if (!twoWay_)
            return p;
    }
    return ignoreCase_ ? twoWayOccurrence<true>() : twoWayOccurrence<false>();
}

// A one-byte needle: memchr, or a plain walk for a letter when ignoring case.
std::size_t Matches::nextByte() {
    const std::size_t n = haystack_.size();
    const auto find = [&](unsigned char byte) {
        const void* hit =
            window_ < n ? std::memchr(haystack_.data() + window_, byte, n - window_) : nullptr;
        return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - haystack_.data())
                   : npos;
    };
    const unsigned char byte = byteAt(pattern_, 0);
    std::size_t p = npos;
    if (ignoreCase_ && byte >= 'a' && byte <= 'z') {
        for (std::size_t i = window_; i < n && p == npos; ++i)
            if (foldCase(byteAt(haystack_, i)) == byte)
                p = i;
    } else {
        p = find(byte);
    }
    window_ = p == npos ? n + 1 : p + 1;
    return p;
}

// Horspool on the hash of the window's last two bytes (2 <= needle length <= 256). Gives up,
// switching to the two-way search at the window it stopped at, when the budget is spent.
template <bool Fold> std::size_t Matches::quickOccurrence() {
    const unsigned char* hay = reinterpret_cast<const unsigned char*>(haystack_.data());
    const unsigned char* pat = reinterpret_cast<const unsigned char*>(pattern_.data());
    const std::size_t n = haystack_.size(), m = pattern_.size(), last = m - 1;
    const auto canon = [](unsigned char byte) { return Fold ? foldCase(byte) : byte; };
    if (window_ > n || n - window_ < m) {
        window_ = n + 1;
        return npos;
    }
    const std::size_t lastStart = n - m;
    for (std::size_t j = window_; j <= lastStart;) {
        // The next window's position does not wait for this window's table entry, so the
        // loads of consecutive windows overlap.
        std::size_t shift;
        do {
            j += last;
            shift = pairShift_[static_cast<unsigned char>(hay[j] - (hay[j - 1] << 3))];
        } while (shift == 0 && j <= lastStart);
        j -= shift;
        if (shift < last)
            continue;
        std::size_t i = 0;
        while (i < m && pat[i] == canon(hay[j + i]))
            ++i;
        budget_ -= static_cast<long long>(i) + 1;
        if (i == m) {
            window_ = j + 1;
            return j;
        }
        if (budget_ < 0) {
            window_ = j;
            prepareTwoWay();
            return npos;
        }
        j += pairShiftOnMatch_;
    }
    window_ = n + 1;
    return npos;
}

// The next occurrence at or after window_, character starts not considered; afterwards window_
// and memory_ stand where the search goes on, so that overlapping occurrences are found too.
template <bool Fold> std::size_t Matches::twoWayOccurrence() {
    const unsigned char* hay = reinterpret_cast<const unsigned char*>(haystack_.data());
    const unsigned char* pat = reinterpret_cast<const unsigned char*>(pattern_.data());
    const std::size_t n = haystack_.size(), m = pattern_.size();
    const auto same = [](unsigned char patternByte, unsigned char hayByte) {
        return patternByte == (Fold ? foldCase(hayByte) : hayByte);
    };
    std::size_t j = window_, memory = memory_;
    std::size_t found = npos;
    while (m <= n && j <= n - m) {
        std::size_t shift = skip_[hay[j + m - 1]];
        if (shift > 0) {
            // A periodic needle whose last period did not fit cannot match before the mismatch.
            if (memory && shift < period_)
                shift = m - period_;
            memory = 0;
            j += shift;
            continue;
        }
        // The last byte matches; the right half from the left, then the left half from the right.
        std::size_t i = std::max(suffix_, memory);
        while (i < m - 1 && same(pat[i], hay[i + j]))
            ++i;
        if (i < m - 1) {
            j += i - suffix_ + 1;
            memory = 0;
            continue;
        }
        i = suffix_;
        while (i > memory && same(pat[i - 1], hay[i - 1 + j]))
            --i;
        if (i <= memory) {
            found = j;
            j += period_;
            memory = periodic_ ? m - period_ : 0;
            break;
        }
        j += period_;
        memory = periodic_ ? m - period_ : 0;
    }
    window_ = found == npos ? n + 1 : j;
    memory_ = memory;
    return found;
}

long long find(std::string_view haystack, std::string_view needle, Case c) {
    if (needle.empty())
        return haystack.empty() ? -1 : 1;
    const std::size_t p = Matches(haystack, needle, c).next();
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
        Matches matches(text, delimiter, Case::Exact);
        // After a delimiter the walk goes on from the byte behind it, whatever that byte is.
        for (std::size_t p; (p = matches.next()) != npos; matches.restart(start)) {
            pieces.push_back(text.substr(start, p - start));
            start = p + delimiter.size();
        }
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
    Matches matches(text, from, Case::Exact);
    std::size_t p = matches.next();
    if (p == npos)
        return std::string(text);
    std::string out;
    // One pass. The first allocation fits a single replacement; a text that grows further
    // reallocates, and a failure there is reported like any other.
    reserveOrReport(out, text.size() + (to.size() > from.size() ? to.size() - from.size() : 0));
    std::size_t start = 0;
    try {
        for (; p != npos; p = matches.next()) {
            out.append(text.substr(start, p - start));
            out.append(to);
            start = p + from.size();
            matches.restart(start);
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
