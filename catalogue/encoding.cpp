#include "catalogue/encoding.h"

#ifdef _WIN32
#include <windows.h>

#include <algorithm>
#else
#include <cerrno>
#include <iconv.h>
#endif

namespace tovaline {

#ifdef _WIN32

// Windows' own converter for code page 936. Two of its habits differ from GBK as the tool uses
// it elsewhere (iconv's): it maps the user-defined areas of GBK to the Private Use Area, and it
// decodes an invalid pair in its own way. So a character in the Private Use Area counts as one
// GBK cannot encode, and an undecodable text is taken apart character by character, each bad
// byte giving U+FFFD, so every platform shows the same text.
namespace {

constexpr UINT kGbkCodePage = 936;
constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD in UTF-8

bool isPrivateUse(wchar_t c) {
    return c >= 0xE000 && c <= 0xF8FF;
}

bool holdsPrivateUse(std::wstring_view wide) {
    return std::any_of(wide.begin(), wide.end(), isPrivateUse);
}

// Bytes in `codePage` -> UTF-16; nullopt where a byte sequence is invalid (with the default
// flags; without MB_ERR_INVALID_CHARS an invalid sequence becomes U+FFFD).
std::optional<std::wstring> toWide(UINT codePage, std::string_view bytes,
                                   DWORD flags = MB_ERR_INVALID_CHARS) {
    if (bytes.empty())
        return std::wstring();
    const int size = static_cast<int>(bytes.size());
    const int length = MultiByteToWideChar(codePage, flags, bytes.data(), size, nullptr, 0);
    if (length <= 0)
        return std::nullopt;
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(codePage, flags, bytes.data(), size, wide.data(), length);
    return wide;
}

} // namespace

std::wstring utf8ToWide(std::string_view utf8) {
    return toWide(CP_UTF8, utf8, 0).value_or(std::wstring());
}

std::string wideToUtf8(std::wstring_view wide) {
    if (wide.empty())
        return std::string();
    const int size = static_cast<int>(wide.size());
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    if (length > 0)
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), length, nullptr, nullptr);
    return utf8;
}

std::optional<std::string> utf8ToGbk(std::string_view utf8) {
    const std::optional<std::wstring> wide = toWide(CP_UTF8, utf8);
    if (!wide)
        return std::nullopt;
    if (wide->empty())
        return std::string();
    if (holdsPrivateUse(*wide))
        return std::nullopt;
    const int size = static_cast<int>(wide->size());
    BOOL usedDefault = FALSE;
    const int length = WideCharToMultiByte(kGbkCodePage, WC_NO_BEST_FIT_CHARS, wide->data(), size,
                                           nullptr, 0, nullptr, &usedDefault);
    if (length <= 0 || usedDefault)
        return std::nullopt;
    std::string gbk(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(kGbkCodePage, WC_NO_BEST_FIT_CHARS, wide->data(), size, gbk.data(), length,
                        nullptr, &usedDefault);
    if (usedDefault)
        return std::nullopt;
    return gbk;
}

std::string gbkToUtf8(std::string_view gbk) {
    if (const auto wide = toWide(kGbkCodePage, gbk); wide && !holdsPrivateUse(*wide))
        return wideToUtf8(*wide);
    std::string out;
    for (std::size_t i = 0; i < gbk.size();) {
        const unsigned char byte = static_cast<unsigned char>(gbk[i]);
        if (byte < 0x80) {
            out += static_cast<char>(byte);
            ++i;
            continue;
        }
        // A lead byte with its trail byte, or 0x80 alone; on failure only the first byte goes.
        const std::size_t length = byte > 0x80 && i + 1 < gbk.size() ? 2 : 1;
        const auto wide = toWide(kGbkCodePage, gbk.substr(i, length));
        if (wide && wide->size() == 1 && !isPrivateUse((*wide)[0])) {
            out += wideToUtf8(*wide);
            i += length;
        } else {
            out += kReplacement;
            ++i;
        }
    }
    return out;
}

#else

namespace {

constexpr char kGbk[] = "GBK";
constexpr char kUtf8[] = "UTF-8";
constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD in UTF-8

class Converter {
  public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (ok())
            iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts as much as it can; returns false at the first byte it cannot take, with
    // `in` pointing at that byte (EILSEQ: invalid or unencodable, EINVAL: cut short).
    bool run(std::string_view& in, std::string& out) {
        char* src = const_cast<char*>(in.data());
        std::size_t srcLeft = in.size();
        bool done = true;
        while (srcLeft > 0) {
            const std::size_t used = out.size();
            out.resize(used + srcLeft * 2 + 16);
            char* dst = out.data() + used;
            std::size_t dstLeft = out.size() - used;
            const std::size_t result = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            out.resize(out.size() - dstLeft);
            if (result != static_cast<std::size_t>(-1))
                break;
            if (errno != E2BIG) {
                done = false;
                break;
            }
        }
        in = std::string_view(src, srcLeft);
        iconv(cd_, nullptr, nullptr, nullptr, nullptr); // back to the initial state
        return done;
    }

  private:
    iconv_t cd_;
};

} // namespace

std::optional<std::string> utf8ToGbk(std::string_view utf8) {
    Converter converter(kGbk, kUtf8);
    std::string out;
    if (!converter.ok() || !converter.run(utf8, out))
        return std::nullopt;
    return out;
}

std::string gbkToUtf8(std::string_view gbk) {
    Converter converter(kUtf8, kGbk);
    std::string out;
    if (!converter.ok()) {
        // Without the GBK converter, ASCII still reads right and nothing else is guessed.
        for (char byte : gbk)
            out +=
                static_cast<unsigned char>(byte) < 0x80 ? std::string_view(&byte, 1) : kReplacement;
        return out;
    }
    while (!converter.run(gbk, out)) {
        out += kReplacement;
        gbk.remove_prefix(1);
    }
    return out;
}

#endif

std::string displayText(std::string_view gbk) {
    const std::string utf8 = gbkToUtf8(gbk);
    std::string shown;
    shown.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if (utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') {
            shown += '\n';
            ++i;
        } else if (utf8[i] != '\n' && utf8[i] != '\r') {
            shown += utf8[i];
        }
    }
    return shown;
}

} // namespace tovaline
