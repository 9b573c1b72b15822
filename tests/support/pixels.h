#pragma once

// Pixels of what a widget draws, for the tests that check colours and where ink lies.

#include <QColor>
#include <QImage>
#include <QWidget>

namespace tovaline::test {

// The widget as drawn, at one image pixel per widget pixel.
inline QImage drawn(QWidget* widget) {
    QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (image.size() != widget->size())
        image = image.scaled(widget->size());
    return image;
}

inline QColor at(const QImage& image, int x, int y) {
    return QColor(image.pixel(x, y));
}

// Pixels of exactly this colour in the rectangle (whole image by default).
inline int countColour(const QImage& image, const QColor& colour, QRect area = {}) {
    if (area.isNull())
        area = image.rect();
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += QColor(image.pixel(x, y)) == colour;
    return count;
}

// Bounding box of the pixels that differ from `background`.
inline QRect inkBox(const QImage& image, const QColor& background) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (QColor(image.pixel(x, y)) != background)
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace tovaline::test
