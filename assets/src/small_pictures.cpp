#include "small_pictures.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace tovaline::art {

namespace {

const QColor discOrange(229, 116, 57);

// The monogram is laid out on a 32-unit grid: four 3-unit stems (M left, M middle, M right,
// I) with 2-unit gaps, 12 units high, centred on the disc. Only the top right corner of the
// M's arch is round, as in the maker's logo.
struct Monogram {
    double stem, gap, height, left, top, outerRadius, innerRadius;
};

Monogram monogramFor(int size, bool snap) {
    const double k = size / 32.0;
    Monogram m{};
    if (snap) {
        m.stem = std::max(1L, std::lround(3 * k));
        m.gap = std::max(1L, std::lround(2 * k));
        m.height = std::lround(12 * k);
        const double width = 4 * m.stem + 3 * m.gap;
        m.left = std::floor((size - width) / 2);
        m.top = std::floor((size - m.height) / 2);
    } else {
        m.stem = 3 * k;
        m.gap = 2 * k;
        m.height = 12 * k;
        m.left = (size - (4 * m.stem + 3 * m.gap)) / 2;
        m.top = (size - m.height) / 2;
    }
    m.outerRadius = 1.5 * m.stem;
    m.innerRadius = 0.5 * m.stem;
    return m;
}

// The M's arch: left stem, top bar and right stem as one outline.
QPainterPath archPath(const Monogram& m) {
    const double x0 = m.left, x1 = m.left + m.stem;                      // left stem
    const double x2 = m.left + 2 * m.stem + 2 * m.gap, x3 = x2 + m.stem; // right stem
    const double y0 = m.top, y1 = m.top + m.stem, y2 = m.top + m.height;
    const double R = m.outerRadius, r = m.innerRadius;
    QPainterPath p;
    p.moveTo(x0, y2);
    p.lineTo(x0, y0);
    p.lineTo(x3 - R, y0);
    p.arcTo(x3 - 2 * R, y0, 2 * R, 2 * R, 90, -90);
    p.lineTo(x3, y2);
    p.lineTo(x2, y2);
    p.lineTo(x2, y1 + r);
    p.arcTo(x2 - 2 * r, y1, 2 * r, 2 * r, 0, 90);
    p.lineTo(x1, y1);
    p.lineTo(x1, y2);
    p.closeSubpath();
    return p;
}

QRectF middleStem(const Monogram& m) {
    const double top = m.top + m.stem + m.gap;
    return {m.left + m.stem + m.gap, top, m.stem, m.top + m.height - top};
}

QRectF letterI(const Monogram& m) {
    return {m.left + 3 * m.stem + 3 * m.gap, m.top, m.stem, m.height};
}

double discRadius(int size) {
    return size / 2.0 * 31.0 / 32.0;
}

QString number(double v) {
    return QString::number(v, 'g', 6);
}

} // namespace

QImage drawApplicationIcon(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(discOrange);
    const double c = size / 2.0, r = discRadius(size);
    p.drawEllipse(QPointF(c, c), r, r);

    const Monogram m = monogramFor(size, true);
    p.setBrush(Qt::white);
    QPainterPath mark = archPath(m);
    mark.addRect(middleStem(m));
    mark.addRect(letterI(m));
    p.drawPath(mark);
    p.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

QString applicationIconSvg() {
    const Monogram m = monogramFor(32, false);
    const double x0 = m.left, x1 = m.left + m.stem;
    const double x2 = m.left + 2 * m.stem + 2 * m.gap, x3 = x2 + m.stem;
    const double y0 = m.top, y1 = m.top + m.stem, y2 = m.top + m.height;
    const double R = m.outerRadius, r = m.innerRadius;
    const QRectF mid = middleStem(m), i = letterI(m);
    const QString arch =
        QStringLiteral("M%1 %2V%3H%4A%5 %5 0 0 1 %6 %7V%2H%8V%9A%10 %10 0 0 0 %11 %12H%13V%2Z")
            .arg(number(x0), number(y2), number(y0), number(x3 - R), number(R), number(x3),
                 number(y0 + R), number(x2), number(y1 + r), number(r), number(x2 - r), number(y1),
                 number(x1));
    auto rect = [](const QRectF& q) {
        return QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\"/>")
            .arg(number(q.x()), number(q.y()), number(q.width()), number(q.height()));
    };
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\" "
                          "viewBox=\"0 0 32 32\">\n"
                          "  <title>Tovaline4.0</title>\n"
                          "  <circle cx=\"16\" cy=\"16\" r=\"%1\" fill=\"%2\"/>\n"
                          "  <g fill=\"#ffffff\">\n"
                          "    <path d=\"%3\"/>\n"
                          "    %4\n"
                          "    %5\n"
                          "  </g>\n"
                          "</svg>\n")
        .arg(number(discRadius(32)), discOrange.name(), arch, rect(mid), rect(i));
}

QImage drawMagnifier(Magnifier kind, int scale) {
    struct Colours {
        QColor lens, highlight, rim, handle;
    };
    const Colours colours =
        kind == Magnifier::Light
            ? Colours{{87, 171, 193}, {124, 203, 216}, {92, 120, 140}, {78, 98, 116}}
            : Colours{{85, 96, 128}, {114, 130, 189}, {24, 26, 32}, {24, 26, 32}};
    const int width = kind == Magnifier::Light ? 23 : 24;

    QImage image(width * scale, 24 * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);

    const QPointF centre(9.5, 9.5);
    const double lensRadius = 7.0, rimWidth = 1.5;

    // Handle first, so the rim covers its inner end.
    QPen handlePen(colours.handle, 3.6, Qt::SolidLine, Qt::RoundCap);
    p.setPen(handlePen);
    p.drawLine(QPointF(14.6, 14.6), QPointF(20.6, 20.6));

    p.setPen(Qt::NoPen);
    p.setBrush(colours.lens);
    p.drawEllipse(centre, lensRadius, lensRadius);

    // The highlight: a band across the upper left of the lens, running from lower left to
    // upper right.
    QPainterPath lens;
    lens.addEllipse(centre, lensRadius, lensRadius);
    QPainterPath band;
    const double a = -4.6, b = -1.9; // band between these offsets along the main diagonal
    const double s = std::sqrt(2.0);
    band.moveTo(centre + QPointF(a / s - 10, a / s + 10));
    band.lineTo(centre + QPointF(a / s + 10, a / s - 10));
    band.lineTo(centre + QPointF(b / s + 10, b / s - 10));
    band.lineTo(centre + QPointF(b / s - 10, b / s + 10));
    band.closeSubpath();
    p.setBrush(colours.highlight);
    p.drawPath(lens.intersected(band));

    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(colours.rim, rimWidth));
    p.drawEllipse(centre, lensRadius + rimWidth / 2, lensRadius + rimWidth / 2);
    p.end();

    // The search buttons compose the picture onto white and then leave out the white pixels.
    // A half-transparent edge pixel would survive that as a pale fringe on the grey button, so
    // the outline is made hard: each pixel is either the glass or fully transparent.
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qAlpha(line[x]) >= 128 ? (line[x] | 0xFF000000u) : 0u;
    }
    return image;
}

} // namespace tovaline::art
