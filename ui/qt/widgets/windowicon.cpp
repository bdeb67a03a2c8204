#include "ui/qt/widgets/windowicon.h"

#include <QIconEngine>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <vector>

namespace cvt::ui {

namespace {
// The 16 colours of the classic palette that the icon uses.
const QColor Navy(0, 0, 128), Blue(0, 0, 255), Teal(0, 128, 128), Silver(192, 192, 192),
    Gray(128, 128, 128), White(255, 255, 255), Yellow(255, 255, 0), Maroon(128, 0, 0),
    Black(0, 0, 0);

// One shape of the drawing on its 32-unit grid. An invalid colour means no
// outline or no fill. Outlines are one unit wide.
struct Shape {
    enum Kind { Rect, Ellipse, Polygon } kind;
    QColor pen;
    QColor brush;
    QPolygonF points;  // Rect and Ellipse: the bounding rectangle's corners
};

const std::vector<Shape>& shapes()
{
    static const std::vector<Shape> drawing = [] {
        auto box = [](qreal x, qreal y, qreal w, qreal h) {
            return QPolygonF(QRectF(x, y, w, h));
        };
        return std::vector<Shape>{
            {Shape::Rect, Black, Navy, box(1, 1, 29, 29)},
            {Shape::Ellipse, Teal, {}, box(4, 5, 24, 24)},   // range rings
            {Shape::Ellipse, Blue, {}, box(9, 10, 14, 14)},
            {Shape::Polygon, Gray, Silver,
             QPolygonF({{16, 3}, {18, 10}, {18, 14}, {28, 22}, {28, 24}, {18, 21}, {18, 25},
                        {22, 28}, {22, 29}, {16, 28}, {10, 29}, {10, 28}, {14, 25}, {14, 21},
                        {4, 24}, {4, 22}, {14, 14}, {14, 10}})},
            {Shape::Rect, {}, White, box(15, 6, 2, 8)},  // canopy
            {Shape::Rect, {}, Maroon, box(15, 26, 2, 2)},  // exhaust
            {Shape::Rect, {}, Yellow, box(27, 2, 2, 2)},  // moon
            {Shape::Rect, {}, Yellow, box(4, 6, 1, 1)},  // star
        };
    }();
    return drawing;
}

// Without smoothing, a one-unit outline covers the unit right of and below
// its line; smoothed outlines and the SVG's are centred on the line, so they
// move half a unit to cover the same units.
constexpr qreal OutlineShift = 0.5;

class DrawnIconEngine : public QIconEngine {
public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QImage image = windowIconImage(qRound(std::min(rect.width(), rect.height()) * ratio));
        image.setDevicePixelRatio(ratio);
        painter->drawImage(rect.topLeft(), image);
    }
    // Asked for in device pixels: QIcon scales the size by the pixel ratio
    // before it asks, and marks the result with the ratio itself.
    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        return QPixmap::fromImage(windowIconImage(std::min(size.width(), size.height())));
    }
    // The sizes a window system is handed for the window's own icon.
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        return {{16, 16}, {32, 32}, {48, 48}, {64, 64}};
    }
    QIconEngine* clone() const override { return new DrawnIconEngine; }
    QString key() const override { return QStringLiteral("corvtune-drawn"); }
};

}  // namespace

QImage windowIconImage(int size)
{
    size = std::max(size, 1);
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    const bool smooth = size > 32;
    p.setRenderHint(QPainter::Antialiasing, smooth);
    p.scale(size / 32.0, size / 32.0);
    for (const Shape& s : shapes()) {
        p.setPen(s.pen.isValid() ? QPen(s.pen, 1) : QPen(Qt::NoPen));
        p.setBrush(s.brush.isValid() ? QBrush(s.brush) : QBrush(Qt::NoBrush));
        const qreal shift = smooth && s.pen.isValid() ? OutlineShift : 0;
        const QPolygonF points = s.points.translated(shift, shift);
        switch (s.kind) {
        case Shape::Rect: p.drawRect(points.boundingRect()); break;
        case Shape::Ellipse: p.drawEllipse(points.boundingRect()); break;
        case Shape::Polygon: p.drawPolygon(points); break;
        }
    }
    return image;
}

QString windowIconSvg()
{
    auto num = [](qreal v) { return QString::number(v, 'g', 6); };
    QString svg = QStringLiteral(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\" "
        "viewBox=\"0 0 32 32\">\n");
    for (const Shape& s : shapes()) {
        const qreal shift = s.pen.isValid() ? OutlineShift : 0;
        const QRectF r = s.points.boundingRect().translated(shift, shift);
        QString element;
        switch (s.kind) {
        case Shape::Rect:
            element = QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\"")
                          .arg(num(r.x()), num(r.y()), num(r.width()), num(r.height()));
            break;
        case Shape::Ellipse:
            element = QStringLiteral("<ellipse cx=\"%1\" cy=\"%2\" rx=\"%3\" ry=\"%4\"")
                          .arg(num(r.center().x()), num(r.center().y()), num(r.width() / 2),
                               num(r.height() / 2));
            break;
        case Shape::Polygon: {
            QStringList points;
            for (const QPointF& pt : s.points)
                points << num(pt.x() + shift) + "," + num(pt.y() + shift);
            element = QStringLiteral("<polygon points=\"%1\"").arg(points.join(' '));
            break;
        }
        }
        element += QStringLiteral(" fill=\"%1\"").arg(s.brush.isValid() ? s.brush.name() : "none");
        if (s.pen.isValid())
            element += QStringLiteral(" stroke=\"%1\" stroke-width=\"1\"").arg(s.pen.name());
        svg += "  " + element + "/>\n";
    }
    return svg + "</svg>\n";
}

QIcon windowIcon()
{
    return QIcon(new DrawnIconEngine);
}

}  // namespace cvt::ui
