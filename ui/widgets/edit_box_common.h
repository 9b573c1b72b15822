#pragma once

// What both edit boxes share: the look of a Windows edit box and GBK conversion of their text.

#include <QList>
#include <QString>
#include <QStringView>
#include <string>

class QWidget;

namespace tovaline {

// The colours of a Windows sunken 3D edge (the client edge of an edit box) in the palette's
// Light, Midlight, Dark and Shadow roles, so that QFrame::WinPanel | QFrame::Sunken, or
// qDrawWinPanel, draws that edge.
void useWindowsEdgeColours(QWidget* widget);

// Windows edit boxes hide the selection while they do not have the focus. Qt draws the
// selection of an unfocused box (or of a box in an inactive window) with the Inactive group,
// so that group's selection colours are made those of plain text; a palette that has them already
// is left alone.
void hideSelectionWhenUnfocused(QWidget* widget);

// GBK bytes of a text; characters GBK cannot encode become "?".
std::string toGbkLossy(const QString& text);

// The characters of `text`, one code point (a surrogate pair kept whole) each.
QList<QStringView> characters(const QString& text);

} // namespace tovaline
