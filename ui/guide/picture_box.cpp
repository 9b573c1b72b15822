#include "ui/guide/picture_box.h"

#include "ui/guide/fit_centre.h"

#include <QPainter>

namespace tovaline {

PictureBox::PictureBox(const QColor& background, const QImage& picture, QWidget* parent)
    : QWidget(parent), background_(background), picture_(picture) {
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    place();
}

QRect PictureBox::pictureRect() const {
    // Placed by its size in device-independent pixels: double-size artwork takes the same place.
    return picture_.isNull() ? QRect()
                             : fitCentre(picture_.deviceIndependentSize().toSize(), size());
}

void PictureBox::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void PictureBox::place() {
    if (picture_.isNull()) {
        pictureRect_ = {};
        drawn_ = {};
        return;
    }
    const QRect placed = pictureRect();
    const qreal ratio = devicePixelRatioF();
    if (placed == pictureRect_ && !drawn_.isNull() && drawn_.devicePixelRatio() == ratio)
        return;
    pictureRect_ = placed;
    // Scaled once to the device pixels it covers, so a high-density screen gets every pixel.
    const QSize target = (QSizeF(placed.size()) * ratio).toSize();
    drawn_ = target == picture_.size()
                 ? picture_
                 : picture_.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    drawn_.setDevicePixelRatio(ratio);
}

void PictureBox::paintEvent(QPaintEvent*) {
    // A hidden box gets its resize event only when first shown; grabbing it before that paints.
    place();
    QPainter painter(this);
    painter.fillRect(rect(), background_);
    if (!drawn_.isNull())
        painter.drawImage(pictureRect_.topLeft(), drawn_);
}

} // namespace tovaline
