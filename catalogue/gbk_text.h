#pragma once

// Text operations on GBK byte strings. Every operation walks the text character by character:
// a byte below 0x80 is a one-byte character, a byte of 0x80 or above leads a two-byte character
// and takes the next byte with it, whatever that byte is. A lead byte that is the very last byte
// of a text has nothing to take and counts as a one-byte character. Matches are tried only where
// a character starts, so a search never finds the tail half of one character joined to the head
// of the next. Positions are 1-based byte positions; -1 means "not found".

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace tovaline::gbk {

enum class Case { Exact, Ignore }; // Ignore folds only ASCII "A"-"Z" onto "a"-"z"

constexpr bool isLeadByte(unsigned char byte) {
    return byte >= 0x80;
}

// Splits at every delimiter that starts on a character. Two adjacent delimiters give an empty
// piece between them; a delimiter at the very end gives none after it. An empty text gives no
// pieces, an empty delimiter one piece (the whole text). The pieces view `text`.
std::vector<std::string_view> split(std::string_view text, std::string_view delimiter);

// 1-based byte position of the first match starting on a character, or -1. An empty needle is
// found at 1 in any text that is not empty.
long long find(std::string_view haystack, std::string_view needle, Case c = Case::Exact);

// Replaces every match (exact case, starting on a character) from the front; replaced text is
// not searched again. An empty text or an empty `from` leaves the text as it is.
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to);

// Full-width digits, signs and letters count as their ASCII forms; then leading white space,
// an optional sign and decimal digits up to the first non-digit. Wraps modulo 2^32 rather than
// failing, so "2147483648" reads as -2147483648; no digits read as 0.
std::int32_t toInteger(std::string_view text);

// Signed decimal, no leading zeros, no spaces.
std::string fromInteger(std::int32_t value);

std::string concat(std::initializer_list<std::string_view> parts);

// Answers "does a character start at byte `pos`?" without walking from the front every time:
// a byte below 0x80 always ends a character, so only the run of high bytes just before `pos`
// decides. The walk starts at `knownStart`. Asked in ascending order of `pos`, the cost stays
// linear over a whole text.
class CharStarts {
  public:
    explicit CharStarts(std::string_view text, std::size_t knownStart = 0)
        : text_(text), base_(knownStart), anchor_(knownStart) {}
    bool at(std::size_t pos);

  private:
    std::string_view text_;
    std::size_t base_;   // where the walk starts
    std::size_t anchor_; // the last position known to start a character
};

// The matches of a non-empty needle that start on a character, front to back, overlapping ones
// included. next() gives the byte offset (0-based) of each in turn,
// then std::string_view::npos.
//
// All matches together take time linear in the haystack and the needle, whatever the texts: a
// needle of up to 256 bytes is first looked for with a Horspool skip on the window's last two
// bytes, which is fast on real text; once comparing candidates has cost as much as the haystack
// is long, or for a longer needle, the two-way algorithm (with a skip on the window's last byte)
// takes over, which compares no haystack byte more than a fixed number of times.
class Matches {
  public:
    Matches(std::string_view haystack, std::string_view needle, Case c);
    Matches(const Matches&) = delete; // the pattern may view the object's own folded copy
    Matches& operator=(const Matches&) = delete;
    std::size_t next();
    // Goes on from `from` as a new walk (the caller knows a character starts there), e.g.
    // behind a match that was replaced or split off.
    void restart(std::size_t from);

  private:
    std::size_t nextCandidate();
    std::size_t nextByte();
    template <bool Fold> std::size_t quickOccurrence();
    template <bool Fold> std::size_t twoWayOccurrence();
    void prepareTwoWay();

    std::string_view haystack_;
    std::string folded_;       // the needle with "A"-"Z" folded, when ignoring case
    std::string_view pattern_; // the needle, or folded_
    bool ignoreCase_;
    std::size_t window_;   // offset of the window tried next
    bool twoWay_ = false;  // the quick search gave up (or never started)
    long long budget_ = 0; // bytes the quick search may still compare
    std::size_t pairShiftOnMatch_ = 0;
    unsigned char pairShift_[256];
    std::size_t suffix_ = 0; // start of the right half of the critical factorization
    std::size_t period_ = 1; // the shift after a full match
    bool periodic_ = false;  // the needle is a repetition of its first period_ bytes
    std::size_t memory_ = 0; // bytes at the window's front known to match (periodic needles)
    std::size_t skip_[256];  // distance from a byte's last place in the needle to its end
    CharStarts starts_;
};

} // namespace tovaline::gbk
