#include "ui/query/fonts.h"

#include <QApplication>
#include <QFontInfo>

namespace tovaline {

namespace {

// Windows face names used by the windows, and the vertical-writing variant of SimHei, which
// looks like the upright face for the characters used here.
const char16_t* const windowsFaces[] = {
    u"微软雅黑", u"Microsoft YaHei", u"@黑体", u"黑体", u"SimHei", u"宋体", u"SimSun"};

} // namespace

QStringList chineseFaces() {
    return {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei")};
}

void installFontSubstitutions() {
    const QStringList chinese = chineseFaces();
    for (const char16_t* face : windowsFaces) {
        const QString name = QString::fromUtf16(face);
        if (QFont::substitutes(name) != chinese) {
            QFont::removeSubstitutions(name);
            QFont::insertSubstitutions(name, chinese);
        }
    }

    // The default face has no Han glyphs; Qt then asks fontconfig for a fallback, and
    // fontconfig answers by the locale's language (Japanese shapes under LANG=C). A family list
    // puts the Simplified Chinese faces right behind the default face, before that fallback.
    QFont font = QApplication::font();
    QStringList families = font.families();
    if (families.size() > 1 && families.mid(1, chinese.size()) == chinese)
        return; // installed already
    // The face the default resolves to (fontconfig's "Sans Serif" is an alias Qt cannot put in
    // a list: it would be skipped and the CJK face would draw the Latin text too).
    const QString resolved = QFontInfo(font).family();
    for (const QString& face : chinese)
        families.removeAll(face);
    families.removeAll(resolved);
    families = QStringList{resolved} + chinese + families;
    font.setFamilies(families);
    QApplication::setFont(font);
}

QFont pixelFont(const QString& face, int pixelHeight, bool bold, bool underline) {
    QFont font = QApplication::font();
    if (!face.isEmpty()) {
        // The named face first; its substitutes (installFontSubstitutions) and then the
        // application's faces cover what it lacks.
        QStringList families{face};
        families += QFont::substitutes(face);
        families += font.families();
        families.removeDuplicates();
        font.setFamilies(families);
    }
    font.setPixelSize(pixelHeight);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setUnderline(underline);
    return font;
}

} // namespace tovaline
