#include "assets/pictures.h"

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <vector>

namespace tovaline::pictures {

namespace {

// libjpeg's default error handler prints and calls exit(). Ours jumps back into the running
// read step instead, and counts warnings (corrupt data, a file cut short) without printing.
struct ErrorManager {
    jpeg_error_mgr base{};
    std::jmp_buf jump{};
};

[[noreturn]] void onError(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

void onMessage(j_common_ptr cinfo, int level) {
    if (level < 0)
        ++cinfo->err->num_warnings;
}

void onOutput(j_common_ptr) {}

// A progressive file can hold any number of scans over the same pixels; a few hundred is far
// more than any encoder writes, and refusing more keeps a crafted file from running for minutes.
constexpr int maxScans = 500;

void onProgress(j_common_ptr cinfo) {
    if (cinfo->is_decompressor) {
        auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
        if (d->input_scan_number > maxScans)
            onError(cinfo);
    }
}

struct JpegReader {
    jpeg_decompress_struct cinfo{};
    ErrorManager err;
    jpeg_progress_mgr progress{};
    bool created = false;

    ~JpegReader() {
        if (created)
            jpeg_destroy_decompress(&cinfo);
    }
};

// Like the PNG reader: the steps that may jump own nothing with a destructor.
bool start(JpegReader& r, const unsigned char* data, std::size_t size) {
    if (setjmp(r.err.jump))
        return false;
    r.created = true; // destroying a half-created object is safe: it checks what exists
    jpeg_create_decompress(&r.cinfo);
    r.cinfo.progress = &r.progress;
    r.cinfo.mem->max_memory_to_use = 256L * 1024 * 1024;
    jpeg_mem_src(&r.cinfo, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&r.cinfo, TRUE) != JPEG_HEADER_OK)
        return false;
    if (r.cinfo.image_width < 1 || r.cinfo.image_height < 1 ||
        r.cinfo.image_width > unsigned(maxDecodedSide) ||
        r.cinfo.image_height > unsigned(maxDecodedSide))
        return false;
    r.cinfo.out_color_space = JCS_RGB;
    return true;
}

bool readRows(JpegReader& r, unsigned char* pixels, std::size_t stride) {
    if (setjmp(r.err.jump))
        return false;
    jpeg_start_decompress(&r.cinfo);
    if (r.cinfo.output_components != 3)
        return false;
    while (r.cinfo.output_scanline < r.cinfo.output_height) {
        JSAMPROW row = pixels + r.cinfo.output_scanline * stride;
        if (jpeg_read_scanlines(&r.cinfo, &row, 1) != 1)
            return false;
    }
    jpeg_finish_decompress(&r.cinfo);
    return r.err.base.num_warnings == 0;
}

} // namespace

QImage decodeJpeg(std::span<const unsigned char> bytes, QSize expected) {
    if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8)
        return {};
    JpegReader r;
    r.cinfo.err = jpeg_std_error(&r.err.base);
    r.err.base.error_exit = onError;
    r.err.base.emit_message = onMessage;
    r.err.base.output_message = onOutput;
    r.progress.progress_monitor = onProgress;
    if (!start(r, bytes.data(), bytes.size()))
        return {};
    const int width = int(r.cinfo.image_width), height = int(r.cinfo.image_height);
    if (expected.isValid() && expected != QSize(width, height))
        return {};

    const std::size_t stride = std::size_t(width) * 3;
    std::vector<unsigned char> pixels(stride * height);
    if (!readRows(r, pixels.data(), stride))
        return {};

    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    for (int y = 0; y < height; ++y) {
        const unsigned char* in = pixels.data() + y * stride;
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x, in += 3)
            out[x] = qRgb(in[0], in[1], in[2]);
    }
    return image;
}

} // namespace tovaline::pictures
