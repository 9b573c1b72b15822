#include "assets/pictures.h"

#include <csetjmp>
#include <cstring>
#include <png.h>
#include <vector>

namespace tovaline::pictures {

namespace {

// libpng reports errors by calling the error function, which must not return. It jumps back
// into whichever read step is running. Those steps own nothing with a destructor: every C++
// object lives in decodePng's frame, outside the jumps.
struct PngReader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::jmp_buf jump{};
    const unsigned char* data = nullptr;
    std::size_t size = 0;
    std::size_t offset = 0;

    ~PngReader() { png_destroy_read_struct(&png, &info, nullptr); }
};

[[noreturn]] void onError(png_structp png, png_const_charp) {
    auto* reader = static_cast<PngReader*>(png_get_error_ptr(png));
    std::longjmp(reader->jump, 1);
}

void onWarning(png_structp, png_const_charp) {} // decoding goes on; nothing is printed

void readBytes(png_structp png, png_bytep out, png_size_t count) {
    auto* reader = static_cast<PngReader*>(png_get_io_ptr(png));
    if (count > reader->size - reader->offset)
        png_error(png, "truncated");
    std::memcpy(out, reader->data + reader->offset, count);
    reader->offset += count;
}

struct Header {
    png_uint_32 width = 0, height = 0;
    bool alpha = false;
};

// Reads the chunks before the image data and sets up the conversion to 8-bit RGB or RGBA.
bool readHeader(PngReader& r, Header& header) {
    if (setjmp(r.jump))
        return false;
    png_set_user_limits(r.png, maxDecodedSide, maxDecodedSide);
    png_set_chunk_malloc_max(r.png, 8 * 1024 * 1024);
    png_read_info(r.png, r.info);

    int depth = 0, colourType = 0;
    png_get_IHDR(r.png, r.info, &header.width, &header.height, &depth, &colourType, nullptr,
                 nullptr, nullptr);
    header.alpha =
        (colourType & PNG_COLOR_MASK_ALPHA) || png_get_valid(r.png, r.info, PNG_INFO_tRNS);
    if (colourType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(r.png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(r.png);
    if (depth < 8)
        png_set_packing(r.png);
    if (png_get_valid(r.png, r.info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(r.png);
    if (depth == 16)
        png_set_strip_16(r.png);
    png_set_interlace_handling(r.png);
    png_read_update_info(r.png, r.info);
    return png_get_rowbytes(r.png, r.info) == header.width * (header.alpha ? 4u : 3u);
}

// Reads all rows and the chunks after them, so a file cut short anywhere is refused.
bool readRows(PngReader& r, png_bytepp rows) {
    if (setjmp(r.jump))
        return false;
    png_read_image(r.png, rows);
    png_read_end(r.png, nullptr);
    return true;
}

} // namespace

QImage decodePng(std::span<const unsigned char> bytes, QSize expected) {
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0)
        return {};
    PngReader r;
    r.data = bytes.data();
    r.size = bytes.size();
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, onError, onWarning);
    if (!r.png)
        return {};
    r.info = png_create_info_struct(r.png);
    if (!r.info)
        return {};
    png_set_read_fn(r.png, &r, readBytes);

    Header header;
    if (!readHeader(r, header))
        return {};
    const int width = int(header.width), height = int(header.height);
    if (width < 1 || height < 1 || width > maxDecodedSide || height > maxDecodedSide)
        return {};
    if (expected.isValid() && expected != QSize(width, height))
        return {};

    const std::size_t channels = header.alpha ? 4 : 3;
    std::vector<png_byte> pixels(std::size_t(width) * height * channels);
    std::vector<png_bytep> rows(height);
    for (int y = 0; y < height; ++y)
        rows[y] = pixels.data() + std::size_t(y) * width * channels;
    if (!readRows(r, rows.data()))
        return {};

    QImage image(width, height, header.alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull())
        return {};
    for (int y = 0; y < height; ++y) {
        const png_byte* in = rows[y];
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x, in += channels)
            out[x] = qRgba(in[0], in[1], in[2], header.alpha ? in[3] : 255);
    }
    return image;
}

} // namespace tovaline::pictures
