#include "ui/query/fonts.h"

#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using tovaline::pixelFont;

namespace {

QImage render(const QString& text, const QFont& font) {
    QImage image(48, 48, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(image.rect(), Qt::AlignCenter, text);
    return image;
}

QFont face(const char* family) {
    QFont font(QString::fromLatin1(family));
    font.setPixelSize(32);
    return font;
}

bool hasFace(const char* family) {
    return QFontInfo(face(family)).family() == QLatin1String(family);
}

TEST(Fonts, WindowsFacesAreReplacedByASimplifiedChineseFace) {
    const QString expected = tovaline::chineseFaces().first();
    if (!hasFace("Noto Sans CJK SC"))
        GTEST_SKIP() << "fonts-noto-cjk is not installed";
    for (const char16_t* name : {u"微软雅黑", u"@黑体"}) {
        const QFont font = pixelFont(QString::fromUtf16(name), 14, true);
        EXPECT_EQ(QFontInfo(font).family(), expected);
        // Han text drawn in it is drawn by that face, not a fallback.
        EXPECT_EQ(render(QStringLiteral("型号"), font),
                  render(QStringLiteral("型号"), pixelFont(expected, 14, true)));
    }
}

// 直, 骨 and 角 have different shapes in the Japanese and the Simplified Chinese designs.
TEST(Fonts, HanCharactersHaveSimplifiedChineseShapesInTheDefaultFace) {
    if (!hasFace("Noto Sans CJK SC") || !hasFace("Noto Sans CJK JP"))
        GTEST_SKIP() << "fonts-noto-cjk is not installed";
    const QString han = QStringLiteral("直");
    QFont sc = face("Noto Sans CJK SC");
    QFont jp = face("Noto Sans CJK JP");
    ASSERT_NE(render(han, sc), render(han, jp)) << "the test character does not tell them apart";

    QFont byDefault = QApplication::font();
    byDefault.setPixelSize(32);
    EXPECT_EQ(render(han, byDefault), render(han, sc));

    // The same through pixelFont's default face, which the edit boxes and buttons use.
    QFont bold = pixelFont(QString(), 32, false);
    EXPECT_EQ(render(han, bold), render(han, sc));
}

TEST(Fonts, LatinTextKeepsTheDefaultFace) {
    // The CJK face covers Han only; digits and letters stay in the platform's default face.
    const QFont font = pixelFont(QString(), 20, true);
    EXPECT_FALSE(tovaline::chineseFaces().contains(QFontInfo(font).family()))
        << QFontInfo(font).family().toStdString();
    EXPECT_EQ(QFontInfo(font).family(), QApplication::font().families().first());
}

TEST(Fonts, PixelFontSetsTheCharacterHeightWeightAndUnderline) {
    const QFont plain = pixelFont(QString(), 12, false);
    EXPECT_EQ(plain.pixelSize(), 12);
    EXPECT_EQ(plain.weight(), QFont::Normal);
    EXPECT_FALSE(plain.underline());

    const QFont link = pixelFont(QString(), 12, true, true);
    EXPECT_EQ(link.weight(), QFont::Bold);
    EXPECT_TRUE(link.underline());
    EXPECT_EQ(QFontInfo(link).pixelSize(), 12);
    EXPECT_TRUE(QFontInfo(link).bold());
}

TEST(Fonts, InstallingTwiceChangesNothing) {
    const QStringList before = QApplication::font().families();
    tovaline::installFontSubstitutions();
    EXPECT_EQ(QApplication::font().families(), before);
}

} // namespace
