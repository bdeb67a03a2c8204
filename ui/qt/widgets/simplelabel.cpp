/*
 * Shows captions as plain text, markup included, fitting the width each time but never reducing
 * the height.
 */
#include "ui/qt/widgets/simplelabel.h"

namespace cvt::ui {

SimpleLabel::SimpleLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

void SimpleLabel::setCaption(const QString& caption)
{
    setText(caption);
    const QSize hint = sizeHint();
    resize(hint.width(), std::max(hint.height(), height()));
}

}  // namespace cvt::ui
