#pragma once

#include <QRect>
#include <QSize>

namespace tovaline {

// Where a picture box draws its picture: at natural size, centred, when it fits; otherwise
// scaled down to fit the room left after centring along any axis where it is smaller, keeping
// its proportions, and centred in that room. Halvings are integer divisions and the scaled
// size drops its fraction; the scale is applied as an exact ratio so that a side scaled to the
// room's side comes out at exactly that many pixels (762 scaled by 720/762 is 720, not 719).
inline QRect fitCentre(QSize picture, QSize box) {
    const long long iw = picture.width(), ih = picture.height();
    const long long w = box.width(), h = box.height();
    if (iw <= 0 || ih <= 0 || w <= 0 || h <= 0)
        return {};

    long long x = 0, y = 0, aw = w, ah = h;
    if (iw < w) {
        x = (w - iw) / 2;
        aw = iw;
    }
    if (ih < h) {
        y = (h - ih) / 2;
        ah = ih;
    }
    long long dw = iw, dh = ih;
    if (iw > aw || ih > ah) {
        // f = min(aw / iw, ah / ih); compare the ratios by cross-multiplying.
        if (aw * ih <= ah * iw) {
            dw = aw;
            dh = ih * aw / iw;
        } else {
            dw = iw * ah / ih;
            dh = ah;
        }
        x += (aw - dw) / 2;
        y += (ah - dh) / 2;
    }
    return QRect(int(x), int(y), int(dw), int(dh));
}

} // namespace tovaline
