#pragma once

#include <QIcon>
#include <QImage>

namespace tovaline::pictures {

// Decoded, ready-to-use pictures (null if decoding failed). Each is decoded on first use and
// kept. The 2x variants carry a device pixel ratio of 2, so they paint at the 1x logical size.
// The magnifiers and the icon are in tovaline_assets, the guide window's pictures (IMEI card,
// sticker photos) in tovaline_guide_pictures.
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
