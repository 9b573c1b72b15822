#include "catalogue/catalogue.h"
#include "catalogue/encoding.h"
#include "ui/query/edit_boxes.h"
#include "widget_test_support.h"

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
    for (int i = 0; text.size() < 5400; ++i) {
        text += "201" + std::to_string(3000 + i) + "\n"; // a cell ends with a lone LF
        text += "\xD0\xA1\xC3\xD7\xCA\xD6\xBB\xFA"
                "note\n";      // 小米手机note
        text += "MSM8974\r\n"; // the record ends with CR LF
        if (i % 10 == 9)
            text += "\r\n";
    }
    text += "\xBA\xEC\xC3\xD7\n"; // 红米, lone LF at the very end
    return text;
}

class ByteTextEditTest : public testing::Test {
  protected:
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
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    }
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
    edit_->setTextColour(Qt::blue);
    edit_->moveCursor(QTextCursor::End);
    EXPECT_EQ(edit_->gbkText(), text);

    for (const std::string& odd : {std::string(), std::string("\r\n"), std::string("\n\n\r\n"),
                                   std::string("a\rb"), std::string("\xD0\xA1\n")}) {
        edit_->setGbkText(odd);
        EXPECT_EQ(edit_->gbkText(), odd);
    }
}

TEST_F(ByteTextEditTest, HoldsTheBuiltInCatalogueByteForByte) {
    const std::string catalogue(tovaline::builtInCatalogue());
    ASSERT_EQ(catalogue.size(), 5504u);
    edit_->setGbkText(catalogue);
    EXPECT_EQ(edit_->gbkText(), catalogue);
    EXPECT_EQ(edit_->toPlainText().toStdString(), tovaline::displayText(catalogue));
}

TEST_F(ByteTextEditTest, ShowsCrLfAsALineBreakAndALoneLfAsNothing) {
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
    EXPECT_EQ(edit_->gbkText(), "abc\r\n");
}

TEST_F(ByteTextEditTest, TextColourRepaintsTheWholeText) {
    QPalette white = edit_->palette();
    white.setColor(QPalette::Base, Qt::white);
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
            if (other != colour)
                EXPECT_EQ(countColour(image, other), 0);
    }
}

TEST_F(ByteTextEditTest, SelectionIsHiddenWithoutTheFocus) {
    edit_->setGbkText("2013022 Redmi");
    edit_->setFocus();
    edit_->selectAll();
    const QColor highlight = edit_->palette().color(QPalette::Active, QPalette::Highlight);
    EXPECT_GT(countColour(drawn(edit_), highlight), 50);
    first_->setFocus();
    EXPECT_TRUE(edit_->textCursor().hasSelection());
    EXPECT_EQ(countColour(drawn(edit_), highlight), 0);
}

TEST_F(ByteTextEditTest, LongLinesWrapAtWords) {
    edit_->setGbkText("Xiaomi Redmi Note 4G dual SIM edition, MSM8928 platform");
    const QTextBlock block = edit_->document()->firstBlock();
    EXPECT_GT(block.layout()->lineCount(), 1);
    const QTextLine first = block.layout()->lineAt(0);
    const QString firstLine = block.text().mid(first.textStart(), first.textLength());
    EXPECT_TRUE(firstLine.endsWith(' ')) << firstLine.toStdString();
}

} // namespace
