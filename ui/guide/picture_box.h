#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QWidget>

namespace tovaline {

// A borderless box that fills itself with its background colour and draws its picture by the
// fit-centre placement. It never takes the keyboard focus and may hold child controls.
// A null picture (one that could not be decoded) is simply not drawn.
class PictureBox : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(PictureBox)
  public:
    PictureBox(const QColor& background, const QImage& picture, QWidget* parent = nullptr);

    QColor background() const { return background_; }
    bool hasPicture() const { return !picture_.isNull(); }
    // Where the picture is drawn in the box at its current size; empty without a picture.
    QRect pictureRect() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void place();

    QColor background_;
    QImage picture_;
    QImage drawn_; // the picture scaled once to its placed size
    QRect pictureRect_;
};

} // namespace tovaline
