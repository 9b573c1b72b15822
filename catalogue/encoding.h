#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tovaline {

// GBK <-> UTF-8 (code page 936): through iconv, on Windows through the system's own converter.
// Returns nullopt when `utf8` is malformed or holds a character GBK cannot encode.
std::optional<std::string> utf8ToGbk(std::string_view utf8);
// Undecodable bytes (a lone lead byte, an invalid pair) become U+FFFD.
std::string gbkToUtf8(std::string_view gbk);

// How the program shows a GBK text: CR LF breaks the line ("\n"), a lone LF or a lone CR is
// shown as nothing (as a Windows edit box shows them). UTF-8 result. Used by the result box and
// by tovaline-lookup alike.
std::string displayText(std::string_view gbk);

#ifdef _WIN32
// UTF-8 <-> UTF-16 for the Windows API (arguments, file names, the console). A malformed
// sequence becomes U+FFFD.
std::wstring utf8ToWide(std::string_view utf8);
std::string wideToUtf8(std::wstring_view wide);
#endif

} // namespace tovaline
