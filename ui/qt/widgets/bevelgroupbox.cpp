#include "ui/qt/widgets/bevelgroupbox.h"

#include "ui/qt/widgets/accessibility.h"
#include "ui/qt/widgets/label3d.h"

#include <QFontMetrics>
#include <QPainter>
#include <qdrawutil.h>

namespace cvt::ui {

namespace {
constexpr int CaptionIndent = 8;
constexpr int CaptionPadding = 2;
}

BevelGroupBox::BevelGroupBox(const QString& caption, QWidget* parent)
    : QWidget(parent), caption_(caption)
{
    installAccessibility();
}

int BevelGroupBox::captionHeight()
{
    return QFontMetrics(captionFont3D()).height();
}

void BevelGroupBox::setCaption(const QString& caption)
{
    caption_ = caption;
    update();
}

void BevelGroupBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Only the caption uses the 3D font; the children keep the window's.
    const QFont captionFont = captionFont3D();
    const QFontMetrics metrics(captionFont);
    // The bevel runs through the middle of the caption's line.
    const int top = metrics.height() / 2;
    QRect bevel = rect().adjusted(0, top, 0, 0);
    // An inset bevel: a sunken line with a raised one inside it.
    qDrawShadeRect(&painter, bevel, palette(), /*sunken=*/true, /*lineWidth=*/1);

    if (caption_.isEmpty())
        return;
    const int textWidth = metrics.horizontalAdvance(caption_) + 2;
    QRect captionRect(CaptionIndent, 0, textWidth + 2 * CaptionPadding, metrics.height());
    painter.fillRect(captionRect, palette().color(backgroundRole()));
    painter.setFont(captionFont);
    paintRaisedText(painter, captionRect.adjusted(CaptionPadding, 0, 0, 0),
                    Qt::AlignLeft | Qt::AlignVCenter, caption_, palette());
}

}  // namespace cvt::ui
