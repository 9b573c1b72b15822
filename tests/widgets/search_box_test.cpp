/*
 * Tests SearchBox, a line edit built here with 7, whose user input the tests expect to stay within
 * seven GBK bytes. enter() delivers text by key events, input-method commits, pasting or dropping,
 * and a table of cases checks what each way leaves in the box. Other tests cover program-set text
 * that is never cut, Enter announced before the line edit's own handling, focus announcements, the
 * drawn edge and colours, and context-menu paste. The fixture gives the box focus in an active
 * window, with a second focusable widget to take focus away.
 */
#include "tests/support/pixels.h"
#include "ui/widgets/search_box.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using tovaline::SearchBox;
using namespace tovaline::test;

namespace {

class SearchBoxTest : public testing::Test {
  protected:
    void SetUp() override {
        window_ = std::make_unique<QWidget>();
        window_->resize(200, 80);
        box_ = new SearchBox(7, window_.get());
        box_->setGeometry(33, 4, 120, 30);
        other_ = new QWidget(window_.get());
        other_->setFocusPolicy(Qt::StrongFocus);
        // A small focusable target elsewhere in the window, used to take the focus from the box.
        other_->setGeometry(0, 50, 10, 10);
        window_->show();
        window_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
        box_->setFocus();
    }
    void TearDown() override { window_.reset(); }

    std::unique_ptr<QWidget> window_;
    SearchBox* box_ = nullptr;
    QWidget* other_ = nullptr;
};

// How text reaches the box.
enum class Input { Typed, Committed, Pasted, Dropped };

void enter(SearchBox* box, Input how, const QString& text) {
    switch (how) {
    case Input::Typed:
        // One key event per character; QTest::keyClicks takes Latin-1 only.
        for (QChar c : text) {
            // The key code is 0 and only the event's text carries the character, so the box must
            // judge by that text.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(box, &press);
        }
        break;
    case Input::Committed: {
        // A commit without preedit inserts the whole string at the cursor in one event.
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(box, &event);
        break;
    }
    case Input::Pasted:
        // This replaces the system clipboard's text for the rest of the run; Ctrl+V goes through
        // the line edit's paste.
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        break;
    case Input::Dropped: {
        QMimeData data;
        data.setText(text);
        // The point near the right end lies past the short existing text, so the drop lands after
        // it.
        const QPointF end(box->width() - 5, box->height() / 2);
        // The drag-enter is sent first, as in a real drag, before the drop itself.
        QDragEnterEvent enterEvent(end.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(box, &enterEvent);
        QDropEvent drop(end, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(box, &drop);
        break;
    }
    }
}

struct LimitCase {
    const char* name;
    const char16_t* before; // the box's text, cursor at its end
    Input how;
    const char16_t* input;
    const char16_t* after;
};

// Test names stay readable and stable (the default prints the bytes, a pointer included).
void PrintTo(const LimitCase& c, std::ostream* os) {
    *os << c.name;
}

class SearchBoxLimit : public SearchBoxTest, public testing::WithParamInterface<LimitCase> {};

TEST_P(SearchBoxLimit, KeepsAtMostSevenGbkBytes) {
    const LimitCase& c = GetParam();
    box_->setText(QString::fromUtf16(c.before));
    // end(false) moves the cursor to the end without selecting, so input is appended.
    box_->end(false);
    enter(box_, c.how, QString::fromUtf16(c.input));
    EXPECT_EQ(box_->text(), QString::fromUtf16(c.after));
    // Whatever the path, the box's GBK form never exceeds seven bytes.
    EXPECT_LE(box_->gbkText().size(), 7u);
}

// Each Han character is two GBK bytes. Three Han characters make six bytes, so one more ASCII
// digit fits. Six digits plus one Han would make eight, so the Han character is refused whole. A
// commit of "ab" and four Han characters keeps only two Han, since a third would reach eight
// bytes. After "a", three Han fit for seven. A drop after "12" keeps two Han and one Latin letter.
// Characters without a GBK form, emoji and Hangul, are dropped or refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, SearchBoxLimit,
    testing::Values(
        LimitCase{"sevenAsciiTyped", u"", Input::Typed, u"2013022", u"2013022"},
        LimitCase{"eighthAsciiRefused", u"2013022", Input::Typed, u"8", u"2013022"},
        LimitCase{"chineseAfterSixBytesRefused", u"123456", Input::Committed, u"米", u"123456"},
        LimitCase{"asciiAfterSixBytesTaken", u"小米红", Input::Typed, u"1", u"小米红1"},
        LimitCase{"chineseTypedAsKey", u"12345", Input::Typed, u"米", u"12345米"},
        LimitCase{"commitCutAtCharacter", u"", Input::Committed, u"ab小米手机", u"ab小米"},
        LimitCase{"commitOddByteLeft", u"a", Input::Committed, u"小米手机", u"a小米手"},
        LimitCase{"pasteCut", u"", Input::Pasted, u"12345678", u"1234567"},
        LimitCase{"pasteCutBeforeTwoByteCharacter", u"", Input::Pasted, u"abcdef小", u"abcdef"},
        LimitCase{"pasteMixed", u"", Input::Pasted, u"abc小米d", u"abc小米"},
        LimitCase{"pasteFirstLineOnly", u"", Input::Pasted, u"12\r\n34", u"12"},
        LimitCase{"pasteWhenFull", u"1234567", Input::Pasted, u"9", u"1234567"},
        LimitCase{"dropCut", u"12", Input::Dropped, u"红米note", u"12红米n"},
        LimitCase{"emojiRefused", u"12", Input::Typed, u"😀", u"12"},
        LimitCase{"emojiDroppedFromCommit", u"", Input::Committed, u"a😀b", u"ab"},
        LimitCase{"hangulRefused", u"", Input::Typed, u"한", u""},
        // glibc's GBK is code page 936, where the euro sign is the single byte 0x80.
        LimitCase{"euroIsOneByte", u"123456", Input::Typed, u"€", u"123456€"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(SearchBoxTest, ReplacingTheSelectionMakesRoom) {
    box_->setText("2013022");
    box_->selectAll();
    // A selected seven bytes are freed by the commit, so three Han characters, six bytes, fit; a
    // fourth would make eight.
    enter(box_, Input::Committed, QStringLiteral("小米手机"));
    EXPECT_EQ(box_->text(), QStringLiteral("小米手"));

    box_->setText("2013022");
    // Selecting the last "22" and typing 9 leaves six bytes; one more digit makes seven, and the
    // next is refused.
    box_->setSelection(5, 2);
    enter(box_, Input::Typed, "9");
    EXPECT_EQ(box_->text(), "201309");
    enter(box_, Input::Typed, "1");
    EXPECT_EQ(box_->text(), "2013091");
    enter(box_, Input::Typed, "1");
    EXPECT_EQ(box_->text(), "2013091");
}

TEST_F(SearchBoxTest, TextSetByTheProgramIsNotCut) {
    box_->setGbkText("\xD0\xA1\xC3\xD7note\xCA\xD6\xBB\xFA"); // 小米note手机, 12 bytes
    EXPECT_EQ(box_->text(), QStringLiteral("小米note手机"));
    EXPECT_EQ(box_->gbkText(), "\xD0\xA1\xC3\xD7note\xCA\xD6\xBB\xFA");
    // Deleting still works; typing does not.
    box_->end(false);
    // Deleting the last character leaves ten bytes, still above seven, so the typed letter that
    // follows is refused.
    QTest::keyClick(box_, Qt::Key_Backspace);
    EXPECT_EQ(box_->text(), QStringLiteral("小米note手"));
    enter(box_, Input::Typed, "x");
    EXPECT_EQ(box_->text(), QStringLiteral("小米note手"));
}

TEST_F(SearchBoxTest, PreeditIsShownWhileTheCommitIsCut) {
    box_->setText("123456");
    box_->end(false);
    QInputMethodEvent preedit(QStringLiteral("xiaomi"), {});
    // The preedit is not part of text(). With six bytes already present, even the first committed
    // Han character would make eight, so none is kept.
    QApplication::sendEvent(box_, &preedit);
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("小米"));
    QApplication::sendEvent(box_, &commit);
    EXPECT_EQ(box_->text(), "123456");
}

struct EnterCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool enter;
};

// Test names stay readable and stable (the default prints the bytes, a pointer included).
void PrintTo(const EnterCase& c, std::ostream* os) {
    *os << c.name;
}

class SearchBoxEnter : public SearchBoxTest, public testing::WithParamInterface<EnterCase> {};

TEST_P(SearchBoxEnter, AnnouncesEitherEnterKeyWhateverTheModifiers) {
    const EnterCase& c = GetParam();
    QSignalSpy enter(box_, &SearchBox::enterPressed);
    // QTest presses the modifier keys first; none of them is Enter.
    QTest::keyPress(box_, c.key, c.modifiers);
    EXPECT_EQ(enter.count(), c.enter ? 1 : 0);
    QTest::keyRelease(box_, c.key, c.modifiers);
    EXPECT_EQ(enter.count(), c.enter ? 1 : 0) << "nothing on key up";
}

INSTANTIATE_TEST_SUITE_P(
    Keys, SearchBoxEnter,
    testing::Values(
        EnterCase{"enter", Qt::Key_Return, Qt::NoModifier, true},
        EnterCase{"keypadEnter", Qt::Key_Enter, Qt::KeypadModifier, true},
        EnterCase{"ctrlEnter", Qt::Key_Return, Qt::ControlModifier, true},
        EnterCase{"shiftEnter", Qt::Key_Return, Qt::ShiftModifier, true},
        EnterCase{"altKeypadEnter", Qt::Key_Enter, Qt::AltModifier | Qt::KeypadModifier, true},
        EnterCase{"ctrlShiftEnter", Qt::Key_Enter, Qt::ControlModifier | Qt::ShiftModifier, true},
        EnterCase{"letter", Qt::Key_A, Qt::NoModifier, false},
        EnterCase{"digit", Qt::Key_7, Qt::NoModifier, false},
        EnterCase{"escape", Qt::Key_Escape, Qt::NoModifier, false},
        EnterCase{"backspace", Qt::Key_Backspace, Qt::NoModifier, false}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(SearchBoxTest, EnterIsAnnouncedBeforeTheBoxHandlesItAndForRepeats) {
    QStringList seen;
    QObject::connect(box_, &SearchBox::enterPressed, box_, [&] {
        seen << "enter " + box_->text();
        box_->setText(box_->text() + "1"); // a handler may change the box first
    });
    QObject::connect(box_, &QLineEdit::returnPressed, box_, [&] { seen << "box " + box_->text(); });
    QTest::keyClick(box_, Qt::Key_2);
    QTest::keyClick(box_, Qt::Key_Return);
    // The last argument marks the press as auto-repeat, which must still be announced.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r", true);
    QApplication::sendEvent(box_, &repeat);
    // Typing 2 then Return: enterPressed sees "2", its handler appends 1, and returnPressed then
    // sees "21". The repeat does the same with "21" and "211".
    EXPECT_EQ(seen, (QStringList{"enter 2", "box 21", "enter 21", "box 211"}));
}

TEST_F(SearchBoxTest, AnnouncesEveryGainOfTheFocus) {
    // The box already has focus from the fixture. It loses it to other_, regains it by Tab (one),
    // loses it again, and regains it by a click (two).
    QSignalSpy focus(box_, &SearchBox::gotFocus);
    other_->setFocus(Qt::TabFocusReason);
    box_->setFocus(Qt::TabFocusReason);
    other_->setFocus(Qt::OtherFocusReason);
    QTest::mouseClick(box_, Qt::LeftButton);
    EXPECT_EQ(focus.count(), 2);
    EXPECT_TRUE(box_->hasFocus());
}

TEST_F(SearchBoxTest, DrawsASunkenEdgeOnLightGreyInBold20PixelType) {
    const QImage image = drawn(box_);
    const int w = box_->width(), h = box_->height();
    // The two outer rings are darker on the top and left, lighter on the bottom and right, forming
    // a sunken edge around the light-grey background.
    EXPECT_EQ(at(image, 0, 0), QColor(160, 160, 160));
    EXPECT_EQ(at(image, 1, 1), QColor(105, 105, 105));
    EXPECT_EQ(at(image, w - 1, h - 1), QColor(255, 255, 255));
    EXPECT_EQ(at(image, w - 2, h - 2), QColor(227, 227, 227));
    EXPECT_EQ(at(image, w / 2, h / 2), QColor(0xEC, 0xEC, 0xEC));
    EXPECT_EQ(box_->font().pixelSize(), 20);
    EXPECT_EQ(box_->font().weight(), QFont::Bold);

    box_->setText("2013022");
    const QImage typed = drawn(box_);
    // Black text pixels are counted only inside the two-pixel edge.
    EXPECT_GT(countColour(typed, Qt::black, QRect(2, 2, w - 4, h - 4)), 20);
}

TEST_F(SearchBoxTest, SelectionIsHiddenWhileTheWindowIsInactive) {
    box_->setText("2013022");
    box_->selectAll();
    const QColor highlight = box_->palette().color(QPalette::Active, QPalette::Highlight);
    EXPECT_GT(countColour(drawn(box_), highlight), 50);
    QWidget elsewhere;
    elsewhere.resize(50, 50);
    // Activating a second top-level window deactivates the box's window, though the box keeps its
    // focus and selection.
    elsewhere.show();
    elsewhere.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
    EXPECT_TRUE(box_->hasSelectedText());
    EXPECT_EQ(countColour(drawn(box_), highlight), 0);
    EXPECT_GT(countColour(drawn(box_), Qt::black), 20) << "the text is still drawn";
}

TEST_F(SearchBoxTest, ChineseTextFitsInsideTheEdge) {
    // The Han glyphs come from the CJK face, taller than the default face the box is sized
    // for; they must still stand clear of the edge.
    box_->setText(QStringLiteral("小米红1"));
    // Moving the focus away removes the text cursor, so only glyphs remain as ink.
    other_->setFocus(); // no cursor
    const QImage image = drawn(box_);
    const QRect inside(2, 2, box_->width() - 4, box_->height() - 4);
    const QRect ink = inkBox(image.copy(inside), QColor(0xEC, 0xEC, 0xEC));
    ASSERT_FALSE(ink.isEmpty());
    // At least one clear background row must remain above and below the glyphs inside the edge.
    EXPECT_GT(ink.top(), 0);
    EXPECT_LT(ink.bottom(), inside.height() - 1);
    EXPECT_GT(ink.height(), 14) << "drawn at the 20-pixel size";
}

TEST_F(SearchBoxTest, ContextMenuPasteIsCutToo) {
    QGuiApplication::clipboard()->setText(QStringLiteral("红米Note 3"));
    box_->setText("12");
    box_->end(false);
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(10, 10),
                              box_->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(box_, &request);
    QMenu* menu = nullptr;
    // The menu opens from the event handler as a top-level widget, so visible menus are polled
    // for.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible())
                menu = m;
        return menu != nullptr;
    }));
    QAction* paste = nullptr;
    for (QAction* action : menu->actions())
        if (action->text().remove('&').startsWith("Paste"))
            paste = action;
    ASSERT_NE(paste, nullptr);
    paste->trigger();
    menu->close();
    // "12" plus the clipboard text is cut to seven bytes: two digits, two Han characters and one
    // letter.
    EXPECT_EQ(box_->text(), QStringLiteral("12红米N"));
}

} // namespace
