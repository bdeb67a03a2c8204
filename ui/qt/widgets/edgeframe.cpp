/*
 * Paints a raised Windows-style edge along the widget's whole rectangle, leaving the interior
 * unfilled, and takes its starting size from the layout description.
 */
#include "ui/qt/widgets/edgeframe.h"

#include "ui/description/layout.h"

#include <QPainter>
#include <qdrawutil.h>

namespace cvt::ui {

EdgeFrame::EdgeFrame(QWidget* parent) : QWidget(parent)
{
    resize(layout::EdgeFrameSize.width, layout::EdgeFrameSize.height);
}

void EdgeFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    qDrawWinPanel(&painter, rect(), palette(), /*sunken=*/false);
}

}  // namespace cvt::ui
