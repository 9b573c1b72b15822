#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>

namespace tovaline {

// The owner-drawn image button used for every button of both windows.
// Colours are ordinary QColors; callers convert the 0x00BBGGRR values of the design.
class SuperButton : public QAbstractButton {
    Q_OBJECT
    Q_DISABLE_COPY(SuperButton)
  public:
    struct Colours {
        QColor normal, hovered, focused;
    };
    struct Look {
        QString caption; // may be empty
        QString toolTip; // empty: no tooltip
        QFont font;
        Colours text;
        Colours background;
        QImage normalPicture;            // null: absent
        QImage hoverPicture;             // null: absent
        bool whiteIsTransparent = false; // pictures composed onto white, white pixels left out
        QPoint pressShift;               // (right, down)
    };

    // Pictures are prepared here, once; the accessible name is the tooltip, or the caption
    // where there is no tooltip (the caller may set another one afterwards).
    explicit SuperButton(const Look& look, QWidget* parent = nullptr);

    const Look& look() const;
    bool isHovered() const;

    // The tooltip text as shown: broken into lines no wider than 400 pixels in the tooltip font.
    static QString wrappedToolTip(const QString& text);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    void setHovered(bool hovered);

    Look look_;
    QImage normalDrawn_, hoverDrawn_; // prepared once: composed onto white, transparency applied
    bool hovered_ = false;
};

} // namespace tovaline
