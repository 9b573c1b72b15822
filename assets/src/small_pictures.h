#pragma once

#include <QString>

class QImage;

namespace tovaline::art {

// The application icon at `size` pixels: an orange disc with a white "MI" monogram. The
// monogram's stems and gaps are snapped to whole pixels at every size, so small sizes stay crisp.
QImage drawApplicationIcon(int size);
// The same artwork as a scalable SVG document (32-unit canvas).
QString applicationIconSvg();

enum class Magnifier { Light, Dark };
// A magnifying glass, transparent around it; `scale` 1 gives 23 x 24 (light) or 24 x 24 (dark).
QImage drawMagnifier(Magnifier kind, int scale);

} // namespace tovaline::art
