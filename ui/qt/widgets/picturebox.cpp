#include "ui/qt/widgets/picturebox.h"

#include "ui/qt/widgets/accessibility.h"

#include <QPainter>

namespace cvt::ui {

PictureBox::PictureBox(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    installAccessibility();
}

void PictureBox::setPicture(QImage picture)
{
    picture_ = std::move(picture);
    update();
}

void PictureBox::clear()
{
    picture_ = QImage();
    update();
}

void PictureBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (picture_.isNull()) {
        p.fillRect(rect(), palette().color(QPalette::Button));
        return;
    }
    // Drawn scaled straight from the picture: no second, scaled copy held.
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(rect(), picture_);
}

}  // namespace cvt::ui
