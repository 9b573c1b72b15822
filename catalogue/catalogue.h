#pragma once

#include <string_view>

namespace tovaline {

// The built-in model catalogue: 5504 bytes of GBK text, exactly as shipped.
std::string_view builtInCatalogue();

} // namespace tovaline
