/*
 * Paints the guide illustrations with QPainter into white RGB images at any integer scale. One is
 * a card that explains where the IMEI and S/N numbers are found; the other is a strip of three
 * photo-like panels with licence stickers. drawImeiCard and drawStickerPhotos both go through
 * render, which scales the painter so that every coordinate here is in 1x logical pixels. The
 * small helpers return the boxes they fill, so callers chain lines of text with y =
 * text(...).bottom() and place red marks or callout pointers around the returned boxes. Each panel
 * wraps its drawing in save, translate and restore, so its numbers are relative to its own
 * top-left corner.
 */
#include "large_pictures.h"

#include "small_pictures.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cstdint>

namespace tovaline::art {

namespace {

// Han characters must take their Simplified Chinese shapes whatever the locale, so the SC
// face is named explicitly rather than left to fontconfig.
QFont cjkFont(int pixels, bool bold = false) {
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    // Pixel size rather than point size, so glyphs grow only with render's scale and keep the same
    // layout at 1x and 2x.
    font.setPixelSize(pixels);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

// Colours shared by the card and the panels.
const QColor textDark(51, 51, 51);
const QColor textGrey(128, 128, 128);
const QColor markRed(230, 0, 18);
const QColor calloutBlue(26, 115, 232);
const QColor licenceBlue(29, 86, 160);

// Text drawn with its top-left corner at `topLeft`; returns its box.
QRectF text(QPainter& p, QPointF topLeft, const QString& s, const QFont& font, QColor colour) {
    p.setFont(font);
    p.setPen(colour);
    const QFontMetricsF fm(font);
    // The box is as wide as the text's advance and one font line high; since drawText centres
    // vertically in it, its bottom is where the next line's top goes.
    const QRectF box(topLeft, QSizeF(fm.horizontalAdvance(s), fm.height()));
    p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, s);
    return box;
}

// A barcode of pseudo-random bars, the same on every run.
void barcode(QPainter& p, const QRectF& area, std::uint32_t seed) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 20, 20));
    double x = area.left();
    bool bar = true;
    while (x < area.right()) {
        // A linear congruential step on a fixed seed, so every run yields the same bars.
        seed = seed * 1664525u + 1013904223u;
        // The top four bits modulo 3 give 0, 1 or 2, so bars and gaps are 0.8, 1.6 or 2.4 pixels
        // wide.
        const double w = 0.8 * (1 + (seed >> 28) % 3);
        if (bar)
            p.drawRect(QRectF(x, area.top(), std::min(w, area.right() - x), area.height()));
        x += w;
        bar = !bar;
    }
}

void softShadow(QPainter& p, const QRectF& r, double radius, QPointF offset) {
    p.setPen(Qt::NoPen);
    // Four rounded rectangles, each one pixel larger, all with alpha 14: the middle is covered
    // four times and the outer ring once, so the shadow fades outwards.
    for (int i = 4; i >= 1; --i) {
        p.setBrush(QColor(0, 0, 0, 14));
        p.drawRoundedRect(r.translated(offset).adjusted(-i, -i, i, i), radius + i, radius + i);
    }
}

void markRectangle(QPainter& p, const QRectF& around) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(markRed, 2));
    // The mark stands 3 pixels clear of the box sideways and 1 pixel clear above and below.
    p.drawRect(around.adjusted(-3, -1, 3, 1));
}

// A blue label with white text, and a blue pointer from it to `target`.
void callout(QPainter& p, QPointF topLeft, const QString& s, QPointF target) {
    const QFont font = cjkFont(13, true);
    const QFontMetricsF fm(font);
    // 14 pixels of width and 6 of height give 7 and 3 pixels of padding around the text, which
    // matches the offset used on the last line.
    const QRectF box(topLeft, QSizeF(fm.horizontalAdvance(s) + 14, fm.height() + 6));
    // A null target, (0, 0), draws the label with no pointer.
    if (!target.isNull()) {
        p.setPen(QPen(calloutBlue, 1.6, Qt::SolidLine, Qt::RoundCap));
        // The pointer leaves the box's bottom edge when the target lies below it, else its top
        // edge, at the target's x clamped 10 pixels inside the box. For example, a label at (10,
        // 12) pointing at (150, 98) starts from its bottom edge at x 150 whenever the label
        // reaches that far.
        const QPointF from(std::clamp(target.x(), box.left() + 10, box.right() - 10),
                           target.y() > box.bottom() ? box.bottom() : box.top());
        p.drawLine(from, target);
        p.setPen(Qt::NoPen);
        p.setBrush(calloutBlue);
        p.drawEllipse(target, 3, 3);
    }
    // The label is filled after the pointer, so it covers the pointer's start.
    p.setPen(Qt::NoPen);
    p.setBrush(calloutBlue);
    p.drawRoundedRect(box, 4, 4);
    text(p, box.topLeft() + QPointF(7, 3), s, font, Qt::white);
}

// The network access licence sticker: issuer lines, the model field and a licence number.
// Returns the box of the model code, for the red mark.
QRectF licenceSticker(QPainter& p, const QRectF& r, const QString& code) {
    softShadow(p, r, 3, {1, 2});
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    fill.setColorAt(0, QColor(232, 241, 251));
    fill.setColorAt(1, QColor(214, 229, 246));
    p.setBrush(fill);
    p.setPen(QPen(licenceBlue, 1));
    p.drawRoundedRect(r, 3, 3);
    // Lines stack downwards, each starting at the previous box's bottom; the code sits on the
    // model line, right after the label's box.
    const double x = r.left() + 7;
    double y = r.top() + 4;
    y = text(p, {x, y}, QStringLiteral("进网许可"), cjkFont(13, true), licenceBlue).bottom();
    y = text(p, {x, y}, QStringLiteral("中华人民共和国工业和信息化部"), cjkFont(8), licenceBlue)
            .bottom();
    const QRectF label = text(p, {x, y + 1}, QStringLiteral("型号："), cjkFont(12), textDark);
    const QRectF codeBox =
        text(p, {label.right(), y + 1}, code, cjkFont(12, true), QColor(20, 20, 20));
    text(p, {x, codeBox.bottom()}, QStringLiteral("进网许可证编号：02-B561-146072"), cjkFont(8),
         textDark);
    return codeBox;
}

// ---- the IMEI card ----------------------------------------------------------------------

void drawCard(QPainter& p) {
    // Card coordinates are 1x pixels on the 299 x 373 canvas, with 14-pixel margins left and
    // right.
    const double left = 14, right = 285;
    text(p, {left, 10}, QStringLiteral("如何获取手机的IMEI码和S/N码"), cjkFont(17, true), textDark);
    p.setPen(QPen(QColor(204, 204, 204), 1));
    // The half-pixel y centres a 1-pixel rule on a pixel row, so it stays sharp with antialiasing
    // at 1x and covers whole rows at 2x.
    p.drawLine(QPointF(left, 43.5), QPointF(right, 43.5));

    text(p, {left, 52}, QStringLiteral("包装盒背面或手机电池仓内贴有串号贴纸："), cjkFont(12),
         textDark);

    // The "photo": the sticker on the box's cardboard, lit from the upper left.
    const QRectF photo(left, 78, right - left, 136);
    QLinearGradient board(photo.topLeft(), photo.bottomRight());
    board.setColorAt(0, QColor(226, 220, 210));
    board.setColorAt(1, QColor(196, 188, 176));
    p.setPen(Qt::NoPen);
    p.setBrush(board);
    p.drawRoundedRect(photo, 4, 4);

    // The sticker is inset 14 pixels from the photo sideways and 12 pixels top and bottom.
    const QRectF sticker = photo.adjusted(14, 12, -14, -12);
    softShadow(p, sticker, 3, {2, 3});
    QLinearGradient paper(sticker.topLeft(), sticker.bottomLeft());
    paper.setColorAt(0, QColor(240, 240, 240));
    paper.setColorAt(1, QColor(225, 225, 225));
    p.setBrush(paper);
    p.setPen(QPen(QColor(190, 190, 190), 1));
    p.drawRoundedRect(sticker, 3, 3);

    // Text and barcodes keep a 12-pixel margin inside the sticker.
    const double sx = sticker.left() + 12, sw = sticker.width() - 24;
    const QFont numbers = cjkFont(11, true);
    text(p, {sx, sticker.top() + 6}, QStringLiteral("IMEI: 865316024781357"), numbers,
         QColor(30, 30, 30));
    barcode(p, QRectF(sx, sticker.top() + 24, sw, 26), 20141);
    text(p, {sx, sticker.top() + 56}, QStringLiteral("S/N: 15893/20164728"), numbers,
         QColor(30, 30, 30));
    // The second barcode takes 80% of the width and a different seed, so its bars differ from the
    // first one's.
    barcode(p, QRectF(sx, sticker.top() + 74, sw * 0.8, 26), 73);

    const QFont line = cjkFont(12);
    const double dial = 230;
    // Three runs on one line, each starting at the previous run's right edge, so only the middle
    // run is bold and coloured.
    QRectF r = text(p, {left, dial}, QStringLiteral("在拨号界面输入 "), line, textDark);
    r = text(p, {r.right(), dial}, QStringLiteral("*#06#"), cjkFont(12, true),
             QColor(229, 116, 57));
    text(p, {r.right(), dial}, QStringLiteral(" 即可显示IMEI码。"), line, textDark);

    p.setPen(QColor(204, 204, 204));
    p.drawLine(QPointF(left, 263.5), QPointF(right, 263.5));
    p.setFont(cjkFont(12));
    p.setPen(textGrey);
    // Word wrap inside an 80-pixel-high box; the note must fit above the footnote at y 350.
    p.drawText(QRectF(left, 274, right - left, 80), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               QStringLiteral("提示：如果包装盒上的IMEI码与拨号查询到的IMEI码不一致，"
                              "这部手机可能不是正品。可以刮开包装盒上的防伪码，"
                              "到官方网站查询手机的真伪。"));
    text(p, {left, 350}, QStringLiteral("图片仅为示意，号码均为示例。"), cjkFont(10),
         QColor(176, 176, 176));
}

// ---- the sticker photos -----------------------------------------------------------------

const double panelTop = 78, panelWidth = 238, panelHeight = 333;

// Panels 0, 1 and 2 start at x 12, 262 and 512; the last one ends at 750, which leaves the same
// 12-pixel margin on the 762-pixel canvas. The bottom is at 78 + 333 = 411, within the canvas
// height of 419.
QRectF panel(int index) {
    return {12 + index * (panelWidth + 12), panelTop, panelWidth, panelHeight};
}

void photoBackground(QPainter& p, const QRectF& r, QColor top, QColor bottom) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setPen(QPen(QColor(200, 200, 200), 1));
    p.setBrush(g);
    p.drawRoundedRect(r, 6, 6);
}

// 1: the back of a white phone, its licence sticker magnified beside it.
void phoneBack(QPainter& p, const QRectF& panelRect) {
    photoBackground(p, panelRect, QColor(236, 231, 223), QColor(205, 198, 187));
    // translate makes the coordinates below relative to the panel; restore undoes it, as well as
    // the pens and brushes set here.
    p.save();
    p.translate(panelRect.topLeft());

    const QRectF body(20, 52, 100, 204);
    softShadow(p, body, 16, {4, 5});
    QLinearGradient white(body.topLeft(), body.bottomRight());
    white.setColorAt(0, QColor(255, 255, 255));
    white.setColorAt(1, QColor(232, 232, 232));
    p.setBrush(white);
    p.setPen(QPen(QColor(190, 190, 190), 1));
    p.drawRoundedRect(body, 16, 16);
    // Camera, flash and the maker's logo.
    p.setPen(QPen(QColor(160, 160, 160), 1.5));
    p.setBrush(QColor(30, 30, 34));
    p.drawEllipse(QPointF(44, 78), 9, 9);
    p.setPen(Qt::NoPen);
    QRadialGradient glass(QPointF(42, 76), 6);
    glass.setColorAt(0, QColor(90, 110, 140));
    glass.setColorAt(1, QColor(20, 24, 36));
    p.setBrush(glass);
    p.drawEllipse(QPointF(44, 78), 5, 5);
    p.setBrush(QColor(246, 236, 196));
    p.drawEllipse(QPointF(44, 97), 3, 3);
    // The 64-pixel icon is scaled down into an 18 x 18 box with smooth scaling, so it still has
    // pixels to spare at 2x.
    p.drawImage(QRectF(61, 140, 18, 18), drawApplicationIcon(64));

    // The small sticker on the phone, and its enlargement.
    const QRectF small(36, 218, 46, 22);
    p.setBrush(QColor(220, 233, 248));
    p.setPen(QPen(licenceBlue, 0.8));
    p.drawRect(small);
    // Three rows 5 pixels apart at y 223, 228 and 233; the middle one ends 8 pixels sooner, at x
    // 62.
    for (int i = 0; i < 3; ++i)
        p.drawLine(QPointF(40, 223 + 5 * i), QPointF(70 - 8 * (i % 2), 223 + 5 * i));

    const QRectF big(96, 150, 134, 86);
    p.setPen(QPen(QColor(120, 120, 120), 1, Qt::DashLine));
    // Dashed lines join the small sticker's right corners to the enlargement's left corners.
    p.drawLine(small.topRight(), big.topLeft());
    p.drawLine(small.bottomRight(), big.bottomLeft());
    const QRectF code = licenceSticker(p, big, QStringLiteral("2014616"));
    markRectangle(p, code);

    // The pointer targets (156, 150) on the enlargement's top edge, which lies below the label, so
    // it leaves from the label's bottom.
    callout(p, {10, 12}, QStringLiteral("① 手机背面的入网标签"), big.topLeft() + QPointF(60, 0));
    text(p, {96, 246}, QStringLiteral("放大图"), cjkFont(11), QColor(90, 90, 90));
    p.restore();
}

// 2: the battery compartment with the licence sticker and the black sticker below it.
void batteryCompartment(QPainter& p, const QRectF& panelRect) {
    photoBackground(p, panelRect, QColor(226, 228, 232), QColor(196, 199, 205));
    p.save();
    p.translate(panelRect.topLeft());

    const QRectF body(18, 44, 202, 246);
    softShadow(p, body, 16, {4, 5});
    p.setBrush(QColor(44, 44, 48));
    p.setPen(QPen(QColor(20, 20, 20), 1));
    p.drawRoundedRect(body, 16, 16);
    p.setPen(QPen(QColor(150, 150, 150), 1.5));
    p.setBrush(QColor(24, 24, 28));
    p.drawEllipse(QPointF(42, 62), 7, 7);

    const QRectF bay(32, 78, 174, 198);
    QLinearGradient well(bay.topLeft(), bay.bottomLeft());
    well.setColorAt(0, QColor(70, 72, 78));
    well.setColorAt(1, QColor(92, 94, 100));
    p.setBrush(well);
    p.setPen(QPen(QColor(18, 18, 20), 1.5));
    p.drawRoundedRect(bay, 6, 6);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(214, 176, 82)); // battery contacts
    // Four contacts at x 150, 161, 172 and 183, near the top of the bay.
    for (int i = 0; i < 4; ++i)
        p.drawRect(QRectF(150 + 11 * i, 84, 6, 9));

    const QRectF licence(44, 98, 150, 80);
    // Both the licence sticker's code and the black sticker's code get a red mark.
    markRectangle(p, licenceSticker(p, licence, QStringLiteral("2012061")));

    const QRectF black(44, 190, 150, 50);
    softShadow(p, black, 2, {1, 2});
    p.setBrush(QColor(14, 14, 14));
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.drawRoundedRect(black, 2, 2);
    const QRectF code = text(p, {56, 194}, QStringLiteral("2012061"), cjkFont(18, true), Qt::white);
    text(p, {56, 220}, QStringLiteral("IMEI 865316024781357"), cjkFont(9), QColor(200, 200, 200));
    markRectangle(p, code);

    callout(p, {10, 12}, QStringLiteral("② 电池仓内的标签"), QPointF(150, 98));
    // This second label sits below its target at (150, 240), so its pointer leaves from the
    // label's top edge.
    callout(p, {30, 298}, QStringLiteral("两者不一致时，以黑色贴纸为准"), QPointF(150, 240));
    p.restore();
}

// 3: the side of the red packing box with its product label.
void packingBox(QPainter& p, const QRectF& panelRect) {
    photoBackground(p, panelRect, QColor(233, 236, 240), QColor(200, 205, 212));
    p.save();
    p.translate(panelRect.topLeft());

    // The box seen from its side: the side face square on, the front and the top as slivers.
    const QRectF side(62, 78, 164, 226);
    // The front sliver shares its right edge, x 62, with the side face.
    const QPolygonF front({QPointF(20, 92), QPointF(62, 78), QPointF(62, 304), QPointF(20, 290)});
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 40));
    // The translucent shadow is offset by (5, 6) and painted first, so the side face covers all of
    // it except its right and bottom strips.
    p.drawRect(side.translated(5, 6));
    p.setBrush(QColor(168, 34, 30));
    p.drawPolygon(front);
    QLinearGradient sideFill(side.topLeft(), side.bottomRight());
    sideFill.setColorAt(0, QColor(214, 52, 44));
    sideFill.setColorAt(1, QColor(186, 38, 34));
    p.setBrush(sideFill);
    p.drawRect(side);
    // The lid, seen from slightly above.
    p.setBrush(QColor(226, 78, 66));
    // The lid polygon starts at the front sliver's top-left corner and ends on the side face's
    // top-left corner, closing the gap above both faces.
    p.drawPolygon(QPolygonF(
        {QPointF(20, 92), QPointF(34, 74), QPointF(232, 70), QPointF(226, 78), QPointF(62, 78)}));
    p.setPen(QPen(QColor(140, 26, 22), 1));
    p.drawLine(QPointF(62, 70), QPointF(62, 304));

    // The maker's logo on the front sliver.
    p.save();
    // The origin moves to the middle of the front sliver (x 20 to 62); the 0.45 horizontal scale
    // narrows the 32-pixel icon to about 14 pixels as a foreshortened face.
    p.translate(41, 200);
    p.scale(0.45, 1);
    p.drawImage(QRectF(-16, -16, 32, 32), drawApplicationIcon(64));
    p.restore();

    const QRectF label(76, 112, 138, 152);
    p.setBrush(QColor(250, 250, 248));
    p.setPen(QPen(QColor(225, 225, 225), 1));
    p.drawRect(label);
    const double x = 84;
    double y = 118;
    y = text(p, {x, y}, QStringLiteral("产品名称：移动电话机"), cjkFont(11), textDark).bottom();
    const QRectF modelLine =
        text(p, {x, y + 2}, QStringLiteral("手机型号：红米2移动4G版"), cjkFont(10, true), textDark);
    y = modelLine.bottom();
    const QRectF field = text(p, {x, y + 2}, QStringLiteral("型号："), cjkFont(13), textDark);
    const QRectF code = text(p, {field.right(), y + 2}, QStringLiteral("2014112"),
                             cjkFont(13, true), QColor(20, 20, 20));
    y = code.bottom();
    y = text(p, {x, y + 2}, QStringLiteral("颜色：白色"), cjkFont(11), textDark).bottom();
    text(p, {x, y}, QStringLiteral("制造商：小米通讯技术有限公司"), cjkFont(8), textDark);
    // The barcode's seed is the model number, so it is fixed like the others.
    barcode(p, QRectF(x, 228, 118, 26), 2014112);
    markRectangle(p, code);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(markRed, 1.2, Qt::DashLine));
    // A thin dashed mark around the model line keeps it apart from the solid mark on the code
    // itself.
    p.drawRect(modelLine.adjusted(-3, 0, 3, 0));

    // The pointer targets the label's top edge at its centre, (145, 112).
    callout(p, {10, 12}, QStringLiteral("③ 包装盒侧面的型号栏"),
            QPointF(label.center().x(), label.top()));
    p.restore();
}

void drawStickers(QPainter& p) {
    // Top band: hidden under the window's instructions label, so it holds only the heading.
    text(p, {16, 32}, QStringLiteral("请通过以下三种方法，对照贴纸上以201开头的7位数字："),
         cjkFont(15, true), textDark);
    const QFont noteFont = cjkFont(14, true);
    const QString note = QStringLiteral("非官方数据，仅供参考！");
    // The note is right-aligned to x 746, 16 pixels short of the canvas's right edge.
    text(p, {746 - QFontMetricsF(noteFont).horizontalAdvance(note), 8}, note, noteFont, markRed);

    phoneBack(p, panel(0));
    batteryCompartment(p, panel(1));
    packingBox(p, panel(2));
}

QImage render(int width, int height, int scale, void (*draw)(QPainter&)) {
    // RGB32 carries no alpha, and the buffer starts uninitialised, so it is filled with white
    // before any drawing.
    QImage image(width * scale, height * scale, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // After this scale, every drawing function works in 1x coordinates; at scale 2 the card comes
    // out 598 x 746, the size that imeiCard2x expects.
    p.scale(scale, scale);
    draw(p);
    // The painter is ended before the image is returned, so all drawing has reached the image.
    p.end();
    return image;
}

} // namespace

QImage drawImeiCard(int scale) {
    // The canvas is 299 x 373 logical pixels, which the card's coordinates are laid out for.
    return render(299, 373, scale, drawCard);
}

QImage drawStickerPhotos(int scale) {
    // 762 x 419 logical pixels: three 238-pixel panels with 12-pixel gaps, plus the heading band
    // above them.
    return render(762, 419, scale, drawStickers);
}

} // namespace tovaline::art
