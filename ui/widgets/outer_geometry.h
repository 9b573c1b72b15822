#pragma once

#include <QMargins>
#include <QSize>

class QWidget;

namespace tovaline {

// Window sizes in this program are outer sizes: frame and title bar included. Qt sizes the
// client area, so these helpers translate using the frame the window manager actually draws,
// or nominal metrics (3-pixel borders, 22-pixel title bar) where it draws none (yet).
QMargins frameMarginsOf(const QWidget* window);
void setOuterSize(QWidget* window, QSize outer);       // fixed: the user cannot resize
void setOuterHeight(QWidget* window, int outerHeight); // keeps the outer top-left corner
// Centres the outer rectangle on the whole primary screen, (screen - outer) / 2 truncated.
void centreOnPrimaryScreen(QWidget* window, QSize outer);

} // namespace tovaline
