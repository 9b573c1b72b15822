#include "assets/double_size.h"
#include "assets/pictures.h"

namespace tovaline::pictures {

// Decoded once, on first use; QImage copies share the pixels.
QImage magnifierLight() {
    static const QImage image = decodePng(magnifierLightPng(), {23, 24});
    return image;
}

QImage magnifierDark() {
    static const QImage image = decodePng(magnifierDarkPng(), {24, 24});
    return image;
}

QImage magnifierLight2x() {
    static const QImage image = atDoubleSize(decodePng(magnifierLight2xPng(), {46, 48}));
    return image;
}

QImage magnifierDark2x() {
    static const QImage image = atDoubleSize(decodePng(magnifierDark2xPng(), {48, 48}));
    return image;
}

} // namespace tovaline::pictures
