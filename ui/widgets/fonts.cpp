#include "ui/widgets/fonts.h"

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
    // WenQuanYi Micro Hei first: a Simplified Chinese face with Latin letters of its own, whose
    // line height (ascent + descent about 1.17 em) is close to that of a Chinese Windows dialog
    // font, so the windows' texts fit the boxes and lines they were laid out for. Noto Sans CJK
    // SC, about 1.45 em high, is the second choice.
    return {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC")};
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

    // The platform's default face, as on a Chinese Windows system, is a Chinese face that
    // draws Latin text as well: the Chinese faces come first in the application's font, and
    // the face fontconfig resolves the default to (its "Sans Serif" is an alias Qt cannot put
    // in a list) stays behind them for what they lack. Without them Han text would fall back
    // to whatever fontconfig picks for the locale (Japanese shapes under LANG=C).
    QFont font = QApplication::font();
    QStringList families = font.families();
    if (families.mid(0, chinese.size()) == chinese)
        return; // installed already
    const QString resolved = QFontInfo(font).family();
    for (const QString& face : chinese)
        families.removeAll(face);
    families.removeAll(resolved);
    families = chinese + QStringList{resolved} + families;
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
