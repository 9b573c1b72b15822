/*
 * Writes a QImage as a PNG or a baseline JPEG through libpng and libjpeg. Both writers first open
 * the destination through File. They then flatten the image with packedRows into tightly packed
 * 8-bit rows in R, G, B(, A) order and hand those rows to the library. The library structures are
 * destroyed before File goes out of scope, so the stream is closed only after the library is done
 * with it.
 */
#include "image_files.h"

#include <QFile>
#include <QImage>

#include <cstdio>
#include <jpeglib.h>
#include <png.h>
#include <vector>

namespace tovaline::art {

namespace {

// Owns a stdio stream opened for binary writing; the destructor closes it on every return path,
// and f stays null if the open failed.
struct File {
    explicit File(const QString& path) : f(std::fopen(QFile::encodeName(path).constData(), "wb")) {}
    ~File() {
        if (f)
            std::fclose(f);
    }
    // Copying is deleted so that two objects never close the same stream.
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    std::FILE* f;
};

// Rows of 8-bit RGB or RGBA bytes, independent of the host's byte order.
std::vector<unsigned char> packedRows(const QImage& source, bool withAlpha) {
    // Converting to ARGB32 makes every pixel one QRgb word, so qRed and the other channel getters
    // work whatever the source format; an RGB32 source reads as alpha 255.
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const int channels = withAlpha ? 4 : 3;
    // One byte per channel with no row padding: a 299 x 373 picture without alpha takes 299 * 373
    // * 3 = 334,581 bytes.
    std::vector<unsigned char> bytes(std::size_t(image.width()) * image.height() * channels);
    unsigned char* out = bytes.data();
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            *out++ = qRed(line[x]);
            *out++ = qGreen(line[x]);
            *out++ = qBlue(line[x]);
            if (withAlpha)
                *out++ = qAlpha(line[x]);
        }
    }
    return bytes;
}

} // namespace

bool writePng(const QString& path, const QImage& image, bool withAlpha) {
    File file(path);
    if (!file.f)
        return false;
    std::vector<unsigned char> bytes = packedRows(image, withAlpha);
    std::vector<png_bytep> rows(image.height());
    const std::size_t stride = std::size_t(image.width()) * (withAlpha ? 4 : 3);
    for (int y = 0; y < image.height(); ++y)
        rows[y] = bytes.data() + y * stride;

    // No error callbacks are given, so a libpng error longjmps to the buffer that setjmp fills
    // below.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // When a later libpng call fails, control comes back here with a nonzero value, and both
    // structures are freed before returning false.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file.f);
    png_set_compression_level(png, 9);
    // Eight bits and the colour type are chosen by the same flag that sized the rows in
    // packedRows, so libpng's row length equals stride.
    png_set_IHDR(png, info, image.width(), image.height(), 8,
                 withAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool writeJpeg(const QString& path, const QImage& image, int quality, int dotsPerInch) {
    File file(path);
    if (!file.f)
        return false;
    std::vector<unsigned char> bytes = packedRows(image, false);

    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err); // the tool may print and exit on a libjpeg error
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file.f);
    cinfo.image_width = image.width();
    cinfo.image_height = image.height();
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    cinfo.optimize_coding = TRUE; // still a baseline (sequential Huffman) file
    cinfo.write_JFIF_header = TRUE;
    cinfo.density_unit = 1; // dots per inch
    cinfo.X_density = dotsPerInch;
    cinfo.Y_density = dotsPerInch;
    // Full-resolution chroma: the pictures are drawings with thin red and blue lines and text,
    // which 4:2:0 subsampling smears.
    for (int c = 0; c < cinfo.num_components; ++c) {
        // One sample per pixel for every component, which turns off chroma subsampling.
        cinfo.comp_info[c].h_samp_factor = 1;
        cinfo.comp_info[c].v_samp_factor = 1;
    }
    jpeg_start_compress(&cinfo, TRUE);
    const std::size_t stride = std::size_t(image.width()) * 3;
    // jpeg_write_scanlines advances next_scanline, so each pass hands over the next packed row of
    // width * 3 bytes.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = bytes.data() + cinfo.next_scanline * stride;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

} // namespace tovaline::art
