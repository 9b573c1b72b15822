# Turns one picture file into a C++ source that defines an accessor returning its bytes.
# Run at build time: cmake -DINPUT=<file> -DOUTPUT=<cpp> -DFUNCTION=<name> -P embed.cmake
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
if(size EQUAL 0)
  message(FATAL_ERROR "${INPUT} is empty")
endif()
# 24 bytes per line keeps the generated file readable in an editor.
string(REPEAT "[0-9a-f]" 48 line_pattern)
string(REGEX REPLACE "(${line_pattern})" "\\1\n" hex "${hex}")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
get_filename_component(name "${INPUT}" NAME)
file(WRITE "${OUTPUT}.tmp" "// Generated from ${name} by embed.cmake; do not edit.
// Declared in assets/pictures.h; only <span> is included here to keep these files cheap.
#include <span>

namespace tovaline::pictures {
std::span<const unsigned char> ${FUNCTION}();

namespace {
const unsigned char bytes[${size}] = {
${bytes}
};
} // namespace

std::span<const unsigned char> ${FUNCTION}() { return bytes; }

} // namespace tovaline::pictures
")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
