#pragma once

#include <QIcon>
#include <QImage>
#include <QUrl>
#include <QWidget>

#include "ui/guide/web_view_factory.h"

class QLabel;
class QWindow;

namespace tovaline {

class PictureBox;
class SuperButton;

// The pictures the guide window shows; tests hand in their own (for example one that failed
// to decode, which is null).
struct GuidePictures {
    QImage imeiCard;       // 299 x 373 device-independent pixels (double-size artwork may
                           // carry a device pixel ratio of 2)
    QImage stickerPhotos;  // 762 x 419
    QImage magnifierLight; // the web panel toggle's picture, and its hover picture:
    QImage magnifierDark;
    QIcon icon;
    static GuidePictures builtIn();
};

// The guide window: the instructions over the sticker photos, and two toggles at the top
// right, one for a white cover panel that shows a fixed crop of the maker's IMEI lookup page,
// one for the picture explaining how to obtain the IMEI. Closing it deletes it, web view and all.
class GuideWindow : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(GuideWindow)
  public:
    // `webViewFactory` builds the web view; without one the cover panel stays blank.
    GuideWindow(const QUrl& address, const GuidePictures& pictures,
                WebViewFactory webViewFactory = nullptr);
    ~GuideWindow() override;

    static constexpr QSize outerSize{723, 422};
    // The instructions as the program holds them: four lines, CR LF between them.
    static QString instructionsText();

    // The web view (a QWebEngineView), built just after the window's first frame; null before.
    QWidget* webView() const { return webView_; }

  signals:
    void closing(); // the window accepted a close and is about to be deleted

  protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildInstructionsPanel(const GuidePictures& pictures);
    void buildCoverPanel();
    void createWebView();
    void buildButtons(const GuidePictures& pictures);
    void buildLoadNotice(const GuidePictures& pictures);
    void showPage(bool loaded);
    void keepPictureOnTop();
    void moveFocus(QWidget* from, bool forward);
    void takeKeyboardForClick(QObject* watched);
    bool isOwnWidget(const QWidget* widget) const;

    QUrl address_;
    WebViewFactory webViewFactory_;
    PictureBox* instructionsPanel_ = nullptr;
    QLabel* instructionsLabel_ = nullptr;
    PictureBox* coverPanel_ = nullptr;
    QWidget* webFrame_ = nullptr;
    QWidget* webHost_ = nullptr; // the web view's own window, shown inside the web frame
    QWindow* webClip_ = nullptr; // the plain window that clips the page's window
    QWidget* webContainer_ = nullptr;
    QWidget* webView_ = nullptr;
    bool webScheduled_ = false;
    QWidget* loadNotice_ = nullptr; // in place of the page when it could not be loaded
    SuperButton* retryButton_ = nullptr;
    SuperButton* browserButton_ = nullptr;
    SuperButton* webToggle_ = nullptr;
    SuperButton* pictureToggle_ = nullptr;
    PictureBox* imeiPicture_ = nullptr;
};

} // namespace tovaline
