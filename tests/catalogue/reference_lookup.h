#pragma once

// A plain, slow model of the lookup, written step by step from its rules: walk every text one
// character at a time, split the whole catalogue into its elements, search them in order. The
// library finds the same element without splitting and with a string searcher; the differential
// tests and the fuzzers hold the two against each other.

#include "catalogue/lookup.h"

#include <string>
#include <string_view>
#include <vector>

namespace tovaline::reference {

std::vector<std::string> split(std::string_view text, std::string_view delimiter);
long long find(std::string_view haystack, std::string_view needle, bool ignoreCase);
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to);

// Same effects as tovaline::lookup; formats with tovaline::formatRecord.
std::vector<Effect> lookup(std::string_view search, std::string_view catalogue);

} // namespace tovaline::reference
