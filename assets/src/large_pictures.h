#pragma once

class QImage;

namespace tovaline::art {

// The guide window's pictures, drawn at `scale` times their natural size
// (299 x 373 and 762 x 419). Chinese text uses the Simplified Chinese Noto Sans CJK face.
QImage drawImeiCard(int scale);
QImage drawStickerPhotos(int scale);

} // namespace tovaline::art
