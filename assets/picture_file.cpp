#include "assets/picture_file.h"

#include <QFileInfo>
#include <QImageReader>

namespace tovaline::pictures {

QImage pictureFile(const QString& path, QSize pixels) {
    // The file name's suffix says the format. Left to detect it, QImageReader would load every
    // image format plugin to ask whether it reads "png" first (GIF, ICO, JPEG and libjpeg): about
    // 0.3 MiB and a millisecond of the program's start-up for pictures Qt decodes itself.
    QImageReader reader(path, QFileInfo(path).suffix().toLatin1());
    reader.setAutoDetectImageFormat(false);
    QImage image = reader.read();
    if (image.size() != pixels)
        return {};
    return image;
}

} // namespace tovaline::pictures
