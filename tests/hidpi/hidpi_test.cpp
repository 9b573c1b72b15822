// The windows on high-density screens. Run with QT_SCALE_FACTOR set (1, 1.5, 2): the layout
// stays the same in device-independent pixels, no caption or text is cut off, and every
// picture is drawn from the artwork that suits the device pixel ratio (the 2x drawings above
// 1x) rather than an enlarged 1x bitmap. Screenshots of both windows go to
// TOVALINE_SCREENSHOT_DIR as hidpi-<window>-<scale>x.png.

#include "assets/pictures.h"
#include "ui/guide/guide_window.h"
#include "ui/query/query_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <limits>
#include <memory>

namespace {

using tovaline::GuidePictures;
using tovaline::GuideWindow;
using tovaline::QueryWindow;
namespace pictures = tovaline::pictures;

qreal scale() {
    return qApp->devicePixelRatio();
}

QString scaleTag() {
    return QString::number(scale()) + QLatin1Char('x');
}

template <typename T = QWidget> T* control(QWidget* window, const char* formName) {
    return window->findChild<T*>(QString::fromUtf8(formName));
}

// --- Comparing drawn pictures with the artwork -------------------------------------------------

struct Match {
    double difference; // mean absolute channel difference, 0 to 255
    QPoint at;         // where in `drawn` the reference matched best
};

// Compares `drawn` at `at` with `reference`, best over small shifts (placement may round
// differently at fractional ratios).
Match match(const QImage& drawn, QPoint at, const QImage& reference) {
    Match best{std::numeric_limits<double>::max(), at};
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            double sum = 0;
            long count = 0;
            for (int y = 0; y < reference.height(); ++y) {
                for (int x = 0; x < reference.width(); ++x) {
                    const QPoint p = at + QPoint(x + dx, y + dy);
                    if (!drawn.rect().contains(p))
                        continue;
                    const QRgb a = drawn.pixel(p), b = reference.pixel(x, y);
                    sum += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                           std::abs(qBlue(a) - qBlue(b));
                    ++count;
                }
            }
            if (count > reference.width() * reference.height() / 2 &&
                sum / (3.0 * count) < best.difference)
                best = {sum / (3.0 * count), at + QPoint(dx, dy)};
        }
    }
    return best;
}

// Of the adjacent device-pixel rows (and columns) where the artwork changes, the share drawn
// identical. A 1x bitmap enlarged pixel by pixel repeats every other row at a ratio of 2 and
// every third at 1.5, so the share is 1/3 or more; real drawing at the ratio hardly repeats.
double repeatedShare(const QImage& drawn, QPoint at, const QImage& reference) {
    const auto sameRows = [](const QImage& image, QPoint from, int width, int y) {
        for (int x = 0; x < width; ++x)
            if (image.pixel(from.x() + x, from.y() + y) !=
                image.pixel(from.x() + x, from.y() + y + 1))
                return false;
        return true;
    };
    const auto sameColumns = [](const QImage& image, QPoint from, int height, int x) {
        for (int y = 0; y < height; ++y)
            if (image.pixel(from.x() + x, from.y() + y) !=
                image.pixel(from.x() + x + 1, from.y() + y))
                return false;
        return true;
    };
    const QRect inside = drawn.rect().intersected(QRect(at, reference.size()));
    const QPoint origin = inside.topLeft() - at; // the same place in the reference
    long changing = 0, repeated = 0;
    for (int y = 0; y + 1 < inside.height(); ++y) {
        if (sameRows(reference, origin, inside.width(), y))
            continue;
        ++changing;
        repeated += sameRows(drawn, inside.topLeft(), inside.width(), y);
    }
    for (int x = 0; x + 1 < inside.width(); ++x) {
        if (sameColumns(reference, origin, inside.height(), x))
            continue;
        ++changing;
        repeated += sameColumns(drawn, inside.topLeft(), inside.height(), x);
    }
    return changing ? double(repeated) / changing : 0.0;
}

// The artwork as the screen should show it at `deviceSize`: flattened onto `background`
// (and, for the magnifiers, with the pure white left out so the background shows), scaled
// smoothly from its own resolution.
QImage expected(QImage art, QSize deviceSize, QColor background, bool whiteIsTransparent) {
    QImage flat(art.size(), QImage::Format_ARGB32);
    flat.fill(Qt::white);
    {
        art.setDevicePixelRatio(1);
        QPainter painter(&flat);
        painter.drawImage(0, 0, art);
    }
    for (int y = 0; whiteIsTransparent && y < flat.height(); ++y)
        for (int x = 0; x < flat.width(); ++x)
            if ((flat.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF)
                flat.setPixel(x, y, background.rgb());
    if (!whiteIsTransparent) {
        QImage under(flat.size(), QImage::Format_RGB32);
        under.fill(background);
        QPainter(&under).drawImage(0, 0, flat);
        flat = under;
    }
    return flat.scaled(deviceSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

struct PictureCheck {
    double fromRightArt, fromOtherArt;
    double repeatedShare;
};

// How far the picture drawn in `widget` at the logical rectangle `place` is from the artwork
// that suits this ratio, and from the other one.
PictureCheck checkPicture(QWidget* widget, QRectF place, const QImage& art1x, const QImage& art2x,
                          QColor background, bool whiteIsTransparent) {
    const QImage drawn = widget->grab().toImage();
    const QRect device(QPointF(place.topLeft() * scale()).toPoint(),
                       QSizeF(place.size() * scale()).toSize());
    const QImage& right = scale() > 1 ? art2x : art1x;
    const QImage& other = scale() > 1 ? art1x : art2x;
    const QImage reference = expected(right, device.size(), background, whiteIsTransparent);
    const Match fromRight = match(drawn, device.topLeft(), reference);
    const Match fromOther = match(drawn, device.topLeft(),
                                  expected(other, device.size(), background, whiteIsTransparent));
    return {fromRight.difference, fromOther.difference,
            repeatedShare(drawn, fromRight.at, reference)};
}

// --- Fixture ------------------------------------------------------------------------------------

class HighDpi : public testing::Test {
  protected:
    void TearDown() override {
        query.reset();
        delete guide;
        EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty() ||
                    std::all_of(QApplication::topLevelWidgets().cbegin(),
                                QApplication::topLevelWidgets().cend(),
                                [](QWidget* w) { return !w->isVisible(); }))
            << "a window was left open";
    }

    QueryWindow* showQueryWindow() {
        query = std::make_unique<QueryWindow>();
        query->show();
        query->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(query.get(), 10000));
        // The first focus collapses the window; its frame comes from the window manager.
        EXPECT_TRUE(QTest::qWaitFor([this] { return query->frameGeometry().height() <= 64; }));
        return query.get();
    }

    // Looks up record 9, so the window is expanded with a result and the clear button shows.
    void searchFor(const QString& text) {
        auto* box = control<QLineEdit>(query.get(), "小米搜索编辑框1");
        ASSERT_NE(box, nullptr);
        box->setFocus();
        box->setText(text);
        QTest::keyClick(box, Qt::Key_Return);
        QApplication::processEvents();
    }

    GuideWindow* showGuideWindow() {
        // The web view is left out: it is not a picture of ours, and at these ratios its
        // 1200 x 5000 page would only cost memory here.
        guide = new GuideWindow(QUrl(), GuidePictures::builtIn());
        guide->setAttribute(Qt::WA_DeleteOnClose, false);
        guide->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(guide));
        return guide;
    }

    void saveScreenshot(QWidget* window, const char* name) {
        QDir().mkpath(QStringLiteral(TOVALINE_SCREENSHOT_DIR));
        const QString file = QStringLiteral(TOVALINE_SCREENSHOT_DIR "/hidpi-%1-%2.png")
                                 .arg(QLatin1String(name), scaleTag());
        EXPECT_TRUE(window->grab().save(file)) << file.toStdString();
    }

    std::unique_ptr<QueryWindow> query;
    GuideWindow* guide = nullptr;
};

TEST_F(HighDpi, RunsAtTheRequestedRatio) {
    const qreal requested = qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
                                ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble()
                                : 1.0;
    EXPECT_DOUBLE_EQ(showQueryWindow()->devicePixelRatioF(), requested);
}

// --- Layout in device-independent pixels ------------------------------------------------------

struct Placed {
    const char* formName;
    QRect rect;
};

const Placed kQueryControls[] = {
    {"联系作者按钮2", {27, 154, 91, 24}},      {"设备按钮2", {4, 4, 25, 30}},
    {"联系作者按钮1", {94, 131, 75, 22}},      {"清空按钮1", {124, 5, 28, 28}},
    {"小米设备型号编辑框", {5, 40, 195, 145}}, {"小米型号1", {272, 8, 200, 232}},
    {"小米搜索按钮1", {157, 4, 40, 30}},       {"小米搜索编辑框1", {33, 4, 120, 30}},
};

const Placed kGuideControls[] = {
    {"串号图片框", {215, 2, 310, 390}},   {"设备按钮3", {552, 8, 37, 30}},
    {"小米搜索按钮2", {600, 8, 112, 30}}, {"顶部遮挡", {0, 0, 720, 400}},
    {"外形框1", {3, 48, 709, 344}},       {"图片框1", {0, 0, 720, 400}},
    {"标签1", {2, 2, 718, 68}},
};

TEST_F(HighDpi, QueryWindowKeepsItsLayout) {
    QueryWindow* window = showQueryWindow();
    for (const Placed& placed : kQueryControls) {
        QWidget* widget = control(window, placed.formName);
        ASSERT_NE(widget, nullptr) << placed.formName;
        QRect rect = widget->geometry();
        // A one-line box grows downwards to its font's line height plus its edges; with the
        // faces here the search box needs a few pixels more than its 30.
        if (qobject_cast<QLineEdit*>(widget) && rect.height() > placed.rect.height() &&
            rect.height() <= placed.rect.height() + 4)
            rect.setHeight(placed.rect.height());
        EXPECT_EQ(rect, placed.rect) << placed.formName;
    }
    // Outer size in device-independent pixels: 208 wide, collapsed to 63 by the first focus.
    // A frame drawn in whole device pixels may round by one at a fractional ratio.
    const QSize outer = window->frameGeometry().size();
    EXPECT_NEAR(outer.width(), 208, 1);
    EXPECT_NEAR(outer.height(), 63, 1);
    EXPECT_LT(window->width(), 272) << "the catalogue box would show";
}

TEST_F(HighDpi, GuideWindowKeepsItsLayout) {
    GuideWindow* window = showGuideWindow();
    for (const Placed& placed : kGuideControls) {
        QWidget* widget = control(window, placed.formName);
        ASSERT_NE(widget, nullptr) << placed.formName;
        EXPECT_EQ(widget->geometry(), placed.rect) << placed.formName;
    }
    // The window manager reports its frame a moment after the window is exposed; the outer
    // size is set again then.
    const auto outerIsSet = [window] {
        const QSize outer = window->frameGeometry().size();
        return std::abs(outer.width() - 723) <= 1 && std::abs(outer.height() - 422) <= 1;
    };
    EXPECT_TRUE(QTest::qWaitFor(outerIsSet, 5000));
    const QSize outer = window->frameGeometry().size();
    EXPECT_NEAR(outer.width(), 723, 1);
    EXPECT_NEAR(outer.height(), 422, 1);
}

// --- Texts fit --------------------------------------------------------------------------------

// Where the button draws its caption: all of it, or right of its picture.
QRect captionArea(QAbstractButton* button, const QImage& picture) {
    QRect area = button->rect();
    if (!picture.isNull())
        area.setLeft(3 + qRound(picture.deviceIndependentSize().width()));
    return area;
}

void expectCaptionFits(QAbstractButton* button, const QImage& picture = {}) {
    const QRect area = captionArea(button, picture);
    const QRect needed = button->fontMetrics().boundingRect(
        area, Qt::AlignCenter | Qt::TextWordWrap, button->text());
    EXPECT_TRUE(button->rect().contains(needed))
        << button->objectName().toStdString() << ": caption needs " << needed.width() << " x "
        << needed.height() << " in " << area.width() << " x " << area.height();
}

TEST_F(HighDpi, QueryWindowTextsAreNotClipped) {
    QueryWindow* window = showQueryWindow();
    searchFor(QStringLiteral("2013022"));
    for (const char* name : {"设备按钮2", "清空按钮1", "联系作者按钮1", "联系作者按钮2"})
        expectCaptionFits(control<QAbstractButton>(window, name));

    auto* searchBox = control<QLineEdit>(window, "小米搜索编辑框1");
    const QFontMetrics search = searchBox->fontMetrics();
    EXPECT_LE(search.height(), searchBox->height() - 2) << "the search text's line is cut";
    EXPECT_LE(search.horizontalAdvance(QStringLiteral("2013022")), searchBox->width() - 4)
        << "seven digits no longer fit in the box";

    // The found record, laid out by the result box itself, ends inside the box: the end of
    // its last line is where the text cursor would stand after it.
    auto* result = control<QPlainTextEdit>(window, "小米设备型号编辑框");
    ASSERT_TRUE(result->toPlainText().contains(QStringLiteral("红米移动3G版")));
    QTextCursor end(result->document());
    end.movePosition(QTextCursor::End);
    const int lastLineBottom = result->cursorRect(end).bottom();
    EXPECT_LT(lastLineBottom, result->viewport()->height())
        << "the result's last line ends at " << lastLineBottom << ", the box shows "
        << result->viewport()->height();
    saveScreenshot(window, "query");
}

TEST_F(HighDpi, GuideWindowTextsAreNotClipped) {
    GuideWindow* window = showGuideWindow();
    expectCaptionFits(control<QAbstractButton>(window, "设备按钮3"));
    expectCaptionFits(control<QAbstractButton>(window, "小米搜索按钮2"),
                      scale() > 1 ? pictures::magnifierLight2x() : pictures::magnifierLight());

    auto* label = control<QLabel>(window, "标签1");
    // The label's own layout of the wrapped lines, at its width.
    const int needed = label->heightForWidth(label->width());
    EXPECT_LE(needed, label->height())
        << "the instructions need " << needed << " pixels of " << label->height();
    saveScreenshot(window, "guide");

    control(window, "串号图片框")->show();
    QApplication::processEvents();
    saveScreenshot(window, "guide-imei");
}

// --- Pictures drawn from the right artwork ----------------------------------------------------

void expectRightArt(const PictureCheck& check, const char* what) {
    std::cout << what << " at " << scale() << "x: " << check.fromRightArt << " from its artwork, "
              << check.fromOtherArt << " from the other, " << check.repeatedShare
              << " of lines repeated\n";
    // Drawn from the right artwork, the picture is nearly identical to it (smooth scaling at a
    // fractional ratio leaves small differences) and clearly closer to it than to the other.
    EXPECT_LT(check.fromRightArt, 12.0) << what;
    EXPECT_LT(check.fromRightArt, check.fromOtherArt) << what;
    // Pixel doubling of a 1x bitmap looks blocky even where it stays close on average.
    EXPECT_LT(check.repeatedShare, 0.2) << what << ": drawn from a 1x bitmap, pixels repeated";
}

TEST_F(HighDpi, SearchButtonMagnifierIsSharp) {
    QueryWindow* window = showQueryWindow();
    auto* button = control(window, "小米搜索按钮1");
    ASSERT_NE(button, nullptr);
    const QImage art1x = pictures::magnifierLight(), art2x = pictures::magnifierLight2x();
    ASSERT_FALSE(art1x.isNull() || art2x.isNull());
    // The pointer, wherever an earlier test left it, must not rest on the button: under it the
    // button shows its dark hover magnifier.
    QCursor::setPos(window->screen()->geometry().bottomRight());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !button->underMouse(); }));
    // No caption: the 23 x 24 picture is centred in the 40 x 30 button.
    const QRectF place((40 - 23) / 2, (30 - 24) / 2, 23, 24);
    expectRightArt(checkPicture(button, place, art1x, art2x, QColor(0xEC, 0xEC, 0xEC), true),
                   "search button magnifier");
}

TEST_F(HighDpi, GuideWindowPicturesAreSharp) {
    GuideWindow* window = showGuideWindow();
    const QColor buttonFace = control(window, "串号图片框")->palette().color(QPalette::Window);

    QWidget* imei = control(window, "串号图片框");
    imei->show();
    QApplication::processEvents();
    // Natural size (299 x 373) at 5, 8.
    expectRightArt(checkPicture(imei, QRectF(5, 8, 299, 373), pictures::imeiCard(),
                                pictures::imeiCard2x(), buttonFace, false),
                   "IMEI picture");

    // The sticker photos, scaled to 720 x 395 at 0, 2; the instructions label covers the top.
    QWidget* photos = control(window, "图片框1");
    QLabel* label = control<QLabel>(window, "标签1");
    label->hide();
    expectRightArt(checkPicture(photos, QRectF(0, 2, 720, 395), pictures::stickerPhotos(),
                                pictures::stickerPhotos2x(), buttonFace, false),
                   "sticker photos");
    label->show();
}

} // namespace
