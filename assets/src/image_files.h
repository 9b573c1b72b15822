#pragma once

#include <QString>

class QImage;

namespace tovaline::art {

// The picture files are written with libpng and libjpeg directly, so that their exact form
// (colour type, no extra chunks, baseline JPEG, JFIF density) does not depend on Qt's plugins.
bool writePng(const QString& path, const QImage& image, bool withAlpha);
bool writeJpeg(const QString& path, const QImage& image, int quality, int dotsPerInch);

} // namespace tovaline::art
