#include "ui/qt/widgets/edgeframe.h"

#include <QPainter>
#include <qdrawutil.h>

namespace cvt::ui {

EdgeFrame::EdgeFrame(QWidget* parent) : QWidget(parent)
{
    resize(209, 41);
}

void EdgeFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    qDrawWinPanel(&painter, rect(), palette(), /*sunken=*/false);
}

}  // namespace cvt::ui
