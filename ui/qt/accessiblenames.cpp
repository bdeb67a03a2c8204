#include "ui/qt/accessiblenames.h"

#include "ui/description/accessible.h"
#include "ui/qt/widgets/checkgroup.h"

#include <QCheckBox>
#include <QLabel>

namespace cvt::ui {

void nameControls(QWidget& window, const layout::Window& description)
{
    for (const layout::Control& c : description.controls) {
        // Menu commands are actions, described by their hints already.
        if (c.kind == layout::Kind::MenuItem)
            continue;
        auto* widget = window.findChild<QWidget*>(QString::fromUtf8(c.name));
        if (!widget)
            continue;
        if (c.labelledBy || c.kind == layout::Kind::Memo)
            widget->setAccessibleName(
                QString::fromStdString(layout::accessibleName(description, c)));
        if (const std::string text = layout::accessibleDescription(description, c); !text.empty())
            widget->setAccessibleDescription(QString::fromStdString(text));
        // A painted label also points a reader at the control it names.
        if (c.labelledBy)
            if (auto* label = window.findChild<QLabel*>(QString::fromUtf8(c.labelledBy)))
                label->setBuddy(widget);
        // The group's hint belongs to its items too: the focus goes to them.
        if (auto* group = qobject_cast<CheckGroup*>(widget); group && c.hint)
            for (int i = 0; i < group->count(); ++i)
                group->item(i)->setAccessibleDescription(QString::fromUtf8(c.hint));
    }
}

}  // namespace cvt::ui
