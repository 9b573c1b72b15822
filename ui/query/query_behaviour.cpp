// What the query window's events do: the got-focus rule, the lookup trigger and the effects it
// applies, the clear rule, the chat link and the guide window.

#include "ui/query/query_window.h"
#include "ui/widgets/message_box.h"

#include "catalogue/catalogue.h"
#include "catalogue/encoding.h"
#include "catalogue/lookup.h"
#include "ui/query/query_constants.h"
#include "ui/widgets/byte_text_edit.h"
#include "ui/widgets/outer_geometry.h"
#include "ui/widgets/search_box.h"
#include "ui/widgets/super_button.h"

#include <QAccessible>
#include <QDesktopServices>
#include <QMessageBox>
#include <QPointer>
#include <QUrl>

#include <variant>

namespace tovaline {

namespace {

QString fromGbk(const std::string& gbk) {
    return QString::fromStdString(gbkToUtf8(gbk))
        .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

void QueryWindow::connectHandlers() {
    connect(searchBox_, &SearchBox::gotFocus, this, &QueryWindow::onSearchBoxGotFocus);
    connect(searchBox_, &SearchBox::enterPressed, this, &QueryWindow::runLookup);
    connect(searchButton_, &QAbstractButton::clicked, this, &QueryWindow::runLookup);
    connect(clearButton_, &QAbstractButton::clicked, this, &QueryWindow::clearSearch);
    connect(qqContactButton_, &QAbstractButton::clicked, this, &QueryWindow::openChatLink);
    connect(guideButton_, &QAbstractButton::clicked, this, &QueryWindow::openGuide);
    connect(imeiQueryButton_, &QAbstractButton::clicked, this, &QueryWindow::openGuide);
}

// Runs on every focus gain of the search box: an empty box collapses the window to its search
// row; a box with text shows the result area, the result being the one for that text or an
// older one, and hides the clear button until the next search.
void QueryWindow::onSearchBoxGotFocus() {
    if (searchFocusFromPopup_)
        return;
    if (searchBox_->gbkText().empty()) {
        setOuterHeight(this, kCollapsedHeight);
        return;
    }
    setOuterHeight(this, kExpandedHeight);
    clearButton_->hide();
}

void QueryWindow::runLookup() {
    // The lookup reads the built-in catalogue, not the catalogue box: the box is editable and
    // sits in the focus order out of sight, so text typed into it by mistake would otherwise
    // silently change every later result.
    const std::vector<Effect> effects = lookup(searchBox_->gbkText(), builtInCatalogue());
    const QPointer<QueryWindow> self(this);
    for (const Effect& effect : effects) {
        std::visit([this](const auto& e) { apply(e); }, effect);
        if (!self) // the message box's nested loop outlived the window
            return;
    }
}

void QueryWindow::apply(const SetHeight& effect) {
    setOuterHeight(this, effect.outerHeight);
}

void QueryWindow::apply(const SetColour& effect) {
    resultBox_->setTextColour(query::fromBgr(effect.bgr));
}

void QueryWindow::apply(const SetText& effect) {
    const QString before = resultBox_->toPlainText();
    resultBox_->setGbkText(effect.gbk);
    // Screen readers announce the new result even though the focus stays in the search box.
    const QString after = resultBox_->toPlainText();
    if (before != after) {
        QAccessibleTextUpdateEvent update(resultBox_, 0, before, after);
        QAccessible::updateAccessibility(&update);
    }
}

void QueryWindow::apply(const SetVisible& effect) {
    SuperButton* button = nullptr;
    switch (effect.button) {
    case Button::Clear:
        button = clearButton_;
        break;
    case Button::QqContact:
        button = qqContactButton_;
        break;
    case Button::ImeiQuery:
        button = imeiQueryButton_;
        break;
    }
    button->setVisible(effect.shown);
}

void QueryWindow::apply(const ShowMessage& effect) {
    // No owner window, but modal for the whole program; the result is not used.
    QMessageBox box(QMessageBox::NoIcon, fromGbk(effect.gbkTitle), fromGbk(effect.gbkText),
                    QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    fitCaption(box);
    box.exec();
}

void QueryWindow::clearSearch() {
    if (searchBox_->gbkText().empty())
        return;
    searchBox_->setGbkText({});
    // The clear button has the focus (the click gave it); hiding it hands the focus back to the
    // search box, whose got-focus rule collapses the window.
    clearButton_->hide();
}

void QueryWindow::openChatLink() {
    // Whether a browser could be started is not the window's business: nothing is reported.
    QDesktopServices::openUrl(chatLink());
}

void QueryWindow::openGuide() {
    if (openGuide_)
        openGuide_();
}

} // namespace tovaline
