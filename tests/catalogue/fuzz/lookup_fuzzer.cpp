// libFuzzer target: the lookup over arbitrary search texts and catalogues. Every input must
// give effects or the code-1 report of a record with too few fields, and the same outcome as
// the plain split-and-search model.
//
// Input: the first byte's low four bits give the search text's length; its high bit picks the
// built-in catalogue instead of the rest of the input.

#include "catalogue/catalogue.h"
#include "catalogue/lookup.h"
#include "catalogue/runtime_error.h"
#include "catalogue/texts.h"
#include "fuzz_support.h"
#include "reference_lookup.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace tovaline;

namespace {

struct Outcome {
    std::vector<Effect> effects;
    int report = -1;
    std::string reportText;
};

template <typename F> Outcome outcomeOf(F&& f) {
    Outcome o;
    try {
        o.effects = f();
    } catch (const fuzz::Report& r) {
        o.report = r.code;
        o.reportText = r.text;
    }
    return o;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setFatalReporter(&fuzz::throwReport);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t searchLength = std::min<std::size_t>(input[0] & 0x0F, size - 1);
    const std::string_view search = input.substr(1, searchLength);
    const std::string_view catalogue =
        (input[0] & 0x80) ? builtInCatalogue() : input.substr(1 + searchLength);

    const Outcome fast = outcomeOf([&] { return lookup(search, catalogue); });
    const Outcome plain = outcomeOf([&] { return reference::lookup(search, catalogue); });

    if (fast.report != -1 &&
        (fast.report != 1 || fast.reportText != runtimeErrorText(1, text::kIndexTooLargeMessage)))
        fuzz::mismatch("a report other than the field check");
    if (fast.report != plain.report)
        fuzz::mismatch("report differs from the plain model");
    if (!(fast.effects == plain.effects))
        fuzz::mismatch("effects differ from the plain model");
    if (fast.report == -1 && fast.effects.empty())
        fuzz::mismatch("no effects");
    return 0;
}
