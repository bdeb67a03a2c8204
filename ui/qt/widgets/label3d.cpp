/*
 * Draws text three times, two offset shadows and then the face, to make it look raised, and uses
 * this for a label that replaces QLabel's own painting. The face must come last, or the shadows
 * would cover it.
 */
#include "ui/qt/widgets/label3d.h"

#include "ui/qt/widgets/layoutqt.h"

#include <QPainter>
#include <qdrawutil.h>

namespace cvt::ui {

QFont captionFont3D()
{
    return toQFont(layout::Label3DFont);
}

void paintRaisedText(QPainter& painter, const QRect& rect, int flags, const QString& text,
                     const QPalette& palette)
{
    painter.save();
    painter.setPen(palette.color(QPalette::Light));
    painter.drawText(rect.translated(-1, -1), flags, text);
    painter.setPen(palette.color(QPalette::Dark));
    painter.drawText(rect.translated(1, 1), flags, text);
    painter.setPen(palette.color(QPalette::WindowText));
    painter.drawText(rect, flags, text);
    painter.restore();
}

Label3D::Label3D(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setFont(captionFont3D());
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void Label3D::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    qDrawShadePanel(&painter, rect(), palette(), /*sunken=*/true, /*lineWidth=*/1);
    painter.setFont(font());
    // One pixel comes off the top, right and bottom for the bevel's line, so the text is centred
    // and clipped inside it.
    paintRaisedText(painter, rect().adjusted(layout::Label3DTextIndent, 1, -1, -1), int(alignment()), text(),
                    palette());
}

}  // namespace cvt::ui
