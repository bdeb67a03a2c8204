/*
 * Maps an integer's bits onto a column of check boxes and back. Programmatic changes run from the
 * stored value to the ticks, user clicks from the ticks to the stored value, so the two paths
 * never loop.
 */
#include "ui/qt/widgets/checkgroup.h"

#include <QCheckBox>

namespace cvt::ui {

namespace {
constexpr int ItemIndent = 12;
constexpr int ItemHeight = 20;
}

CheckGroup::CheckGroup(const QString& caption, const QStringList& items, QWidget* parent)
    : BevelGroupBox(caption, parent)
{
    for (int i = 0; i < items.size(); ++i) {
        auto* box = new QCheckBox(items.at(i), this);
        // clicked() comes from the user only; setValue() never raises it.
        connect(box, &QCheckBox::clicked, this, &CheckGroup::userToggled);
        items_.append(box);
    }
    // front() needs a non-empty list; a group without items keeps no focus proxy.
    if (!items_.isEmpty())
        setFocusProxy(items_.front());
    showValue();
}

void CheckGroup::resizeEvent(QResizeEvent* event)
{
    BevelGroupBox::resizeEvent(event);
    const int top = captionHeight() + 4;
    for (int i = 0; i < items_.size(); ++i)
        items_[i]->setGeometry(ItemIndent, top + i * ItemHeight, width() - ItemIndent - 4,
                               ItemHeight);
}

void CheckGroup::setValue(int32_t value)
{
    value_ = value;
    showValue();
}

void CheckGroup::showValue()
{
    for (int i = 0; i < items_.size(); ++i)
        items_[i]->setChecked(value_ >= 0 && ((value_ >> i) & 1));
}

void CheckGroup::userToggled()
{
    // Rebuilt from the boxes alone: with items 0 and 2 ticked the sum is 1 | 4 = 5, and with none
    // ticked 0, not -1.
    int32_t sum = 0;
    for (int i = 0; i < items_.size(); ++i)
        if (items_[i]->isChecked())
            sum |= int32_t{1} << i;
    if (sum == value_)
        return;
    value_ = sum;
    emit clicked();
}

}  // namespace cvt::ui
