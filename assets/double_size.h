#pragma once

#include <QImage>

namespace tovaline::pictures {

// Double-size artwork is drawn at half its pixel size, in the place of the small picture.
inline QImage atDoubleSize(QImage image) {
    image.setDevicePixelRatio(2);
    return image;
}

} // namespace tovaline::pictures
