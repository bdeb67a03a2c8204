/*
 * Paints two lines across the widget's width, their colours swapped between raised and lowered.
 */
#include "ui/qt/widgets/bevel.h"

#include "ui/qt/widgets/accessibility.h"

#include <QPainter>

namespace cvt::ui {

BevelLine::BevelLine(bool raised, QWidget* parent) : QWidget(parent), raised_(raised)
{
    installAccessibility();
}

void BevelLine::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QColor light = palette().color(QPalette::Light);
    const QColor dark = palette().color(QPalette::Dark);
    // Light above dark looks raised; both rows show only if the widget is two pixels high.
    p.setPen(raised_ ? light : dark);
    p.drawLine(0, 0, width() - 1, 0);
    p.setPen(raised_ ? dark : light);
    p.drawLine(0, 1, width() - 1, 1);
}

}  // namespace cvt::ui
