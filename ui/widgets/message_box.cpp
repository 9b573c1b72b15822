#include "ui/widgets/message_box.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace tovaline {

void fitCaption(QMessageBox& box) {
    // Title bars draw the caption in about the size of the dialog font, in bold on some desktops,
    // beside the window icon and three buttons (minimise, maximise, close), each about as wide as
    // the bar is high.
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    const int caption = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle());
    const int decoration = 5 * 26;
    // QMessageBox sets its own size when shown; a spacer across its grid is what it respects.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(caption + decoration, 0, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
}

} // namespace tovaline
