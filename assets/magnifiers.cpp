/*
 * Serves the light and dark magnifier pictures at 1x and 2x. Each is decoded once by pictureFile
 * on its first call and kept in a function-local static.
 */
#include "assets/picture_file.h"
#include "assets/pictures.h"

namespace tovaline::pictures {

// Decoded once, on first use; QImage copies share the pixels.
QImage magnifierLight() {
    // The light glyph is 23 pixels wide and the dark one 24, so each call checks its own size; a
    // mismatch yields a null image.
    static const QImage image =
        pictureFile(QStringLiteral(":/tovaline/pictures/magnifier-light.png"), {23, 24});
    return image;
}

QImage magnifierDark() {
    static const QImage image =
        pictureFile(QStringLiteral(":/tovaline/pictures/magnifier-dark.png"), {24, 24});
    return image;
}

QImage magnifierLight2x() {
    static const QImage image =
        pictureFile(QStringLiteral(":/tovaline/pictures/magnifier-light@2x.png"), {46, 48});
    return image;
}

QImage magnifierDark2x() {
    static const QImage image =
        pictureFile(QStringLiteral(":/tovaline/pictures/magnifier-dark@2x.png"), {48, 48});
    return image;
}

} // namespace tovaline::pictures
