#include "assets/picture_file.h"
#include "assets/pictures.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>

#include <array>
#include <mutex>

namespace tovaline::pictures {

namespace {

constexpr std::array<int, 6> iconSides{16, 32, 48, 64, 128, 256};

// Each size is decoded the first time it is asked for and kept for the process's lifetime.
// QImage, not QPixmap: the cache outlives the application object, which pixmaps must not.
const QImage& iconImage(std::size_t index) {
    static std::array<QImage, iconSides.size()> images;
    static std::array<std::once_flag, iconSides.size()> decoded;
    std::call_once(decoded[index], [index] {
        const int side = iconSides[index];
        images[index] = pictureFile(
            QStringLiteral(":/tovaline/icons/hicolor/%1x%1/apps/io.github.tovaline.Tovaline.png")
                .arg(side),
            {side, side});
    });
    return images[index];
}

// The smallest drawn size that is at least `side` pixels, else the largest.
std::size_t bestIndexFor(int side) {
    for (std::size_t i = 0; i < iconSides.size(); ++i)
        if (iconSides[i] >= side)
            return i;
    return iconSides.size() - 1;
}

QImage disabledLook(QImage image) {
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grey = qGray(line[x]);
            line[x] = qRgba(grey, grey, grey, qAlpha(line[x]) / 2);
        }
    }
    return image;
}

class ApplicationIconEngine final : public QIconEngine {
  public:
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int side = std::min({size.width(), size.height(), iconSides.back()});
        return {side, side};
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        const QSize actual = actualSize(size, mode, state);
        if (actual.isEmpty())
            return {};
        QImage image = iconImage(bestIndexFor(actual.width()));
        if (image.isNull())
            return {};
        if (image.size() != actual)
            image = image.scaled(actual, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        if (mode == QIcon::Disabled)
            image = disabledLook(image.convertToFormat(QImage::Format_ARGB32));
        return QPixmap::fromImage(image);
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap pm = pixmap(rect.size() * ratio, mode, state);
        pm.setDevicePixelRatio(ratio);
        const QSizeF logical = pm.deviceIndependentSize();
        const QPointF topLeft(rect.x() + (rect.width() - logical.width()) / 2,
                              rect.y() + (rect.height() - logical.height()) / 2);
        painter->drawPixmap(topLeft, pm);
    }

    // The window system copies every listed size into the window's icon property at start-up,
    // so only the sizes a title bar or task bar shows are listed (64 covers the 32-pixel icon
    // at twice the density); larger pixmaps are still drawn on request.
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        return {{16, 16}, {32, 32}, {48, 48}, {64, 64}};
    }

    QString key() const override { return QStringLiteral("tovaline-application-icon"); }
    QIconEngine* clone() const override { return new ApplicationIconEngine; }
};

} // namespace

QIcon applicationIcon() {
    return QIcon(new ApplicationIconEngine);
}

} // namespace tovaline::pictures
