/*
 * Wraps the application's style to change how tool tips look and how long hint mode lasts, passing
 * other requests on to the wrapped style. Installing it also hands the tool tip class its palette
 * and font. The mask and the painted panel share one rounded path, so the window's shape and its
 * outline agree.
 */
#include "ui/qt/widgets/hintstyle.h"

#include "ui/qt/widgets/layoutqt.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolTip>

namespace cvt::ui {

namespace {

QPainterPath roundedPath(const QRectF& rect)
{
    QPainterPath path;
    path.addRoundedRect(rect, HintStyle::CornerRadius, HintStyle::CornerRadius);
    return path;
}

}  // namespace

HintStyle::HintStyle(QStyle* base) : QProxyStyle(base) {}

void HintStyle::install()
{
    // The cast keeps a second call from wrapping the style in itself. The base is created afresh
    // by name because setStyle() deletes the application's previous style, which would leave a
    // proxy around it dangling.
    if (!qobject_cast<HintStyle*>(QApplication::style()))
        QApplication::setStyle(new HintStyle(QStyleFactory::create(QApplication::style()->name())));
    QToolTip::setPalette(hintPalette());
    QToolTip::setFont(hintFont());
}

QFont HintStyle::hintFont()
{
    return toQFont(layout::Hints.font);
}

QPalette HintStyle::hintPalette()
{
    QPalette palette = QToolTip::palette();
    palette.setColor(QPalette::ToolTipBase, toQColor(layout::Hints.background.rgb));
    // The info-text colour: the system's tool tip text.
    palette.setColor(QPalette::ToolTipText,
                     QApplication::palette().color(QPalette::ToolTipText));
    // The general window roles mirror the tool tip roles, so drawing code that reads either pair
    // gets the same colours.
    palette.setColor(QPalette::WindowText, palette.color(QPalette::ToolTipText));
    palette.setColor(QPalette::Window, palette.color(QPalette::ToolTipBase));
    return palette;
}

int HintStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                         QStyleHintReturn* returnData) const
{
    switch (hint) {
    case SH_ToolTip_Mask:
        // The cast yields null when returnData is missing or of another type; the base style then
        // answers.
        if (auto* mask = qstyleoption_cast<QStyleHintReturnMask*>(returnData); mask && option) {
            mask->region = QRegion(roundedPath(option->rect).toFillPolygon().toPolygon());
            return 1;
        }
        break;
    case SH_ToolTip_FallAsleepDelay:
        return HintModeMs;
    default:
        break;
    }
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void HintStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                              QPainter* painter, const QWidget* widget) const
{
    if (element != PE_PanelTipLabel) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(option->palette.color(QPalette::ToolTipText));
    painter->setBrush(option->palette.color(QPalette::ToolTipBase));
    // A one-pixel pen is centred on its path, so half a pixel of inset keeps the outline inside: a
    // width of 100 gives a path from 0.5 to 99.5 and a stroke from 0 to 100.
    painter->drawPath(roundedPath(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5)));
    painter->restore();
}

int HintStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                           const QWidget* widget) const
{
    // Room for the rounded corners around the text.
    if (metric == PM_ToolTipLabelFrameWidth)
        return 4;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

}  // namespace cvt::ui
