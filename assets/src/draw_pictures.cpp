// Renders every picture of the program into the assets folder, and the Windows icon file:
//   tovaline-draw-pictures <assets folder> [<Windows .ico file>]
// The rendered files are committed; the build puts them into the binaries and never runs this
// tool.

#include "image_files.h"
#include "large_pictures.h"
#include "small_pictures.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QTextStream>

#include <cstdio>

using namespace tovaline::art;

namespace {

const char* const iconName = "io.github.tovaline.Tovaline";

bool ok = true;

void check(bool written, const QString& path) {
    std::printf("%s %s\n", written ? "wrote" : "FAILED", qPrintable(path));
    ok = ok && written;
}

void png(const QDir& dir, const QString& name, const QImage& image, bool alpha) {
    const QString path = dir.filePath(name);
    QDir().mkpath(QFileInfo(path).path());
    check(writePng(path, image, alpha), path);
}

} // namespace

int main(int argc, char** argv) {
    // Text needs a QGuiApplication for its fonts; no window is ever shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s <assets folder> [<Windows .ico file>]\n", argv[0]);
        return 2;
    }
    const QDir assets(QString::fromLocal8Bit(argv[1]));

    for (int size : {16, 32, 48, 64, 128, 256})
        png(assets, QStringLiteral("icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(iconName),
            drawApplicationIcon(size), true);
    {
        const QString path =
            assets.filePath(QStringLiteral("icons/hicolor/scalable/apps/%1.svg").arg(iconName));
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        const bool opened = file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        if (opened)
            file.write(applicationIconSvg().toUtf8());
        check(opened && file.error() == QFile::NoError, path);
    }

    png(assets, "pictures/magnifier-light.png", drawMagnifier(Magnifier::Light, 1), true);
    png(assets, "pictures/magnifier-light@2x.png", drawMagnifier(Magnifier::Light, 2), true);
    png(assets, "pictures/magnifier-dark.png", drawMagnifier(Magnifier::Dark, 1), true);
    png(assets, "pictures/magnifier-dark@2x.png", drawMagnifier(Magnifier::Dark, 2), true);

    png(assets, "pictures/imei-card.png", drawImeiCard(1), false);
    png(assets, "pictures/imei-card@2x.png", drawImeiCard(2), false);
    {
        const QString path = assets.filePath("pictures/sticker-photos.jpg");
        check(writeJpeg(path, drawStickerPhotos(1), 90, 96), path);
        const QString path2x = assets.filePath("pictures/sticker-photos@2x.jpg");
        check(writeJpeg(path2x, drawStickerPhotos(2), 85, 192), path2x);
    }
    if (argc == 3) {
        // One 32 x 32 32-bit image with its mask (Qt's ico writer), the form every Windows
        // version and resource compiler reads; the same pixels as the 32-pixel PNG.
        const QString path = QString::fromLocal8Bit(argv[2]);
        QImageWriter writer(path, "ico");
        check(writer.write(drawApplicationIcon(32).convertToFormat(QImage::Format_ARGB32)), path);
    }
    return ok ? 0 : 1;
}
