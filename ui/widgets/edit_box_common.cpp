/*
 * Shared edit-box helpers: splitting text into code points, GBK conversion that keeps what it can,
 * and palette changes that give a Windows sunken edge and an invisible unfocused selection. The
 * two palette helpers only write palette roles; callers rerun the selection one after palette
 * changes.
 */
#include "ui/widgets/edit_box_common.h"

#include "catalogue/encoding.h"

#include <QColor>
#include <QPalette>
#include <QWidget>

namespace tovaline {

QList<QStringView> characters(const QString& text) {
    QList<QStringView> out;
    for (qsizetype i = 0; i < text.size();) {
        // A high surrogate followed by a low one counts as two units; a lone surrogate is its own
        // one-unit character, so "a😀" yields views of lengths 1 and 2.
        const qsizetype n =
            (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
                ? 2
                : 1;
        out.append(QStringView(text).mid(i, n));
        i += n;
    }
    return out;
}

std::string toGbkLossy(const QString& text) {
    // Converting the whole text at once is tried first; only if it fails is each character
    // converted alone, so one unencodable character costs just itself.
    if (auto gbk = utf8ToGbk(text.toStdString()))
        return *std::move(gbk);
    std::string out;
    for (QStringView character : characters(text)) {
        const auto gbk = utf8ToGbk(character.toUtf8().toStdString());
        out += gbk ? *gbk : std::string("?");
    }
    return out;
}

void useWindowsEdgeColours(QWidget* widget) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Light, QColor(255, 255, 255));
    palette.setColor(QPalette::Midlight, QColor(227, 227, 227));
    palette.setColor(QPalette::Dark, QColor(160, 160, 160));
    palette.setColor(QPalette::Shadow, QColor(105, 105, 105));
    widget->setPalette(palette);
}

void hideSelectionWhenUnfocused(QWidget* widget) {
    QPalette palette = widget->palette();
    const QColor base = palette.color(QPalette::Inactive, QPalette::Base);
    const QColor text = palette.color(QPalette::Inactive, QPalette::Text);
    if (palette.color(QPalette::Inactive, QPalette::Highlight) == base &&
        palette.color(QPalette::Inactive, QPalette::HighlightedText) == text)
        return; // as wanted; setting it again would come back here through the palette change
    // Inactive selection colours become the inactive base and text colours, so selected text draws
    // like unselected text.
    palette.setColor(QPalette::Inactive, QPalette::Highlight, base);
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText, text);
    widget->setPalette(palette);
}

} // namespace tovaline
