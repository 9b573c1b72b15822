/*
 * Checks, for each key event in the table, the Windows key code and modifier bits the key_mapping
 * functions give. It also checks that isEnter holds exactly when that code equals keys::kEnter.
 */
#include "ui/widgets/key_mapping.h"

#include <QKeyEvent>
#include <gtest/gtest.h>

#include <string>

namespace keys = tovaline::keys;

namespace {

struct KeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int code;
    int modifierBits;
};

// Test names stay readable and stable (the default prints the bytes, a pointer included).
void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.name;
}

class KeyMapping : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyMapping, GivesTheWindowsCodeAndModifierBits) {
    const KeyCase& c = GetParam();
    // The event carries only the key and modifiers, no text, so the mapping must work from those
    // alone.
    const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers);
    EXPECT_EQ(keys::windowsKeyCode(event), c.code);
    EXPECT_EQ(keys::windowsModifiers(event.modifiers()), c.modifierBits);
    EXPECT_EQ(keys::isEnter(event), c.code == keys::kEnter);
}

// The table makes Ctrl 1, Shift 2 and Alt 4, combined by adding: Ctrl+Shift gives 3. The keypad
// modifier adds no bit. Return and keypad Enter both give 13.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyMapping,
    testing::Values(
        KeyCase{"enter", Qt::Key_Return, Qt::NoModifier, 13, 0},
        KeyCase{"keypadEnter", Qt::Key_Enter, Qt::KeypadModifier, 13, 0},
        KeyCase{"ctrlEnter", Qt::Key_Return, Qt::ControlModifier, 13, 1},
        KeyCase{"shiftEnter", Qt::Key_Return, Qt::ShiftModifier, 13, 2},
        KeyCase{"altKeypadEnter", Qt::Key_Enter, Qt::AltModifier | Qt::KeypadModifier, 13, 4},
        KeyCase{"ctrlShiftEnter", Qt::Key_Enter, Qt::ControlModifier | Qt::ShiftModifier, 13, 3},
        KeyCase{"letter", Qt::Key_A, Qt::NoModifier, 'A', 0},
        KeyCase{"digit", Qt::Key_7, Qt::NoModifier, '7', 0},
        KeyCase{"keypadDigit", Qt::Key_7, Qt::KeypadModifier, 0x67, 0},
        KeyCase{"f5", Qt::Key_F5, Qt::NoModifier, 0x74, 0},
        KeyCase{"escape", Qt::Key_Escape, Qt::NoModifier, 27, 0},
        KeyCase{"backspace", Qt::Key_Backspace, Qt::NoModifier, 8, 0},
        KeyCase{"backtab", Qt::Key_Backtab, Qt::ShiftModifier, 9, 2}),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace
