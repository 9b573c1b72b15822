/*
 * Checks the PNG and JPEG decoders against malformed input and against valid files the bundled
 * pictures do not cover. Each broken case starts from a bundled picture and is cut, bit-flipped or
 * rewritten at offsets found by walking PNG chunks or scanning for JPEG markers, and every such
 * case must decode to a null image. Valid inputs are produced by Qt's own image writers, and the
 * decoded format and pixels are compared with the source. An expected size, when given, must equal
 * the file's own size or decoding fails.
 */
#include "assets/pictures.h"

#include <QBuffer>
#include <QImageWriter>
#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <zlib.h>

namespace pic = tovaline::pictures;

namespace {

using Bytes = std::vector<unsigned char>;

Bytes toBytes(std::span<const unsigned char> s) {
    return {s.begin(), s.end()};
}

// Inputs come from Qt's encoder, not from the code under test; a failed write fails the test with
// the writer's own error text.
Bytes encodeWithQt(const QImage& image, const char* format) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
    return {data.begin(), data.end()};
}

// Rewrites a 32-bit big-endian field and fixes the chunk's CRC, so only the value is wrong.
void setPngIhdrSize(Bytes& png, unsigned width, unsigned height) {
    // Most significant byte first: 300 is written as 0, 0, 1, 44.
    auto put = [&](std::size_t at, unsigned v) {
        for (int i = 0; i < 4; ++i)
            png[at + i] = (v >> (24 - 8 * i)) & 0xFF;
    };
    // Width sits at offset 16 and height at 20, after 8 signature bytes and the chunk's 4 length
    // and 4 type bytes.
    put(16, width);
    put(20, height);
    // The CRC covers 17 bytes from offset 12 (the 4 type bytes plus 13 data bytes) and is stored
    // right after them at 12 + 17 = 29.
    put(29, unsigned(crc32(0, png.data() + 12, 17))); // CRC over "IHDR" and its 13 bytes
}

std::size_t findChunk(const Bytes& png, const char* type) {
    // Each chunk is 4 length, 4 type, its data and 4 CRC bytes, hence the step of 12 plus the
    // length; 0 means not found, since the first chunk already starts at 8.
    for (std::size_t i = 8; i + 8 <= png.size();) {
        const std::size_t length =
            (png[i] << 24) | (png[i + 1] << 16) | (png[i + 2] << 8) | png[i + 3];
        if (std::equal(type, type + 4, png.begin() + i + 4))
            return i;
        i += 12 + length;
    }
    return 0;
}

// Scans from offset 2, past the start-of-image marker, for 0xFF followed by the marker code; 0
// means not found.
std::size_t findMarker(const Bytes& jpeg, unsigned char marker) {
    for (std::size_t i = 2; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == marker)
            return i;
    return 0;
}

// ---- PNG ---------------------------------------------------------------------------------

struct BrokenCase {
    std::string name;
    Bytes bytes;
    QSize expected;
};

std::ostream& operator<<(std::ostream& os, const BrokenCase& c) {
    return os << c.name;
}

// Every case is derived from the bundled magnifier picture, so each differs from a decodable file
// in one way only.
std::vector<BrokenCase> brokenPngs() {
    const Bytes good = toBytes(pic::magnifierLightPng());
    const std::size_t idat = findChunk(good, "IDAT");
    const std::size_t iend = findChunk(good, "IEND");
    std::vector<BrokenCase> cases;
    auto add = [&](std::string name, Bytes b, QSize expected = {}) {
        cases.push_back({std::move(name), std::move(b), expected});
    };
    auto cut = [&](std::size_t n) { return Bytes(good.begin(), good.begin() + n); };
    add("empty", {});
    add("signatureOnly", cut(8));
    add("cutInsideHeader", cut(20));
    // 33 bytes end exactly after the header chunk: 8 signature bytes plus 4 + 4 + 13 + 4 for IHDR.
    add("cutAfterHeader", cut(33));
    // Cuts 10 bytes into the compressed data, past the chunk's 8-byte length and type.
    add("cutInsideImageData", cut(idat + 8 + 10));
    add("cutBeforeEnd", cut(iend));
    add("cutLastByte", cut(good.size() - 1));
    Bytes magic = good;
    magic[1] = 'Q';
    add("wrongMagic", magic);
    Bytes header = good;
    // Offset 18 lies inside the width field at 16 to 19, so the stored CRC no longer matches.
    header[18] ^= 0x01; // width changed, CRC not
    add("headerCrcMismatch", header);
    Bytes data = good;
    // Flips bits in the compressed data and leaves the chunk's CRC stale, so a CRC check alone can
    // reject it.
    data[idat + 8 + 4] ^= 0x55;
    add("imageDataCorrupted", data);
    Bytes zlibData = good;
    zlibData[idat + 8 + 4] ^= 0x55;
    // Same flip, but the CRC is recomputed over type and data and written after the data, so only
    // decompression or the decoded data can reveal the damage.
    const std::size_t length =
        (good[idat] << 24) | (good[idat + 1] << 16) | (good[idat + 2] << 8) | good[idat + 3];
    const unsigned crc = unsigned(crc32(0, zlibData.data() + idat + 4, unsigned(4 + length)));
    for (int i = 0; i < 4; ++i)
        zlibData[idat + 8 + length + i] = (crc >> (24 - 8 * i)) & 0xFF;
    add("imageDataCorruptedWithValidCrc", zlibData);
    Bytes zeroWidth = good;
    setPngIhdrSize(zeroWidth, 0, 24);
    add("zeroWidth", zeroWidth);
    Bytes huge = good;
    setPngIhdrSize(huge, 30000, 30000); // would need 3.6 GB
    add("hugeDimensions", huge);
    Bytes justOver = good;
    // One pixel past the decoder's side limit must be refused although the image is tiny in area.
    setPngIhdrSize(justOver, pic::maxDecodedSide + 1, 1);
    add("widerThanLimit", justOver);
    // The test below accepts this picture at 23 by 24, so asking for 24 by 24 must fail.
    add("wrongExpectedSize", good, QSize(24, 24));
    add("jpegGivenToPngDecoder", toBytes(pic::stickerPhotosJpeg()));
    add("noise", Bytes(200, 0xA5));
    return cases;
}

class BrokenPng : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenPng, YieldsNullImage) {
    EXPECT_TRUE(pic::decodePng(GetParam().bytes, GetParam().expected).isNull());
}

INSTANTIATE_TEST_SUITE_P(All, BrokenPng, ::testing::ValuesIn(brokenPngs()),
                         [](const auto& test) { return test.param.name; });

TEST(DecodePng, ExpectedSizeAcceptsTheRightSize) {
    EXPECT_FALSE(pic::decodePng(pic::magnifierLightPng(), QSize(23, 24)).isNull());
    EXPECT_FALSE(pic::decodePng(pic::magnifierLightPng()).isNull());
}

// Colour types other than our own pictures': palette with a transparent entry, grey, 16 bits.
TEST(DecodePng, OtherColourTypesGiveTheRightPixels) {
    // Pixel (0, 0) uses the fully transparent palette entry and every other pixel the opaque red
    // one; the transparency must survive as ARGB32.
    QImage indexed(4, 2, QImage::Format_Indexed8);
    indexed.setColorTable({qRgba(0, 0, 0, 0), qRgba(200, 10, 20, 255)});
    indexed.fill(1);
    indexed.setPixel(0, 0, 0);
    const QImage fromPalette = pic::decodePng(encodeWithQt(indexed, "png"));
    ASSERT_EQ(fromPalette.format(), QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(fromPalette.pixel(0, 0)), 0);
    EXPECT_EQ(fromPalette.pixel(3, 1), qRgba(200, 10, 20, 255));

    // Grey has no alpha, so the decoder must choose RGB32 and repeat the grey level in all three
    // channels.
    QImage grey(3, 3, QImage::Format_Grayscale8);
    grey.fill(77);
    const QImage fromGrey = pic::decodePng(encodeWithQt(grey, "png"));
    ASSERT_EQ(fromGrey.format(), QImage::Format_RGB32);
    EXPECT_EQ(fromGrey.pixel(1, 1), qRgb(77, 77, 77));

    QImage deep(2, 2, QImage::Format_RGBA64);
    // 16-bit channels must be narrowed to 8 bits: 0x8080 becomes 128.
    deep.fill(QColor::fromRgba64(0xFFFF, 0x8080, 0x0000, 0xFFFF));
    const QImage fromDeep = pic::decodePng(encodeWithQt(deep, "png"));
    ASSERT_FALSE(fromDeep.isNull());
    EXPECT_EQ(fromDeep.pixel(1, 1), qRgba(255, 128, 0, 255));
}

// A 9 x 7 RGB gradient saved Adam7-interlaced (by ImageMagick): pixel (x, y) is
// (25x, 30y, 100). Our own pictures are not interlaced, so this is the only check of that path.
const unsigned char interlacedGradient[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x09, 0x00, 0x00, 0x00, 0x07, 0x08, 0x02, 0x00, 0x00, 0x01, 0x22, 0xfe, 0xc0,
    0xa1, 0x00, 0x00, 0x00, 0x45, 0x49, 0x44, 0x41, 0x54, 0x08, 0xd7, 0x7d, 0xca, 0xb9, 0x0d, 0x80,
    0x40, 0x14, 0x03, 0xd1, 0xf7, 0x25, 0x9a, 0xd8, 0x84, 0x22, 0x36, 0xa6, 0x1c, 0x17, 0x41, 0x89,
    0x94, 0x45, 0x82, 0x96, 0x43, 0x80, 0x35, 0x89, 0x3d, 0x2e, 0xb2, 0x21, 0x52, 0xd6, 0x84, 0x50,
    0x5d, 0xc2, 0x64, 0x85, 0xb2, 0xa4, 0x33, 0x38, 0xe6, 0x91, 0x6a, 0x72, 0x91, 0xcb, 0x69, 0xbe,
    0x4b, 0x99, 0xd3, 0x78, 0xe5, 0x76, 0x7c, 0xe4, 0xcf, 0xed, 0x3b, 0x61, 0x0a, 0x96, 0x88, 0xda,
    0xb1, 0xaf, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82,
};

TEST(DecodePng, InterlacedFileDecodesEveryPass) {
    const QImage image = pic::decodePng(interlacedGradient, QSize(9, 7));
    ASSERT_EQ(image.format(), QImage::Format_RGB32);
    // Every pixel of the 9 by 7 image is checked against the formula, and the failing coordinates
    // are printed, so a misplaced pass or row shows where.
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x)
            ASSERT_EQ(image.pixel(x, y), qRgb(25 * x, 30 * y, 100)) << x << "," << y;
}

// Alpha is kept as stored: not premultiplied.
TEST(DecodePng, SemiTransparentPixelsAreNotPremultiplied) {
    QImage image(1, 1, QImage::Format_ARGB32);
    // Premultiplied storage would hold about half of each colour value at alpha 128, so an exact
    // match proves the stored values come back unchanged.
    image.setPixel(0, 0, qRgba(200, 100, 50, 128));
    const QImage decoded = pic::decodePng(encodeWithQt(image, "png"));
    ASSERT_EQ(decoded.format(), QImage::Format_ARGB32);
    EXPECT_EQ(decoded.pixel(0, 0), qRgba(200, 100, 50, 128));
}

// ---- JPEG --------------------------------------------------------------------------------

std::vector<BrokenCase> brokenJpegs() {
    // Offsets come from the first start-of-frame (0xC0) and start-of-scan (0xDA) markers of the
    // bundled photo.
    const Bytes good = toBytes(pic::stickerPhotosJpeg());
    const std::size_t sof = findMarker(good, 0xC0);
    const std::size_t sos = findMarker(good, 0xDA);
    std::vector<BrokenCase> cases;
    auto add = [&](std::string name, Bytes b, QSize expected = {}) {
        cases.push_back({std::move(name), std::move(b), expected});
    };
    auto cut = [&](std::size_t n) { return Bytes(good.begin(), good.begin() + n); };
    add("empty", {});
    add("startMarkerOnly", cut(2));
    // After the start-of-frame marker come 2 length bytes and 1 precision byte, then height at +5
    // and +6, width at +7 and +8 and the component count at +9.
    add("cutInsideHeader", cut(sof + 5));
    add("cutBeforeScan", cut(sos));
    add("cutEarlyInScan", cut(sos + 400));
    add("cutHalfway", cut(good.size() / 2));
    add("cutBeforeEnd", cut(good.size() - 2)); // the end-of-image marker is missing
    Bytes magic = good;
    // 0xD9 in place of the second byte turns the start-of-image marker into the end-of-image
    // marker.
    magic[1] = 0xD9;
    add("wrongMagic", magic);
    Bytes zeroHeight = good;
    zeroHeight[sof + 5] = 0;
    zeroHeight[sof + 6] = 0;
    add("zeroHeight", zeroHeight);
    Bytes wide = good;
    const unsigned w = pic::maxDecodedSide + 1;
    wide[sof + 7] = (w >> 8) & 0xFF;
    wide[sof + 8] = w & 0xFF;
    add("widerThanLimit", wide);
    Bytes components = good;
    components[sof + 9] = 7; // component count
    add("badComponentCount", components);
    Bytes scan = good;
    // Every seventh byte from 40 past the scan start, for up to 2000 bytes, becomes 0xFF; the last
    // two bytes are left alone so the end marker survives.
    for (std::size_t i = sos + 40; i < sos + 2000 && i < scan.size() - 2; i += 7)
        scan[i] = 0xFF; // markers and garbage in the entropy-coded data
    add("scanDataCorrupted", scan);
    // A complete file must still be refused when the expected size is not its own.
    add("wrongExpectedSize", good, QSize(761, 419));
    add("pngGivenToJpegDecoder", toBytes(pic::imeiCardPng()));
    add("noise", Bytes(200, 0xA5));
    return cases;
}

class BrokenJpeg : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenJpeg, YieldsNullImage) {
    EXPECT_TRUE(pic::decodeJpeg(GetParam().bytes, GetParam().expected).isNull());
}

INSTANTIATE_TEST_SUITE_P(All, BrokenJpeg, ::testing::ValuesIn(brokenJpegs()),
                         [](const auto& test) { return test.param.name; });

TEST(DecodeJpeg, GreyAndProgressiveFilesDecode) {
    QImage grey(16, 8, QImage::Format_Grayscale8);
    grey.fill(90);
    const QImage fromGrey = pic::decodeJpeg(encodeWithQt(grey, "jpeg"));
    ASSERT_EQ(fromGrey.format(), QImage::Format_RGB32);
    // JPEG is lossy, so channels are compared within a small tolerance; a grey source must still
    // come back as RGB32.
    EXPECT_NEAR(qRed(fromGrey.pixel(3, 3)), 90, 2);

    QImage colour(40, 30, QImage::Format_RGB32);
    colour.fill(qRgb(20, 120, 220));
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    // Progressive encoding spreads the image over several scans, so this exercises the decoder's
    // multi-scan path.
    writer.setProgressiveScanWrite(true);
    ASSERT_TRUE(writer.write(colour));
    const QImage fromProgressive =
        pic::decodeJpeg(std::span(reinterpret_cast<const unsigned char*>(data.constData()),
                                  std::size_t(data.size())),
                        QSize(40, 30));
    ASSERT_FALSE(fromProgressive.isNull());
    EXPECT_NEAR(qBlue(fromProgressive.pixel(20, 15)), 220, 3);
}

} // namespace
