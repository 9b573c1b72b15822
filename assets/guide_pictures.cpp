#include "assets/double_size.h"
#include "assets/pictures.h"

namespace tovaline::pictures {

// Decoded once, on first use; QImage copies share the pixels.
QImage imeiCard() {
    static const QImage image = decodePng(imeiCardPng(), {299, 373});
    return image;
}

QImage stickerPhotos() {
    static const QImage image = decodeJpeg(stickerPhotosJpeg(), {762, 419});
    return image;
}

QImage imeiCard2x() {
    static const QImage image = atDoubleSize(decodePng(imeiCard2xPng(), {598, 746}));
    return image;
}

QImage stickerPhotos2x() {
    static const QImage image = atDoubleSize(decodeJpeg(stickerPhotos2xJpeg(), {1524, 838}));
    return image;
}

} // namespace tovaline::pictures
