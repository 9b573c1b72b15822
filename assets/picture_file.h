#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace tovaline::pictures {

// A built-in picture by its resource path, decoded by QImage. A picture that cannot be decoded,
// or whose pixel size is not the expected one, yields a null QImage: callers draw without it.
// A file named "...@2x" comes with a device pixel ratio of 2, so it paints at the 1x size.
QImage pictureFile(const QString& path, QSize pixels);

} // namespace tovaline::pictures
