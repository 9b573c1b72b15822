#pragma once

#include <QFont>
#include <QString>

namespace tovaline {

// The faces the windows name ("微软雅黑", "@黑体") are Windows faces. Registers Simplified
// Chinese substitutes for them and makes a Simplified Chinese face the application's default
// face (the platform's default face of the windows), so Han characters never show as boxes and
// keep their Chinese shapes whatever the locale (fontconfig picks the Japanese CJK face under
// LANG=C). Call once, after the QApplication exists and before any window is created. Calling
// it again changes nothing.
void installFontSubstitutions();

// The CJK faces tried, in order, for Han characters.
QStringList chineseFaces();

// A font given the way the windows describe it: face (empty: the default face), character
// height in pixels, bold, underline.
//
// "Character height" is the height of the characters without the line's internal leading
// (what a negative LOGFONT height asks for on Windows), that is the em size. Qt's
// QFont::setPixelSize sets exactly the em size, so the pixel height is passed through
// unchanged; the line height Qt then reports (ascent + descent) is larger, as on Windows.
QFont pixelFont(const QString& face, int pixelHeight, bool bold, bool underline = false);

} // namespace tovaline
