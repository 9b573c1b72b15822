#pragma once

#include <QIcon>
#include <QImage>
#include <QUrl>
#include <QWidget>

class QLabel;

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
    enum class Web { Embedded, LeftOut }; // LeftOut: the same window without a web view

    // `owner` is the hidden window that keeps this one off the taskbar (may be null in tests).
    GuideWindow(const QUrl& address, const GuidePictures& pictures, QWidget* owner = nullptr,
                Web web = Web::Embedded);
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
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildInstructionsPanel(const GuidePictures& pictures);
    void buildCoverPanel();
    void createWebView();
    void buildButtons(const GuidePictures& pictures);
    void moveFocus(QWidget* from, bool forward);
    void takeKeyboardForClick(QObject* watched);
    bool isOwnWidget(const QWidget* widget) const;

    QUrl address_;
    bool webWanted_;
    PictureBox* instructionsPanel_ = nullptr;
    QLabel* instructionsLabel_ = nullptr;
    PictureBox* coverPanel_ = nullptr;
    QWidget* webFrame_ = nullptr;
    QWidget* webHost_ = nullptr; // the web view's own window, shown inside the web frame
    QWidget* webContainer_ = nullptr;
    QWidget* webView_ = nullptr;
    bool webScheduled_ = false;
    SuperButton* webToggle_ = nullptr;
    SuperButton* pictureToggle_ = nullptr;
    PictureBox* imeiPicture_ = nullptr;
};

} // namespace tovaline
