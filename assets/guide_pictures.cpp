/*
 * Serves the guide window's card and sticker pictures at 1x and 2x. Each is read once from a
 * built-in resource by pictureFile, which checks its exact pixel size, and is kept in a
 * function-local static.
 */
#include "assets/picture_file.h"
#include "assets/pictures.h"

namespace tovaline::pictures {

// Decoded once, on first use; QImage copies share the pixels.
QImage imeiCard() {
    static const QImage image =
        pictureFile(QStringLiteral(":/tovaline/pictures/imei-card.png"), {299, 373});
    return image;
}

QImage stickerPhotos() {
    static const QImage image =
        pictureFile(QStringLiteral(":/tovaline/pictures/sticker-photos.jpg"), {762, 419});
    return image;
}

// Each 2x size is exactly twice its 1x size (299 x 373 becomes 598 x 746); a file of any other
// size yields a null image.
QImage imeiCard2x() {
    static const QImage image =
        pictureFile(QStringLiteral(":/tovaline/pictures/imei-card@2x.png"), {598, 746});
    return image;
}

QImage stickerPhotos2x() {
    static const QImage image =
        pictureFile(QStringLiteral(":/tovaline/pictures/sticker-photos@2x.jpg"), {1524, 838});
    return image;
}

} // namespace tovaline::pictures
