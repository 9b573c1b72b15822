#pragma once

#include <QIcon>
#include <QImage>
#include <span>

namespace tovaline::pictures {

// Raw bytes of the built-in pictures, as embedded in the executable.
std::span<const unsigned char> applicationIconPng(); // 32 x 32 RGBA
std::span<const unsigned char> magnifierLightPng();  // 23 x 24 RGBA
std::span<const unsigned char> magnifierDarkPng();   // 24 x 24 RGBA
std::span<const unsigned char> imeiCardPng();        // 299 x 373 RGB
std::span<const unsigned char> stickerPhotosJpeg();  // 762 x 419 baseline

// The same artwork drawn at other sizes: the icon for the hicolor sizes, the others at twice
// their size for high-DPI screens.
std::span<const unsigned char> applicationIcon16Png();  // 16 x 16 RGBA
std::span<const unsigned char> applicationIcon48Png();  // 48 x 48 RGBA
std::span<const unsigned char> applicationIcon64Png();  // 64 x 64 RGBA
std::span<const unsigned char> applicationIcon128Png(); // 128 x 128 RGBA
std::span<const unsigned char> applicationIcon256Png(); // 256 x 256 RGBA
std::span<const unsigned char> magnifierLight2xPng();   // 46 x 48 RGBA
std::span<const unsigned char> magnifierDark2xPng();    // 48 x 48 RGBA
std::span<const unsigned char> imeiCard2xPng();         // 598 x 746 RGB
std::span<const unsigned char> stickerPhotos2xJpeg();   // 1524 x 838 baseline

// Decoding through libpng / libjpeg. A picture that cannot be decoded, or whose size is not
// the expected one (when given), yields a null QImage: callers draw without it. PNGs with an
// alpha channel (or a tRNS chunk) give Format_ARGB32 (not premultiplied), all others
// Format_RGB32. Pictures wider or higher than maxDecodedSide are refused.
inline constexpr int maxDecodedSide = 4096;
QImage decodePng(std::span<const unsigned char> bytes, QSize expected = {});
QImage decodeJpeg(std::span<const unsigned char> bytes, QSize expected = {});

// Decoded, ready-to-use pictures (null if decoding failed). Each is decoded on first use and
// kept. The 2x variants carry a device pixel ratio of 2, so they paint at the 1x logical size.
QImage magnifierLight();
QImage magnifierDark();
QImage magnifierLight2x();
QImage magnifierDark2x();
QImage imeiCard();
QImage stickerPhotos();
QImage imeiCard2x();
QImage stickerPhotos2x();
// The window icon: the 32 x 32 image, with the other sizes available for larger or
// high-DPI uses. Images are decoded when a size is first asked for.
QIcon applicationIcon();

} // namespace tovaline::pictures
