#pragma once
// A picture stretched over the whole widget, without keeping its aspect
// ratio.

#include <QImage>
#include <QWidget>

namespace cvt::ui {

class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);

    void setPicture(QImage picture);
    // Lets go of the picture and its memory; the box paints nothing after.
    void clear();
    const QImage& picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
};

}  // namespace cvt::ui
