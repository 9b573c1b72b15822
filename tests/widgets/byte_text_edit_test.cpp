/*
 * Checks that ByteTextEdit gives back through gbkText exactly the GBK bytes given to setGbkText,
 * lone LFs included, while showing only CR LF as a line break. Once the user edits, it gives the
 * shown text back with CR LF breaks. Other tests cover text colour, a fixed line pitch, hiding the
 * selection without focus, and word wrap. The fixture puts a focusable widget before and after the
 * edit in an active window, so Tab order and focus changes can be checked. Pixel checks use drawn
 * and countColour to judge what the edit actually paints.
 */
#include "catalogue/catalogue.h"
#include "catalogue/encoding.h"
#include "tests/support/pixels.h"
#include "ui/widgets/byte_text_edit.h"

#include <QApplication>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <gtest/gtest.h>

#include <memory>
#include <string>

using tovaline::ByteTextEdit;
using namespace tovaline::test;

namespace {

// A catalogue-like text of about 5.5 kB: GBK records whose cells break with a lone LF,
// records separated by CR LF, an empty line, a trailing lone LF.
std::string catalogueLike() {
    std::string text;
    // The size is checked before each record, so the loop stops at the first record that reaches
    // 5400 bytes. Each record is 30 bytes, and every tenth gets two more, so 170 records make 5134
    // bytes. Nine more make 5404, and the final line brings the text to 5409.
    for (int i = 0; text.size() < 5400; ++i) {
        text += "201" + std::to_string(3000 + i) + "\n"; // a cell ends with a lone LF
        text += "\xD0\xA1\xC3\xD7\xCA\xD6\xBB\xFA"
                "note\n";      // 小米手机note
        text += "MSM8974\r\n"; // the record ends with CR LF
        // After every tenth record the extra CR LF makes an empty display line, which must also
        // survive the round trip.
        if (i % 10 == 9)
            text += "\r\n";
    }
    text += "\xBA\xEC\xC3\xD7\n"; // 红米, lone LF at the very end
    return text;
}

class ByteTextEditTest : public testing::Test {
  protected:
    // The children are created first_, edit_, last_, and Qt's default tab order follows creation
    // order, which the Tab test relies on. The edit's narrow 195-pixel width is what lets the long
    // line in the wrap test break.
    void SetUp() override {
        window_ = std::make_unique<QWidget>();
        window_->resize(300, 300);
        first_ = new QWidget(window_.get());
        first_->setFocusPolicy(Qt::StrongFocus);
        edit_ = new ByteTextEdit(window_.get());
        edit_->setGeometry(5, 40, 195, 145);
        last_ = new QWidget(window_.get());
        last_->setFocusPolicy(Qt::StrongFocus);
        window_->show();
        window_->activateWindow();
        // A fatal failure here skips the test body; focus and key tests mean nothing in an
        // inactive window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    }
    // Destroying the window deletes the children too; the raw member pointers own nothing and
    // dangle afterwards.
    void TearDown() override { window_.reset(); }

    std::unique_ptr<QWidget> window_;
    QWidget* first_ = nullptr;
    ByteTextEdit* edit_ = nullptr;
    QWidget* last_ = nullptr;
};

TEST_F(ByteTextEditTest, GivesBackTheExactBytesItWasGiven) {
    const std::string text = catalogueLike();
    ASSERT_GT(text.size(), 5400u);
    edit_->setGbkText(text);
    EXPECT_EQ(edit_->gbkText(), text);
    // Focus, colour and scrolling change nothing.
    edit_->setFocus();
    // Restyling the text or moving the cursor must not replace the stored bytes with a rebuilt
    // version of the document.
    edit_->setTextColour(Qt::blue);
    edit_->moveCursor(QTextCursor::End);
    EXPECT_EQ(edit_->gbkText(), text);

    // These cover empty input, CR LF only, a run of line ends, a lone CR, and a two-byte character
    // just before a trailing LF.
    for (const std::string& odd : {std::string(), std::string("\r\n"), std::string("\n\n\r\n"),
                                   std::string("a\rb"), std::string("\xD0\xA1\n")}) {
        edit_->setGbkText(odd);
        EXPECT_EQ(edit_->gbkText(), odd);
    }
}

TEST_F(ByteTextEditTest, HoldsTheBuiltInCatalogueByteForByte) {
    const std::string catalogue(tovaline::builtInCatalogue());
    // The exact size is pinned; the shown text must equal displayText, the catalogue module's
    // rendering of the same bytes.
    ASSERT_EQ(catalogue.size(), 5504u);
    edit_->setGbkText(catalogue);
    EXPECT_EQ(edit_->gbkText(), catalogue);
    EXPECT_EQ(edit_->toPlainText().toStdString(), tovaline::displayText(catalogue));
}

TEST_F(ByteTextEditTest, ShowsCrLfAsALineBreakAndALoneLfAsNothing) {
    // The lone LF after the digits joins two cells on one line, CR LF starts the second block, and
    // the trailing lone LF shows nothing.
    edit_->setGbkText("2013022\n\xD0\xA1\xC3\xD7\r\nMSM\n");
    EXPECT_EQ(edit_->toPlainText(), QStringLiteral("2013022小米\nMSM"));
    EXPECT_EQ(edit_->blockCount(), 2);
}

TEST_F(ByteTextEditTest, AfterAnEditGivesTheEditedTextWithCrLfBreaks) {
    edit_->setGbkText("ab\ncd\r\nef");
    edit_->setFocus();
    edit_->moveCursor(QTextCursor::End);
    QTest::keyClick(edit_, Qt::Key_Return);
    QTest::keyClicks(edit_, "gh");
    // After an edit the lone LF between ab and cd is gone: the blocks "abcd", "ef" and "gh" are
    // joined with CR LF.
    EXPECT_EQ(edit_->gbkText(), "abcd\r\nef\r\ngh");

    // A new text given by the program is kept exactly again.
    edit_->setGbkText("x\ny");
    EXPECT_EQ(edit_->gbkText(), "x\ny");
}

TEST_F(ByteTextEditTest, TabMovesTheFocusAndInsertsNothing) {
    edit_->setGbkText("abc\r\n");
    edit_->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(edit_->hasFocus());
    QTest::keyClick(edit_, Qt::Key_Tab);
    EXPECT_TRUE(last_->hasFocus());
    edit_->setFocus(Qt::TabFocusReason);
    QTest::keyClick(edit_, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(first_->hasFocus());
    // The unchanged bytes show that Tab and Backtab inserted no tab character.
    EXPECT_EQ(edit_->gbkText(), "abc\r\n");
}

TEST_F(ByteTextEditTest, TextColourRepaintsTheWholeText) {
    QPalette white = edit_->palette();
    white.setColor(QPalette::Base, Qt::white);
    // A white base and no frame leave the text as the only source of blue, red or black pixels.
    edit_->setPalette(white);
    edit_->setFrameStyle(QFrame::NoFrame);
    edit_->setGbkText("Redmi Note\r\n\xBA\xEC\xC3\xD7\r\nMSM8974");
    for (const QColor colour : {QColor(Qt::blue), QColor(Qt::red), QColor(Qt::black)}) {
        edit_->setTextColour(colour);
        EXPECT_EQ(edit_->textColour(), colour);
        const QImage image = drawn(edit_);
        // Thin anti-aliased strokes leave only some pixels in the full colour.
        EXPECT_GT(countColour(image, colour), 8);
        for (const QColor other : {QColor(Qt::blue), QColor(Qt::red), QColor(Qt::black)})
            if (other != colour) {
                // No pixel may keep an earlier colour, so every run of the text, Han included,
                // must have been recoloured.
                EXPECT_EQ(countColour(image, other), 0);
            }
    }
}

// With a line pitch, line n starts n pitches below the top of the box whatever the fonts of
// the lines (Latin only, Han, empty), also after the user has typed into the box.
TEST_F(ByteTextEditTest, LinePitchPutsEveryLineAtItsPlace) {
    edit_->setFrameStyle(QFrame::NoFrame);
    edit_->setLinePitch(12);
    EXPECT_EQ(edit_->linePitch(), 12);
    edit_->setGbkText("\r\nabc\r\n\xBA\xEC\xC3\xD7\r\n\r\nx");
    // Takes the top of the cursor rectangle at the start of each block, one value per block.
    auto lineTops = [&] {
        std::vector<int> tops;
        QTextCursor cursor(edit_->document());
        for (QTextBlock block = edit_->document()->begin(); block.isValid(); block = block.next()) {
            cursor.setPosition(block.position());
            tops.push_back(edit_->cursorRect(cursor).top());
        }
        return tops;
    };
    const std::vector<int> before = lineTops();
    // Five blocks: empty, Latin, Han, empty and one letter, so pitch must not depend on a line's
    // font or content.
    ASSERT_EQ(before.size(), 5u);
    for (std::size_t i = 1; i < before.size(); ++i)
        EXPECT_EQ(before[i] - before[i - 1], 12) << "line " << i;
    EXPECT_LE(before[0], 1) << "the first line starts at the top";

    edit_->setFocus();
    QTextCursor end(edit_->document());
    end.movePosition(QTextCursor::End);
    edit_->setTextCursor(end);
    // The Return typed by the user adds a sixth block, which must follow the same 12-pixel pitch.
    QTest::keyClick(edit_, Qt::Key_Return);
    QTest::keyClicks(edit_, "yz");
    const std::vector<int> after = lineTops();
    ASSERT_EQ(after.size(), 6u);
    for (std::size_t i = 1; i < after.size(); ++i)
        EXPECT_EQ(after[i] - after[i - 1], 12) << "line " << i << " after typing";
    // The source had no lone LF, so after the edit the text is the original plus CR LF and the
    // typed letters.
    EXPECT_EQ(edit_->gbkText(), "\r\nabc\r\n\xBA\xEC\xC3\xD7\r\n\r\nx\r\nyz");
}

TEST_F(ByteTextEditTest, SelectionIsHiddenWithoutTheFocus) {
    edit_->setGbkText("2013022 Redmi");
    edit_->setFocus();
    edit_->selectAll();
    const QColor highlight = edit_->palette().color(QPalette::Active, QPalette::Highlight);
    EXPECT_GT(countColour(drawn(edit_), highlight), 50);
    first_->setFocus();
    // The selection itself stays; only its drawing must vanish when focus leaves.
    EXPECT_TRUE(edit_->textCursor().hasSelection());
    EXPECT_EQ(countColour(drawn(edit_), highlight), 0);
}

TEST_F(ByteTextEditTest, LongLinesWrapAtWords) {
    edit_->setGbkText("Xiaomi Redmi Note 4G dual SIM edition, MSM8928 platform");
    const QTextBlock block = edit_->document()->firstBlock();
    EXPECT_GT(block.layout()->lineCount(), 1);
    const QTextLine first = block.layout()->lineAt(0);
    const QString firstLine = block.text().mid(first.textStart(), first.textLength());
    // A first line ending in a space shows that the break fell after a word, not inside one.
    EXPECT_TRUE(firstLine.endsWith(' ')) << firstLine.toStdString();
}

} // namespace
