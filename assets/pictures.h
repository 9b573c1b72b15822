#pragma once

#include <QIcon>
#include <QImage>
#include <span>

namespace tovaline::pictures {

// Raw bytes of the built-in pictures, as embedded in the executable.
std::span<const unsigned char> applicationIconPng();   // 32 x 32 RGBA
std::span<const unsigned char> magnifierLightPng();    // 23 x 24 RGBA
std::span<const unsigned char> magnifierDarkPng();     // 24 x 24 RGBA
std::span<const unsigned char> imeiCardPng();          // 299 x 373 RGB
std::span<const unsigned char> stickerPhotosJpeg();    // 762 x 419 baseline

// Decoding through libpng / libjpeg. A picture that cannot be decoded, or whose size is not
// the expected one (when given), yields a null QImage: callers draw without it.
QImage decodePng(std::span<const unsigned char> bytes, QSize expected = {});
QImage decodeJpeg(std::span<const unsigned char> bytes, QSize expected = {});

// Decoded, ready-to-use pictures (null if decoding failed).
QImage magnifierLight();
QImage magnifierDark();
QImage imeiCard();
QImage stickerPhotos();
QIcon applicationIcon();

} // namespace tovaline::pictures
