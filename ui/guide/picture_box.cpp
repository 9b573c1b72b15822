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
    return picture_.isNull() ? QRect() : fitCentre(picture_.size(), size());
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
    if (placed == pictureRect_ && !drawn_.isNull())
        return;
    pictureRect_ = placed;
    drawn_ = placed.size() == picture_.size()
                 ? picture_
                 : picture_.scaled(placed.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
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
