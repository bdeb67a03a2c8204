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
    // A picture made for this size on this screen goes on pixel for pixel;
    // any other is drawn scaled straight from it, with no second, scaled
    // copy held.
    const QSizeF natural = picture_.deviceIndependentSize();
    if (picture_.devicePixelRatio() == devicePixelRatioF() &&
        qAbs(natural.width() - width()) < 1 && qAbs(natural.height() - height()) < 1) {
        p.drawImage(QPointF(0, 0), picture_);
        return;
    }
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(rect(), picture_);
}

}  // namespace cvt::ui
