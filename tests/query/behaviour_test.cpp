// What the query window's events do, row by row of its state table, and the edge cases around
// the lookup, the empty search and the clear button.

#include "tests/query/query_fixture.h"

#include "catalogue/encoding.h"
#include "ui/widgets/search_box.h"
#include "ui/widgets/super_button.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include <gmock/gmock.h>

#include <optional>

namespace tovaline::test {
namespace {

const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);
const QColor kBlack(0, 0, 0);

// Record 9's result, byte for byte, lone LFs after the model name and the CPU included.
std::string record9Bytes() {
    // The text mixes CRLF with lone LFs, and utf8ToGbk turns it into the GBK bytes the result box
    // is compared in.
    return utf8ToGbk("\r\n设备型号：2013022\r\n\r\n机型：红米移动3G版\n\r\n\r\nCPU：联发科\n\r\n\r"
                     "\n线刷：MTK平台"
                     "\r\n\r\n查询内容仅供参考，实际机型以包装盒标注为准。")
        .value();
}

// One row's expected window state, checked after the event once height and focus have settled.
struct Expected {
    int height;
    // Whether the clear button is visible.
    bool clearShown;
    // Covers both the QQ contact and the IMEI query button, which the table expects shown or
    // hidden together.
    bool contactsShown;
    const char* resultContains; // nullptr: the result box is empty
    QColor colour;
    // Form name of the widget that should hold the focus, compared as UTF-8 with objectName().
    const char* focusName;
    const char* searchText;
    // Rows that leave this out expect no message box at all; the empty-search rows expect one.
    int messageBoxes = 0;
};

struct Row {
    const char* name;
    std::function<void(QueryWindowTest&)> before; // brings the window into the row's condition
    // Runs after the MessageBoxCloser exists, so only boxes raised by this step are counted.
    std::function<void(QueryWindowTest&)> event;
    Expected expected;
};

// Lets gtest print a row by its name instead of dumping the struct's bytes, std::function members
// included.
void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

class StateTable : public QueryWindowTest, public ::testing::WithParamInterface<Row> {};

TEST_P(StateTable, EventLeavesTheWindowInTheExpectedState) {
    const Row& row = GetParam();
    // Without a before step the row starts from the window as the fixture first shows it.
    if (row.before)
        row.before(*this);
    MessageBoxCloser closer;
    row.event(*this);
    const Expected& want = row.expected;

    // Height and focus change through queued events, so the test waits for both before checking
    // the rest once.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return outerHeight() == want.height && focused() &&
               focused()->objectName() == QString::fromUtf8(want.focusName);
    })) << "height "
        << outerHeight() << ", focus on "
        << (focused() ? focused()->objectName().toStdString() : "nothing");
    EXPECT_EQ(shown(clearButton), want.clearShown);
    EXPECT_EQ(shown(qqContactButton), want.contactsShown);
    // The IMEI query button shares the contact buttons' flag.
    EXPECT_EQ(shown(imeiQueryButton), want.contactsShown);
    if (want.resultContains)
        EXPECT_THAT(resultText().toStdString(), ::testing::HasSubstr(want.resultContains));
    else
        EXPECT_TRUE(resultText().isEmpty()) << resultText().toStdString();
    EXPECT_EQ(resultColour(), want.colour);
    // Compared as GBK bytes; the empty expected text converts to an empty string.
    EXPECT_EQ(searchText(), utf8ToGbk(want.searchText).value());
    // Cast because seen().size() is unsigned.
    EXPECT_EQ(int(closer.seen().size()), want.messageBoxes);
}

void typeText(QueryWindowTest& t, const char* text) {
    // The click gives the search box the focus first, so the typed keys go there.
    t.click(t.searchBox);
    t.type(QString::fromUtf8(text));
}

// Deletes with End and Backspace key presses rather than setText, so the window gets the edits as
// a user would make them.
void deleteSearchText(QueryWindowTest& t) {
    t.click(t.searchBox);
    t.key(Qt::Key_End);
    while (!t.searchText().empty())
        t.key(Qt::Key_Backspace);
}

// Two spaces stand between the words and the number, as the result box shows them.
const char* const kNotFound = "未查询到  2099999";
const char* const kRecord9 = "机型：红米移动3G版";

// The last lambda names each case after its row, so row names must stay unique and usable as test
// names.
INSTANTIATE_TEST_SUITE_P(
    QueryWindow, StateTable,
    ::testing::Values(
        Row{"FirstShowing",
            nullptr,
            [](QueryWindowTest&) {},
            {63, false, false, nullptr, kBlue, kSearchBoxName, ""}},
        Row{"SearchBoxGetsFocusEmpty",
            [](QueryWindowTest& w) {
                // The box is emptied by keys after a successful search, then the focus moves away,
                // so the event gives the focus back to an empty box.
                w.search("2013022");
                deleteSearchText(w);
                w.click(w.resultBox);
            },
            [](QueryWindowTest& w) { w.click(w.searchBox); },
            {63, true, false, kRecord9, kBlue, kSearchBoxName, ""}},
        Row{"SearchBoxGetsFocusWithText",
            [](QueryWindowTest& w) {
                // A failed search, then the focus moves away; returning with text in the box
                // expands to 215 with the contact buttons shown.
                w.search("2099999");
                w.click(w.resultBox);
            },
            [](QueryWindowTest& w) { w.click(w.searchBox); },
            {215, false, true, kNotFound, kRed, kSearchBoxName, "2099999"}},
        Row{"UserTypes",
            nullptr,
            [](QueryWindowTest& w) { typeText(w, "20130"); },
            {63, false, false, nullptr, kBlue, kSearchBoxName, "20130"}},
        Row{"EnterOnEmptySearch",
            [](QueryWindowTest& w) {
                // With the box emptied, Enter collapses the window to 63, raises one message box
                // and shows the prompt in black.
                w.search("2099999");
                deleteSearchText(w);
            },
            [](QueryWindowTest& w) { w.key(Qt::Key_Return); },
            {63, false, false, "请输入小米手机设备型号点击搜索", kBlack, kSearchBoxName, "", 1}},
        Row{"SearchButtonOnEmptySearch",
            [](QueryWindowTest& w) {
                // The same empty search through the button instead keeps 215, and the focus stays
                // on the button.
                w.search("2099999");
                deleteSearchText(w);
            },
            [](QueryWindowTest& w) { w.click(w.searchButton); },
            {215, false, false, "请输入小米手机设备型号点击搜索", kBlack, kSearchButtonName, "",
             1}},
        Row{"FoundInALaterElement",
            nullptr,
            [](QueryWindowTest& w) { w.search("2013022"); },
            {215, true, false, kRecord9, kBlue, kSearchBoxName, "2013022"}},
        // A match in the first element shows like any other.
        Row{"FoundInTheFirstElement",
            [](QueryWindowTest& w) { w.search("2099999"); },
            [](QueryWindowTest& w) {
                // Clearing after a failed search and then finding a record in the first element
                // gives the same state as any other find.
                w.click(w.clearButton);
                w.search("2012051");
            },
            {215, true, false, "设备型号：2012051", kBlue, kSearchBoxName, "2012051"}},
        // A text found only when case is ignored shows the record it is found in.
        Row{"FoundIgnoringCase",
            nullptr,
            [](QueryWindowTest& w) { w.search("note"); },
            {215, true, false, "设备型号：2013121", kBlue, kSearchBoxName, "note"}},
        Row{"FoundNowhere",
            nullptr,
            [](QueryWindowTest& w) { w.search("2099999"); },
            {215, true, true, kNotFound, kRed, kSearchBoxName, "2099999"}},
        Row{"SearchButtonFinds",
            [](QueryWindowTest& w) { typeText(w, "2013022"); },
            [](QueryWindowTest& w) { w.click(w.searchButton); },
            {215, true, false, kRecord9, kBlue, kSearchButtonName, "2013022"}},
        Row{"ClearWithText",
            [](QueryWindowTest& w) { w.search("2013022"); },
            [](QueryWindowTest& w) { w.click(w.clearButton); },
            {63, false, false, kRecord9, kBlue, kSearchBoxName, ""}},
        Row{"ClearWithEmptyText",
            [](QueryWindowTest& w) {
                // The box is emptied by keys rather than by the clear button, so clicking clear
                // afterwards keeps 215 and takes the focus, unlike ClearWithText.
                w.search("2013022");
                deleteSearchText(w);
            },
            [](QueryWindowTest& w) { w.click(w.clearButton); },
            {215, true, false, kRecord9, kBlue, kClearButtonName, ""}},
        Row{"QqContact",
            [](QueryWindowTest& w) { w.search("2099999"); },
            [](QueryWindowTest& w) { w.click(w.qqContactButton); },
            {215, true, true, kNotFound, kRed, kQqContactButtonName, "2099999"}},
        Row{"GuideButton",
            [](QueryWindowTest& w) { w.search("2013022"); },
            [](QueryWindowTest& w) { w.click(w.guideButton); },
            {215, true, false, kRecord9, kBlue, kGuideButtonName, "2013022"}},
        Row{"ImeiQueryButton",
            [](QueryWindowTest& w) { w.search("2099999"); },
            [](QueryWindowTest& w) { w.click(w.imeiQueryButton); },
            {215, true, true, kNotFound, kRed, kImeiQueryButtonName, "2099999"}},
        Row{"ActiveAgainOnSearchBox",
            [](QueryWindowTest& w) { w.search("2013022"); },
            [](QueryWindowTest& w) { w.turnAwayAndBack(); },
            {215, false, false, kRecord9, kBlue, kSearchBoxName, "2013022"}},
        Row{"ActiveAgainOnAnotherControl",
            [](QueryWindowTest& w) {
                // With the focus on the result box, turning away and back keeps it there and the
                // clear button shown; ActiveAgainOnSearchBox hides it.
                w.search("2013022");
                w.click(w.resultBox);
            },
            [](QueryWindowTest& w) { w.turnAwayAndBack(); },
            {215, true, false, kRecord9, kBlue, kResultBoxName, "2013022"}}),
    [](const ::testing::TestParamInfo<Row>& test) { return std::string(test.param.name); });

using QueryBehaviourTest = QueryWindowTest;

TEST_F(QueryBehaviourTest, EnterShowsRecordNineByteForByte) {
    search(QStringLiteral("2013022"));
    // Compares the whole result byte for byte, line endings included, not just a substring.
    EXPECT_EQ(resultBytes(), record9Bytes());
    EXPECT_EQ(focused(), searchBox);
}

// An Enter on the never-used box raises one box: no parent, application modal, no icon, only OK.
TEST_F(QueryBehaviourTest, EmptySearchShowsTheMessageBoxWithoutOwnerOrIcon) {
    MessageBoxCloser closer;
    key(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !closer.seen().empty(); }));
    const SeenBox& box = closer.seen().front();
    EXPECT_EQ(box.title, QStringLiteral("内容为空"));
    EXPECT_EQ(box.text, QStringLiteral("请输入搜索内容！"));
    EXPECT_EQ(box.icon, QMessageBox::NoIcon);
    EXPECT_EQ(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_FALSE(box.hasParent);
    EXPECT_EQ(box.modality, Qt::ApplicationModal);
    EXPECT_EQ(resultText(), promptText());
}

// Unlike Enter, the button on an emptied box leaves the window expanded at 215, with the prompt in
// black.
TEST_F(QueryBehaviourTest, ClickOnTheSearchButtonWithAnEmptyBoxKeepsTheWindowExpanded) {
    search(QStringLiteral("2013022"));
    deleteSearchText(*this);
    MessageBoxCloser closer;
    click(searchButton);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return window->isActiveWindow() && focused() == searchButton; }));
    EXPECT_EQ(outerHeight(), 215);
    EXPECT_EQ(resultColour(), kBlack);
    EXPECT_EQ(resultText(), promptText());
}

// Enter with any modifier and the keypad's Enter run the lookup, once per auto-repeat.
class EnterKeys : public QueryWindowTest,
                  public ::testing::WithParamInterface<std::pair<Qt::Key, Qt::KeyboardModifiers>> {
};

// One press, two auto-repeats and a release: each press runs an empty lookup and the release runs
// none, so three boxes appear.
TEST_P(EnterKeys, RunTheLookupOncePerPress) {
    const auto [enter, modifiers] = GetParam();
    MessageBoxCloser closer;
    QTest::sendKeyEvent(QTest::Press, searchBox, enter, QString(), modifiers);
    for (int i = 0; i < 2; ++i) {
        // autorep marks the event as an auto-repeat, which still counts as a press.
        QKeyEvent repeat(QEvent::KeyPress, enter, modifiers, QString(), /*autorep=*/true);
        QApplication::sendEvent(searchBox, &repeat);
    }
    QTest::sendKeyEvent(QTest::Release, searchBox, enter, QString(), modifiers);
    EXPECT_EQ(closer.seen().size(), 3u); // each empty search asks for a text
    EXPECT_EQ(resultText(), promptText());
}

// The keypad Enter arrives as Key_Enter with KeypadModifier; Return is tried with no modifier and
// with Ctrl, Shift and Alt.
INSTANTIATE_TEST_SUITE_P(
    QueryWindow, EnterKeys,
    ::testing::Values(std::pair{Qt::Key_Return, Qt::KeyboardModifiers(Qt::NoModifier)},
                      std::pair{Qt::Key_Return, Qt::KeyboardModifiers(Qt::ControlModifier)},
                      std::pair{Qt::Key_Return, Qt::KeyboardModifiers(Qt::ShiftModifier)},
                      std::pair{Qt::Key_Return, Qt::KeyboardModifiers(Qt::AltModifier)},
                      std::pair{Qt::Key_Enter, Qt::KeyboardModifiers(Qt::KeypadModifier)}));

TEST_F(QueryBehaviourTest, EnterOutsideTheSearchBoxRunsNoLookup) {
    typeText(*this, "2013022");
    for (QWidget* control :
         {static_cast<QWidget*>(searchButton), static_cast<QWidget*>(guideButton),
          static_cast<QWidget*>(resultBox)}) {
        // Sets the focus directly, without a click, so only the Enter key acts on each control.
        control->setFocus(Qt::OtherFocusReason);
        key(Qt::Key_Return);
    }
    // No lookup ran: the number never reached the result and the clear button stayed hidden.
    EXPECT_EQ(resultBytes().find("2013022"), std::string::npos);
    EXPECT_FALSE(shown(clearButton));
}

TEST_F(QueryBehaviourTest, TextTypedIntoTheCatalogueBoxChangesNoResult) {
    click(searchBox);
    // Two Tabs from the search box lead to the catalogue box in the window's tab order.
    key(Qt::Key_Tab);
    key(Qt::Key_Tab);
    ASSERT_EQ(focused(), catalogueBox);
    key(Qt::Key_Home);
    type(QStringLiteral("9999999 "));
    // Checks that the typing reached the catalogue, so the not-found result below means the lookup
    // ignored the edited text.
    ASSERT_NE(catalogueBox->gbkText().find("9999999"), std::string::npos);
    search(QStringLiteral("9999999"));
    EXPECT_THAT(resultText().toStdString(), ::testing::HasSubstr("未查询到  9999999"));
    EXPECT_TRUE(shown(qqContactButton));
}

TEST_F(QueryBehaviourTest, ANotFoundSearchThenAFoundOneHidesTheContactButtons) {
    // "abc" is not found, which shows both contact buttons before the found search hides them.
    search(QStringLiteral("abc"));
    ASSERT_TRUE(shown(qqContactButton) && shown(imeiQueryButton));
    click(clearButton);
    search(QStringLiteral("2016030"));
    EXPECT_FALSE(shown(qqContactButton));
    EXPECT_FALSE(shown(imeiQueryButton));
    EXPECT_THAT(resultText().toStdString(), ::testing::HasSubstr("红米3S全网通"));
    EXPECT_EQ(resultColour(), kBlue);
}

// A lone space counts as search text: returning the focus expands the window, Enter looks it up,
// and clear then empties the box and collapses it.
TEST_F(QueryBehaviourTest, ASpaceIsASearchText) {
    typeText(*this, " ");
    click(resultBox);
    click(searchBox);
    EXPECT_TRUE(waitForOuterHeight(215));
    // The box already holds the space, so the search only presses Enter.
    search(QString()); // Enter on " "
    ASSERT_TRUE(shown(clearButton));
    click(clearButton);
    EXPECT_TRUE(searchText().empty());
    EXPECT_TRUE(waitForOuterHeight(63));
}

TEST_F(QueryBehaviourTest, QqContactOpensTheChatLinkAndKeepsTheFocus) {
    search(QStringLiteral("abc"));
    click(qqContactButton);
    // openedUrls holds each link the window asked to open; exactly one is expected.
    ASSERT_EQ(openedUrls.size(), 1u);
    EXPECT_EQ(openedUrls.front(), QueryWindow::chatLink());
    EXPECT_EQ(focused(), qqContactButton);
}

TEST_F(QueryBehaviourTest, GuideAndImeiQueryButtonsOpenTheGuide) {
    search(QStringLiteral("abc"));
    click(guideButton);
    click(imeiQueryButton);
    key(Qt::Key_Space); // a focused button is clicked by Space
    // Three openings: two clicks and the Space on the focused IMEI query button.
    EXPECT_EQ(guideOpenings, 3);
    EXPECT_EQ(focused(), imeiQueryButton);
}

TEST_F(QueryBehaviourTest, TheGuideOpenedModallyGivesTheFocusBackToItsButton) {
    // The fixture's window is replaced by one built with a callback that opens a guide window
    // instead.
    delete window.data();
    // As the guide's launcher does: the query window waits disabled while the guide's window is
    // open, and is enabled and activated again when it has closed.
    window = new QueryWindow([this] {
        window->setEnabled(false);
        QWidget guide;
        guide.setWindowTitle(QStringLiteral("guide"));
        guide.show();
        // If the guide window never becomes active it is closed at once, without the short wait.
        if (QTest::qWaitForWindowActive(&guide))
            QTest::qWait(50);
        guide.close();
        window->setEnabled(true);
        window->activateWindow();
    });
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ASSERT_TRUE(waitForOuterHeight(63));
    // Both controls are looked up by form name in the new window.
    auto* guide = window->findChild<SuperButton*>(QString::fromUtf8(kGuideButtonName));
    auto* search = window->findChild<SearchBox*>(QString::fromUtf8(kSearchBoxName));
    QTest::keyClicks(search, QStringLiteral("2013"));
    click(guide);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isActiveWindow() && focused() == guide; }));
    EXPECT_EQ(outerHeight(), 63); // the got-focus rule did not run
    // Coming back from the guide leaves the typed text untouched.
    EXPECT_EQ(search->text(), QStringLiteral("2013"));
}

} // namespace
} // namespace tovaline::test
