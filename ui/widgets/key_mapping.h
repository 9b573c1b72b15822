#pragma once

// Key presses in the terms of the Windows program whose edit boxes these are: its handlers were
// written against virtual-key codes and modifier bits. Only this mapping and its test speak in
// those codes; the boxes themselves say what a key means (isEnter).

#include <Qt>

class QKeyEvent;

namespace tovaline::keys {

inline constexpr int kEnter = 13; // VK_RETURN: either Enter key

// The Windows virtual-key code of a key press for the keys a handler may look for; Qt's own
// code otherwise.
int windowsKeyCode(const QKeyEvent& event);

// Windows modifier bits: 1 Ctrl, 2 Shift, 4 Alt.
int windowsModifiers(Qt::KeyboardModifiers modifiers);

// Either Enter key, the main one or the keypad's, whatever the modifiers.
bool isEnter(const QKeyEvent& event);

} // namespace tovaline::keys
