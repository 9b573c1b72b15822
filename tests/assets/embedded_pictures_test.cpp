#include "assets/pictures.h"

#include <QFile>
#include <QImageReader>
#include <QPixmap>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace pic = tovaline::pictures;

namespace {

// The committed file as built in, byte for byte.
std::vector<unsigned char> builtInBytes(const char* path) {
    QFile file(QString::fromUtf8(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    return {bytes.begin(), bytes.end()};
}

struct BuiltIn {
    const char* name;
    const char* path;
    QSize size;
    QImage::Format format;
    qreal ratio;
};

std::ostream& operator<<(std::ostream& os, const BuiltIn& b) {
    return os << b.name;
}

class BuiltInPicture : public ::testing::TestWithParam<BuiltIn> {};

TEST_P(BuiltInPicture, DecodesToItsSizeFormatAndDensity) {
    const BuiltIn& b = GetParam();
    const QImage image(QString::fromUtf8(b.path));
    ASSERT_FALSE(image.isNull()) << b.path;
    EXPECT_EQ(image.size(), b.size);
    EXPECT_EQ(image.format(), b.format);
    EXPECT_EQ(image.devicePixelRatio(), b.ratio);
}

#define ICON(side)                                                                                 \
    ":/tovaline/icons/hicolor/" #side "x" #side "/apps/io.github.tovaline.Tovaline.png"
#define PICTURE(file) ":/tovaline/pictures/" file

INSTANTIATE_TEST_SUITE_P(
    All, BuiltInPicture,
    ::testing::Values(
        BuiltIn{"icon16", ICON(16), {16, 16}, QImage::Format_ARGB32, 1},
        BuiltIn{"icon32", ICON(32), {32, 32}, QImage::Format_ARGB32, 1},
        BuiltIn{"icon48", ICON(48), {48, 48}, QImage::Format_ARGB32, 1},
        BuiltIn{"icon64", ICON(64), {64, 64}, QImage::Format_ARGB32, 1},
        BuiltIn{"icon128", ICON(128), {128, 128}, QImage::Format_ARGB32, 1},
        BuiltIn{"icon256", ICON(256), {256, 256}, QImage::Format_ARGB32, 1},
        BuiltIn{
            "magnifierLight", PICTURE("magnifier-light.png"), {23, 24}, QImage::Format_ARGB32, 1},
        BuiltIn{"magnifierLight2x",
                PICTURE("magnifier-light@2x.png"),
                {46, 48},
                QImage::Format_ARGB32,
                2},
        BuiltIn{"magnifierDark", PICTURE("magnifier-dark.png"), {24, 24}, QImage::Format_ARGB32, 1},
        BuiltIn{"magnifierDark2x",
                PICTURE("magnifier-dark@2x.png"),
                {48, 48},
                QImage::Format_ARGB32,
                2},
        BuiltIn{"imeiCard", PICTURE("imei-card.png"), {299, 373}, QImage::Format_RGB32, 1},
        BuiltIn{"imeiCard2x", PICTURE("imei-card@2x.png"), {598, 746}, QImage::Format_RGB32, 2},
        BuiltIn{
            "stickerPhotos", PICTURE("sticker-photos.jpg"), {762, 419}, QImage::Format_RGB32, 1},
        BuiltIn{"stickerPhotos2x",
                PICTURE("sticker-photos@2x.jpg"),
                {1524, 838},
                QImage::Format_RGB32,
                2}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(ReadyPictures, HaveTheirLogicalSizes) {
    EXPECT_EQ(pic::magnifierLight().size(), QSize(23, 24));
    EXPECT_EQ(pic::magnifierDark().size(), QSize(24, 24));
    EXPECT_EQ(pic::imeiCard().size(), QSize(299, 373));
    EXPECT_EQ(pic::stickerPhotos().size(), QSize(762, 419));
    // The 2x pictures paint at the same logical size as their 1x counterparts.
    EXPECT_EQ(pic::magnifierLight2x().deviceIndependentSize(), QSizeF(23, 24));
    EXPECT_EQ(pic::magnifierDark2x().deviceIndependentSize(), QSizeF(24, 24));
    EXPECT_EQ(pic::imeiCard2x().deviceIndependentSize(), QSizeF(299, 373));
    EXPECT_EQ(pic::stickerPhotos2x().deviceIndependentSize(), QSizeF(762, 419));
}

// The icon at every drawn size: an opaque orange disc, white monogram strokes on it,
// transparent corners. Points are given on the 32-pixel grid and scaled.
TEST(ApplicationIcon, OrangeDiscWithWhiteMonogramOnTransparency) {
    const QRgb orange = qRgb(229, 116, 57);
    for (int side : {16, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(side);
        const QImage image = pic::applicationIcon()
                                 .pixmap(side, side)
                                 .toImage()
                                 .convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(image.size(), QSize(side, side));
        auto at = [&](double x, double y) {
            return image.pixel(int(x * side / 32), int(y * side / 32));
        };
        EXPECT_EQ(at(16, 4), orange);                // disc above the monogram
        EXPECT_EQ(at(16, 27), orange);               // below it
        EXPECT_EQ(at(3, 16), orange);                // left of it
        EXPECT_EQ(at(7.9, 17), qRgb(255, 255, 255)); // M's left stem
        EXPECT_EQ(at(23, 17), qRgb(255, 255, 255));  // the I
        for (QPoint corner :
             {QPoint(0, 0), QPoint(side - 1, 0), QPoint(0, side - 1), QPoint(side - 1, side - 1)})
            EXPECT_EQ(qAlpha(image.pixel(corner)), 0);
    }
}

TEST(ApplicationIcon, WindowIconSizesAreListedAndLargerOnesDrawn) {
    const QIcon icon = pic::applicationIcon();
    EXPECT_TRUE(icon.availableSizes().contains(QSize(32, 32)));
    EXPECT_EQ(icon.actualSize(QSize(512, 512)), QSize(256, 256));
    EXPECT_EQ(icon.pixmap(24, 24).size(), QSize(24, 24)); // between drawn sizes: scaled down
}

struct MagnifierCase {
    const char* name;
    QImage (*picture)();
    QRgb lens, highlight;
};

void PrintTo(const MagnifierCase& c, std::ostream* os) {
    *os << c.name;
}

class Magnifier : public ::testing::TestWithParam<MagnifierCase> {};

// The lens and highlight colours are exact; interior pixels carry them unblended. Every pixel
// outside the glass is fully transparent, so the button's background shows there, and none is
// half transparent: the buttons compose the picture onto white and leave white out, so such a
// pixel would become a pale fringe.
TEST_P(Magnifier, LensColoursExactAndTransparentAround) {
    const MagnifierCase& m = GetParam();
    const QImage image = m.picture();
    ASSERT_FALSE(image.isNull());
    int lens = 0, highlight = 0, partlyTransparent = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            lens += p == m.lens;
            highlight += p == m.highlight;
            partlyTransparent += qAlpha(p) != 0 && qAlpha(p) != 255;
        }
    EXPECT_EQ(partlyTransparent, 0);
    const double area = image.width() * image.height() / (24.0 * 24.0);
    EXPECT_GT(lens, 60 * area);
    EXPECT_GT(highlight, 5 * area);
    const int s = image.width() > 24 ? 2 : 1;
    EXPECT_EQ(image.pixel(int(12 * s), int(12 * s)), m.lens);
    for (QPoint corner :
         {QPoint(0, 0), QPoint(image.width() - 1, 0), QPoint(0, image.height() - 1)})
        EXPECT_EQ(qAlpha(image.pixel(corner)), 0);
    // The handle reaches into the lower right corner.
    EXPECT_EQ(qAlpha(image.pixel(20 * s, 20 * s)), 255);
}

INSTANTIATE_TEST_SUITE_P(
    All, Magnifier,
    ::testing::Values(
        MagnifierCase{"light", pic::magnifierLight, qRgb(87, 171, 193), qRgb(124, 203, 216)},
        MagnifierCase{"light2x", pic::magnifierLight2x, qRgb(87, 171, 193), qRgb(124, 203, 216)},
        MagnifierCase{"dark", pic::magnifierDark, qRgb(85, 96, 128), qRgb(114, 130, 189)},
        MagnifierCase{"dark2x", pic::magnifierDark2x, qRgb(85, 96, 128), qRgb(114, 130, 189)}),
    [](const auto& test) { return std::string(test.param.name); });

// The file form the guide window relies on: a baseline JPEG stating 96 dpi, and a PNG
// without alpha.
TEST(GuidePictures, StickerPhotosAreBaselineJpegAt96Dpi) {
    const auto b = builtInBytes(PICTURE("sticker-photos.jpg"));
    ASSERT_GT(b.size(), 20u);
    // SOI, then the JFIF APP0 segment with units 1 (dots per inch) and 96 x 96.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data()) + 6, 5),
              std::string("JFIF\0", 5));
    EXPECT_EQ(b[13], 1);
    EXPECT_EQ((b[14] << 8) | b[15], 96);
    EXPECT_EQ((b[16] << 8) | b[17], 96);
    // Walk the segments up to the start of frame: SOF0 (baseline), not progressive or extended.
    std::size_t i = 2;
    int frameMarker = 0;
    while (i + 4 <= b.size() && b[i] == 0xFF) {
        const int marker = b[i + 1];
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
            marker != 0xCC) {
            frameMarker = marker;
            break;
        }
        i += 2 + ((b[i + 2] << 8) | b[i + 3]);
    }
    EXPECT_EQ(frameMarker, 0xC0);
}

TEST(GuidePictures, ImeiCardIsTrueColourWithoutAlpha) {
    const auto b = builtInBytes(PICTURE("imei-card.png"));
    ASSERT_GT(b.size(), 26u);
    EXPECT_EQ(b[24], 8); // bit depth
    EXPECT_EQ(b[25], 2); // colour type: RGB
    const QImage card = pic::imeiCard();
    EXPECT_EQ(card.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(card.pixel(298, 372), qRgb(255, 255, 255));
}

TEST(GuidePictures, StickerPhotosAreWhiteAroundTheScenes) {
    const QImage photos = pic::stickerPhotos();
    for (QPoint p : {QPoint(2, 2), QPoint(759, 416), QPoint(2, 416)}) {
        const QRgb c = photos.pixel(p);
        EXPECT_GE(std::min({qRed(c), qGreen(c), qBlue(c)}), 245) << p.x() << "," << p.y();
    }
}

// The .ico is committed (the drawing program writes it with Qt's ico writer); it must hold the
// application icon as it is drawn now: one 32 x 32 image with the PNG's pixels, alpha included.
TEST(WindowsIcon, HoldsTheCurrent32PixelIcon) {
    QImageReader reader(QStringLiteral(TOVALINE_WINDOWS_ICON), "ico");
    EXPECT_EQ(reader.imageCount(), 1);
    const QImage ico = reader.read().convertToFormat(QImage::Format_ARGB32);
    const QImage png = QImage(QStringLiteral(ICON(32))).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(ico.size(), QSize(32, 32)) << reader.errorString().toStdString();
    ASSERT_EQ(png.size(), QSize(32, 32));
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_EQ(ico.pixel(x, y), png.pixel(x, y))
                << x << "," << y
                << ": rebuild app/windows/tovaline.ico with tovaline-draw-pictures";
}

} // namespace
