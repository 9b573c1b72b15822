// Full lookups on the built-in catalogue (an early hit, a late hit, a miss, a hit found only
// ignoring case) beside the floor any lookup has to pay: one memmem scan of the whole catalogue
// for the missing code. The goal is the slowest lookup within 4x that scan.

#include "catalogue/catalogue.h"
#include "catalogue/lookup.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string_view>

namespace {

void BM_MemmemBaseline(benchmark::State& state) {
    const std::string_view catalogue = tovaline::builtInCatalogue();
    for (auto _ : state) {
        const void* hit = memmem(catalogue.data(), catalogue.size(), "2099999", 7);
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_MemmemBaseline);

void BM_Lookup(benchmark::State& state, const char* search) {
    const std::string_view catalogue = tovaline::builtInCatalogue();
    for (auto _ : state) {
        auto effects = tovaline::lookup(search, catalogue);
        benchmark::DoNotOptimize(effects.data());
    }
}
BENCHMARK_CAPTURE(BM_Lookup, EarlyHit_2012051, "2012051");
BENCHMARK_CAPTURE(BM_Lookup, LateHit_2016070, "2016070");
BENCHMARK_CAPTURE(BM_Lookup, Miss_2099999, "2099999");
BENCHMARK_CAPTURE(BM_Lookup, CaseOnlyHit_note, "note");

} // namespace

BENCHMARK_MAIN();
