#include "ui/qt/widgets/windowicon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace cvt::ui {

namespace {
// The 16 colours of the classic palette that the icon uses.
const QColor Navy(0, 0, 128), Blue(0, 0, 255), Teal(0, 128, 128), Silver(192, 192, 192),
    Gray(128, 128, 128), White(255, 255, 255), Yellow(255, 255, 0), Maroon(128, 0, 0),
    Black(0, 0, 0);
}  // namespace

QImage windowIconImage(int size)
{
    // Drawn on a 32-unit grid: a jet seen from above, climbing through
    // range rings on a night sky.
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.scale(size / 32.0, size / 32.0);

    p.setPen(Black);
    p.setBrush(Navy);
    p.drawRect(1, 1, 29, 29);
    p.setBrush(Qt::NoBrush);
    p.setPen(Teal);
    p.drawEllipse(QPointF(16, 17), 12, 12);
    p.setPen(Blue);
    p.drawEllipse(QPointF(16, 17), 7, 7);

    const QPolygonF jet({{16, 3}, {18, 10}, {18, 14}, {28, 22}, {28, 24}, {18, 21}, {18, 25},
                         {22, 28}, {22, 29}, {16, 28}, {10, 29}, {10, 28}, {14, 25}, {14, 21},
                         {4, 24}, {4, 22}, {14, 14}, {14, 10}});
    p.setPen(Gray);
    p.setBrush(Silver);
    p.drawPolygon(jet);
    p.setPen(Qt::NoPen);
    p.setBrush(White);
    p.drawRect(15, 6, 2, 8);
    p.setBrush(Maroon);
    p.drawRect(15, 26, 2, 2);
    p.setBrush(Yellow);
    p.drawRect(27, 2, 2, 2);
    p.drawRect(4, 6, 1, 1);
    return image;
}

QIcon windowIcon()
{
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(windowIconImage(32)));
    icon.addPixmap(QPixmap::fromImage(windowIconImage(16)));
    return icon;
}

}  // namespace cvt::ui
