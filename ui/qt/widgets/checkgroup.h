#pragma once
// A group of check boxes that share one integer value: item i is ticked
// when the value is not negative and its bit i is set. Setting the value
// only updates the ticks; a user's tick or clear recomputes the value and
// announces it with clicked() when it changed.

#include "ui/qt/widgets/bevelgroupbox.h"

#include <QList>

#include <cstdint>

class QCheckBox;

namespace cvt::ui {

class CheckGroup : public BevelGroupBox {
    Q_OBJECT

public:
    CheckGroup(const QString& caption, const QStringList& items, QWidget* parent = nullptr);

    int32_t value() const { return value_; }
    void setValue(int32_t value);

    int count() const { return int(items_.size()); }
    QCheckBox* item(int i) const { return items_.at(i); }

signals:
    void clicked();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showValue();
    void userToggled();

    QList<QCheckBox*> items_;
    int32_t value_ = -1;  // nothing ticked until someone sets a value
};

}  // namespace cvt::ui
