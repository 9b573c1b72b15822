#include "ui/widgets/fonts.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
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
    if (!hasFace(expected.toLatin1().constData()))
        GTEST_SKIP() << expected.toStdString() << " is not installed";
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
    const QString chinese = tovaline::chineseFaces().first();
    if (!hasFace(chinese.toLatin1().constData()) || !hasFace("Noto Sans CJK JP"))
        GTEST_SKIP() << "the CJK faces are not installed";
    const QString han = QStringLiteral("直");
    QFont sc = face(chinese.toLatin1().constData());
    QFont jp = face("Noto Sans CJK JP");
    ASSERT_NE(render(han, sc), render(han, jp)) << "the test character does not tell them apart";

    QFont byDefault = QApplication::font();
    byDefault.setPixelSize(32);
    EXPECT_EQ(render(han, byDefault), render(han, sc));
    EXPECT_NE(render(han, byDefault), render(han, jp));

    // The same through pixelFont's default face, which the edit boxes and buttons use.
    QFont plain = pixelFont(QString(), 32, false);
    EXPECT_EQ(render(han, plain), render(han, sc));
}

TEST(Fonts, TheDefaultFaceIsTheChineseFaceLatinIncluded) {
    // As on a Chinese Windows system, the default face draws Latin text too, with lines as
    // high as the windows' layouts allow: 20-pixel bold text fits the search box's 30 pixels
    // with its 2-pixel edges, a 12-pixel line stays below the 15 pixels of Windows' lines.
    const QString chinese = tovaline::chineseFaces().first();
    if (!hasFace(chinese.toLatin1().constData()))
        GTEST_SKIP() << chinese.toStdString() << " is not installed";
    const QFont bold20 = pixelFont(QString(), 20, true);
    EXPECT_EQ(QFontInfo(bold20).family(), chinese);
    EXPECT_EQ(QApplication::font().families().mid(0, 2), tovaline::chineseFaces());
    EXPECT_LE(QFontMetrics(bold20).height(), 30 - 2 * 2);
    EXPECT_LE(QFontMetrics(pixelFont(QString(), 12, false)).height(), 15);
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
