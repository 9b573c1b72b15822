#include "catalogue/encoding.h"

#include <cerrno>
#include <iconv.h>

namespace tovaline {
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
