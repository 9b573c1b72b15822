// Full lookups beside the floor any lookup has to pay: one memmem scan of the whole catalogue for
// the text. The goal is every lookup within 4x its scan.
//
// On the built-in catalogue: an early hit, a late hit, a miss, a hit found only ignoring case.
// On 1 MiB synthetic catalogues: texts of 100 000 letters that no element holds, in a case the
// catalogue does not use, so both the exact and the case-ignoring pass run to the end. Their scan
// looks for the text in the catalogue's case, the bytes the case-ignoring pass has to match.
// "aaaa…" against "AAAA…AB" is the text that made the old case-ignoring pass compare the whole
// text at every position (about a minute); the repeated built-in catalogue is real text.

#include "catalogue/catalogue.h"
#include "catalogue/lookup.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr std::size_t kLarge = 1 << 20;
constexpr std::size_t kLongText = 100000;

void scan(benchmark::State& state, std::string_view catalogue, std::string_view text) {
    for (auto _ : state) {
        const void* hit = memmem(catalogue.data(), catalogue.size(), text.data(), text.size());
        benchmark::DoNotOptimize(hit);
    }
}

void lookup(benchmark::State& state, std::string_view catalogue, std::string_view text) {
    for (auto _ : state) {
        auto effects = tovaline::lookup(text, catalogue);
        benchmark::DoNotOptimize(effects.data());
    }
}

void BM_MemmemBaseline(benchmark::State& state) {
    scan(state, tovaline::builtInCatalogue(), "2099999");
}
BENCHMARK(BM_MemmemBaseline);

void BM_Lookup(benchmark::State& state, const char* search) {
    lookup(state, tovaline::builtInCatalogue(), search);
}
BENCHMARK_CAPTURE(BM_Lookup, EarlyHit_2012051, "2012051");
BENCHMARK_CAPTURE(BM_Lookup, LateHit_2016070, "2016070");
BENCHMARK_CAPTURE(BM_Lookup, Miss_2099999, "2099999");
BENCHMARK_CAPTURE(BM_Lookup, CaseOnlyHit_note, "note");

std::string repeated(std::string_view piece, std::size_t size) {
    std::string out;
    while (out.size() < size)
        out += piece;
    return out;
}

const std::string& lettersCatalogue() {
    static const std::string catalogue(kLarge, 'a');
    return catalogue;
}
std::string lettersText(char a, char b) {
    return std::string(kLongText - 1, a) + b;
}

const std::string& repeatedCatalogue() {
    static const std::string catalogue = repeated(tovaline::builtInCatalogue(), kLarge);
    return catalogue;
}

void BM_MemmemLongMiss_Letters(benchmark::State& state) {
    scan(state, lettersCatalogue(), lettersText('a', 'b'));
}
void BM_LookupLongCaseOnlyMiss_Letters(benchmark::State& state) {
    lookup(state, lettersCatalogue(), lettersText('A', 'B'));
}
void BM_MemmemLongMiss_RepeatedCatalogue(benchmark::State& state) {
    scan(state, repeatedCatalogue(), repeated("note", kLongText));
}
void BM_LookupLongCaseOnlyMiss_RepeatedCatalogue(benchmark::State& state) {
    lookup(state, repeatedCatalogue(), repeated("NOTE", kLongText));
}
BENCHMARK(BM_MemmemLongMiss_Letters)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LookupLongCaseOnlyMiss_Letters)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemmemLongMiss_RepeatedCatalogue)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LookupLongCaseOnlyMiss_RepeatedCatalogue)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
