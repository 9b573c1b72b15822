#include "ui/widgets/super_button.h"

#include <QEnterEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>
#include <QToolTip>

namespace tovaline {

namespace {

constexpr int pictureLeft = 3;    // the picture's distance from the left edge beside a caption
constexpr int toolTipWidth = 400; // tooltip lines are broken at this width

// Blends the picture's alpha onto white; with whiteIsTransparent, the pixels that come out pure
// white are then left out, so the button's background shows through them.
QImage prepare(const QImage& picture, bool whiteIsTransparent) {
    if (picture.isNull())
        return {};
    QImage drawn(picture.size(), QImage::Format_ARGB32);
    drawn.setDevicePixelRatio(picture.devicePixelRatio());
    drawn.fill(Qt::white);
    {
        QPainter painter(&drawn);
        painter.drawImage(QPoint(0, 0), picture);
    }
    if (whiteIsTransparent) {
        for (int y = 0; y < drawn.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(drawn.scanLine(y));
            for (int x = 0; x < drawn.width(); ++x) {
                if ((line[x] & 0xFFFFFFu) == 0xFFFFFFu)
                    line[x] = 0;
            }
        }
    }
    return drawn.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

SuperButton::SuperButton(const Look& look, QWidget* parent)
    : QAbstractButton(parent), look_(look),
      normalDrawn_(prepare(look.normalPicture, look.whiteIsTransparent)),
      hoverDrawn_(prepare(look.hoverPicture, look.whiteIsTransparent)) {
    setText(look_.caption);
    setToolTip(look_.toolTip);
    setFont(look_.font);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent); // every paint fills the whole button
    setAccessibleName(look_.toolTip.isEmpty() ? look_.caption : look_.toolTip);
}

const SuperButton::Look& SuperButton::look() const {
    return look_;
}

bool SuperButton::isHovered() const {
    return hovered_;
}

void SuperButton::setHovered(bool hovered) {
    // A window waiting for a modal one is disabled: its buttons do not light up under the pointer.
    if (hovered && !isEnabled())
        return;
    if (hovered_ == hovered)
        return;
    hovered_ = hovered;
    update();
}

QString SuperButton::wrappedToolTip(const QString& text) {
    const QFont font = QToolTip::font();
    QStringList lines;
    // Explicit line breaks are kept; each paragraph is then broken at word boundaries (or
    // anywhere inside a word that alone is too wide, and between Han characters).
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(toolTipWidth);
            lines << paragraph.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
        if (paragraph.isEmpty())
            lines << QString();
    }
    return lines.join(QLatin1Char('\n'));
}

void SuperButton::paintEvent(QPaintEvent*) {
    // The hot state (pointer over the button, or pressed on it) wins over the focus.
    const bool hot = hovered_ || isDown();
    const bool focused = hasFocus();
    const auto pick = [&](const Colours& c) {
        return hot ? c.hovered : focused ? c.focused : c.normal;
    };

    QPainter painter(this);
    painter.fillRect(rect(), pick(look_.background));

    const QImage* picture = hot ? &hoverDrawn_ : &normalDrawn_;
    if (picture->isNull())
        picture = hot ? &normalDrawn_ : &hoverDrawn_;
    if (picture->isNull())
        picture = nullptr;

    const QPoint shift = isDown() ? look_.pressShift : QPoint();
    QRect captionArea = rect();
    if (picture) {
        const QSize size = picture->deviceIndependentSize().toSize();
        const int x = look_.caption.isEmpty() ? (width() - size.width()) / 2 : pictureLeft;
        const QRect place(QPoint(x, (height() - size.height()) / 2), size);
        painter.drawImage(place.translated(shift), *picture);
        captionArea.setLeft(place.right() + 1);
    }
    if (!look_.caption.isEmpty()) {
        painter.setFont(font());
        painter.setPen(pick(look_.text));
        painter.drawText(captionArea.translated(shift), Qt::AlignCenter | Qt::TextWordWrap,
                         look_.caption);
    }
}

void SuperButton::enterEvent(QEnterEvent* event) {
    setHovered(true);
    QAbstractButton::enterEvent(event);
}

void SuperButton::leaveEvent(QEvent* event) {
    setHovered(false);
    QAbstractButton::leaveEvent(event);
}

bool SuperButton::hitButton(const QPoint& pos) const {
    return rect().contains(pos);
}

bool SuperButton::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseMove: {
        // While the button is held, Qt delays the leave event until the release; the hovered
        // look follows the pointer all the same.
        const auto* move = static_cast<QMouseEvent*>(event);
        setHovered(hitButton(move->position().toPoint()));
        break;
    }
    case QEvent::Hide:
        setHovered(false); // shown again elsewhere or later, it starts plain
        break;
    case QEvent::ToolTip: {
        const QString tip = toolTip();
        if (tip.isEmpty())
            break;
        const auto* help = static_cast<QHelpEvent*>(event);
        QToolTip::showText(help->globalPos(), wrappedToolTip(tip), this, rect());
        return true;
    }
    default:
        break;
    }
    return QAbstractButton::event(event);
}

void SuperButton::focusInEvent(QFocusEvent* event) {
    QAbstractButton::focusInEvent(event);
    update();
}

void SuperButton::focusOutEvent(QFocusEvent* event) {
    QAbstractButton::focusOutEvent(event);
    update();
}

} // namespace tovaline

// The meta-object code in this object file, not in one shared by the whole library: a module
// that links only some of the widgets then carries only those (and not, through the edit
// boxes, the GBK tables).
#include "moc_super_button.cpp"
