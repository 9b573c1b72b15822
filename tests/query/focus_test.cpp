// The keys the query window takes first (Tab, Shift+Tab, Esc) and where the focus goes.

#include "tests/query/query_fixture.h"

#include "catalogue/catalogue.h"
#include "ui/widgets/search_box.h"
#include "ui/widgets/super_button.h"

#include <QApplication>
#include <QFocusEvent>
#include <QTest>

namespace tovaline::test {
namespace {

using QueryFocusTest = QueryWindowTest;

std::vector<QWidget*> walk(QueryWindowTest& t, Qt::Key key, Qt::KeyboardModifiers modifiers,
                           int steps) {
    std::vector<QWidget*> visited;
    for (int i = 0; i < steps; ++i) {
        t.key(key, modifiers);
        visited.push_back(t.focused());
    }
    return visited;
}

TEST_F(QueryFocusTest, TabWalksTheShownControlsInFocusOrderAndWraps) {
    // At start the clear button and the contact buttons are hidden; the catalogue box, out of
    // sight, counts.
    ASSERT_EQ(focused(), searchBox);
    EXPECT_EQ(
        walk(*this, Qt::Key_Tab, Qt::NoModifier, 5),
        (std::vector<QWidget*>{searchButton, catalogueBox, resultBox, guideButton, searchBox}));
    EXPECT_EQ(
        walk(*this, Qt::Key_Backtab, Qt::ShiftModifier, 5),
        (std::vector<QWidget*>{guideButton, resultBox, catalogueBox, searchButton, searchBox}));
    // Tab moves on from the multi-line boxes instead of inserting a tab character.
    EXPECT_EQ(catalogueBox->gbkText(), std::string(builtInCatalogue()));
    EXPECT_TRUE(resultText().isEmpty());
}

TEST_F(QueryFocusTest, TabReachesEveryControlWhenAllAreShown) {
    search(QStringLiteral("abc"));
    ASSERT_TRUE(shown(clearButton) && shown(qqContactButton) && shown(imeiQueryButton));
    // Leaving the search box by Tab and coming back runs the got-focus rule, which hides the
    // clear button: start from the search button so that the whole order is seen once.
    click(searchButton);
    EXPECT_EQ(walk(*this, Qt::Key_Tab, Qt::NoModifier, 6),
              (std::vector<QWidget*>{catalogueBox, resultBox, clearButton, qqContactButton,
                                     guideButton, imeiQueryButton}));
    EXPECT_EQ(walk(*this, Qt::Key_Tab, Qt::NoModifier, 2),
              (std::vector<QWidget*>{searchBox, searchButton}));
    EXPECT_FALSE(shown(clearButton));
}

class EscapeFrom : public QueryWindowTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(EscapeFrom, ClosesTheWindowWhicheverControlHasTheFocus) {
    search(QStringLiteral("abc")); // every control shown
    auto* control = window->findChild<QWidget*>(QString::fromUtf8(GetParam()));
    ASSERT_NE(control, nullptr);
    control->setFocus(Qt::MouseFocusReason);
    ASSERT_EQ(focused(), control);
    key(Qt::Key_Escape, Qt::ShiftModifier);
    key(Qt::Key_Escape, Qt::ControlModifier);
    key(Qt::Key_Escape, Qt::AltModifier);
    EXPECT_TRUE(window->isVisible());
    key(Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
}

INSTANTIATE_TEST_SUITE_P(QueryWindow, EscapeFrom,
                         ::testing::Values(kSearchBoxName, kSearchButtonName, kCatalogueBoxName,
                                           kResultBoxName, kClearButtonName, kQqContactButtonName,
                                           kGuideButtonName, kImeiQueryButtonName),
                         [](const auto& test) { return "control" + std::to_string(test.index); });

TEST_F(QueryFocusTest, ArrowKeysDoNotMoveTheFocusFromAButton) {
    click(guideButton);
    for (Qt::Key arrow : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down})
        key(arrow);
    EXPECT_EQ(focused(), guideButton);
    EXPECT_EQ(outerHeight(), 63);
}

TEST_F(QueryFocusTest, HidingTheFocusedControlHandsTheFocusToTheSearchBox) {
    search(QStringLiteral("abc"));
    click(qqContactButton);
    ASSERT_EQ(focused(), qqContactButton);
    // Nothing the user can do hides a focused contact button, but the rule is the window's.
    qqContactButton->hide();
    EXPECT_EQ(focused(), searchBox);
    // The got-focus rule ran: the text is there, so the window stays expanded and the clear
    // button goes.
    EXPECT_EQ(outerHeight(), 215);
    EXPECT_FALSE(shown(clearButton));
}

TEST_F(QueryFocusTest, AClosedContextMenuDoesNotRunTheGotFocusRule) {
    search(QStringLiteral("2013022"));
    ASSERT_TRUE(shown(clearButton));
    QFocusEvent out(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(searchBox, &out);
    QFocusEvent in(QEvent::FocusIn, Qt::PopupFocusReason);
    QApplication::sendEvent(searchBox, &in);
    EXPECT_TRUE(shown(clearButton));
    // A real focus change still does.
    click(resultBox);
    click(searchBox);
    EXPECT_FALSE(shown(clearButton));
}

TEST_F(QueryFocusTest, ARecordInTheCollapsedWindowShowsWhenTheWindowIsActiveAgain) {
    // Typed but not searched: turning away and back runs the got-focus rule on the saved
    // focus, which expands the window.
    click(searchBox);
    type(QStringLiteral("2012051"));
    ASSERT_EQ(outerHeight(), 63);
    turnAwayAndBack();
    EXPECT_TRUE(waitForOuterHeight(215));
    EXPECT_EQ(focused(), searchBox);
}

} // namespace
} // namespace tovaline::test
