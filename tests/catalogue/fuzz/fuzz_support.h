#pragma once

#include "catalogue/runtime_error.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace tovaline::fuzz {

// The run-time error report is an allowed outcome of any input; the fuzzers turn it into an
// exception so the input can be judged, and fail loudly on anything else.
struct Report {
    int code;
    std::string text;
};

[[noreturn]] inline void throwReport(int code, const std::string& text) {
    throw Report{code, text};
}

[[noreturn]] inline void mismatch(const char* what) {
    std::fprintf(stderr, "fuzz: %s\n", what);
    std::abort();
}

} // namespace tovaline::fuzz
