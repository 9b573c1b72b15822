#include "large_pictures.h"

#include <QImage>

namespace tovaline::art {

QImage drawImeiCard(int scale) {
    QImage image(299 * scale, 373 * scale, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

QImage drawStickerPhotos(int scale) {
    QImage image(762 * scale, 419 * scale, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

} // namespace tovaline::art
