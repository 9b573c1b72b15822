// libFuzzer target: the GBK text operations over arbitrary bytes, against the plain
// one-character-at-a-time walk.
//
// Input: the first byte's low nibble is the needle's length, its high nibble the replacement's;
// the haystack is the rest.

#include "catalogue/gbk_text.h"
#include "fuzz_support.h"
#include "reference_lookup.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using namespace tovaline;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setFatalReporter(&fuzz::throwReport);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t needleLength = std::min<std::size_t>(input[0] & 0x0F, size - 1);
    const std::size_t toLength =
        std::min<std::size_t>(static_cast<unsigned char>(input[0]) >> 4, size - 1 - needleLength);
    const std::string_view needle = input.substr(1, needleLength);
    const std::string_view to = input.substr(1 + needleLength, toLength);
    const std::string_view text = input.substr(1 + needleLength + toLength);

    if (gbk::find(text, needle, gbk::Case::Exact) != reference::find(text, needle, false))
        fuzz::mismatch("find");
    if (gbk::find(text, needle, gbk::Case::Ignore) != reference::find(text, needle, true))
        fuzz::mismatch("find ignoring case");
    // The needle repeated past 256 bytes, in the text and around a copy of itself: the search
    // for long needles from its first window on.
    if (!needle.empty()) {
        std::string longNeedle;
        while (longNeedle.size() <= 256)
            longNeedle += needle;
        const std::string longText = std::string(text) + longNeedle + std::string(text);
        for (const bool ignoreCase : {false, true})
            if (gbk::find(longText, longNeedle,
                          ignoreCase ? gbk::Case::Ignore : gbk::Case::Exact) !=
                reference::find(longText, longNeedle, ignoreCase))
                fuzz::mismatch("find with a long needle");
    }
    const auto pieces = gbk::split(text, needle);
    const auto plainPieces = reference::split(text, needle);
    if (!std::equal(pieces.begin(), pieces.end(), plainPieces.begin(), plainPieces.end()))
        fuzz::mismatch("split");
    if (gbk::replaceAll(text, needle, to) != reference::replaceAll(text, needle, to))
        fuzz::mismatch("replaceAll");
    const std::int32_t value = gbk::toInteger(text);
    if (gbk::toInteger(gbk::fromInteger(value)) != value)
        fuzz::mismatch("integer round trip");
    if (gbk::concat({needle, to, text}).size() != size - 1)
        fuzz::mismatch("concat");
    return 0;
}
