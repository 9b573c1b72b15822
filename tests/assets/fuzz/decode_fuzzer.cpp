// libFuzzer target for the picture decoders: the first byte picks PNG or JPEG and an expected
// size (or none), the rest is the file. Any input must end in a null or a well-formed image,
// never in a crash, a hang or a sanitizer report.
#include "assets/pictures.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const std::span<const unsigned char> bytes(data + 1, size - 1);
    const QSize expected = (data[0] & 2) ? QSize(23, 24) : QSize();
    const QImage image = (data[0] & 1) ? tovaline::pictures::decodeJpeg(bytes, expected)
                                       : tovaline::pictures::decodePng(bytes, expected);
    if (!image.isNull()) {
        if (image.width() > tovaline::pictures::maxDecodedSide ||
            image.height() > tovaline::pictures::maxDecodedSide)
            __builtin_trap();
        if (expected.isValid() && image.size() != expected)
            __builtin_trap();
    }
    return 0;
}
