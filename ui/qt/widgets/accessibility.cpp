#include "ui/qt/widgets/accessibility.h"

#include "ui/qt/widgets/bevel.h"
#include "ui/qt/widgets/bevelgroupbox.h"
#include "ui/qt/widgets/captionband.h"
#include "ui/qt/widgets/picturebox.h"
#include "ui/qt/widgets/rangefield.h"
#include "ui/qt/widgets/styledform.h"

#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QStyle>

namespace cvt::ui {

namespace {

// A range field is announced as a spin box: its value is the number shown,
// its text can be read and edited like any line of text, and its spin
// buttons are its increase and decrease actions rather than two anonymous
// buttons of their own.
class RangeFieldAccessible : public QAccessibleWidget,
                             public QAccessibleValueInterface,
                             public QAccessibleTextInterface,
                             public QAccessibleEditableTextInterface {
public:
    explicit RangeFieldAccessible(RangeField* field) : QAccessibleWidget(field, QAccessible::SpinBox)
    {
    }

    RangeField* field() const { return static_cast<RangeField*>(widget()); }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        switch (type) {
        case QAccessible::ValueInterface: return static_cast<QAccessibleValueInterface*>(this);
        case QAccessible::TextInterface: return static_cast<QAccessibleTextInterface*>(this);
        case QAccessible::EditableTextInterface:
            return static_cast<QAccessibleEditableTextInterface*>(this);
        default: return QAccessibleWidget::interface_cast(type);
        }
    }

    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return field()->text();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = !field()->isReadOnly();
        s.readOnly = field()->isReadOnly();
        return s;
    }

    // Value. Text that is no number reads as the minimum, as a Save reads
    // it; reading must not change the field, so it does not go through
    // RangeField::value().
    QVariant currentValue() const override
    {
        bool ok = false;
        const int typed = field()->text().toInt(&ok);
        return ok ? typed : field()->minimum();
    }
    void setCurrentValue(const QVariant& value) override { field()->setValue(value.toLongLong()); }
    QVariant maximumValue() const override { return field()->maximum(); }
    QVariant minimumValue() const override { return field()->minimum(); }
    QVariant minimumStepSize() const override { return field()->lineStep(); }

    // Actions: the spin buttons, with the keys that do the same.
    QStringList actionNames() const override
    {
        return QAccessibleWidget::actionNames() << increaseAction() << decreaseAction();
    }
    void doAction(const QString& name) override
    {
        if (name == increaseAction())
            field()->stepBy(field()->lineStep());
        else if (name == decreaseAction())
            field()->stepBy(-int64_t{field()->lineStep()});
        else
            QAccessibleWidget::doAction(name);
    }
    QStringList keyBindingsForAction(const QString& name) const override
    {
        if (name == increaseAction())
            return {QKeySequence(Qt::Key_Up).toString(QKeySequence::NativeText)};
        if (name == decreaseAction())
            return {QKeySequence(Qt::Key_Down).toString(QKeySequence::NativeText)};
        return QAccessibleWidget::keyBindingsForAction(name);
    }

    // Text: one line, right-aligned.
    void selection(int index, int* start, int* end) const override
    {
        *start = *end = 0;
        if (index == 0 && field()->hasSelectedText()) {
            *start = field()->selectionStart();
            *end = *start + int(field()->selectedText().size());
        }
    }
    int selectionCount() const override { return field()->hasSelectedText() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override
    {
        if (index == 0)
            field()->deselect();
    }
    void setSelection(int index, int start, int end) override
    {
        if (index == 0)
            field()->setSelection(start, end - start);
    }
    int cursorPosition() const override { return field()->cursorPosition(); }
    void setCursorPosition(int position) override { field()->setCursorPosition(position); }
    QString text(int start, int end) const override { return field()->text().mid(start, end - start); }
    int characterCount() const override { return int(field()->text().size()); }
    QRect characterRect(int offset) const override
    {
        const QString shown = field()->text();
        if (offset < 0 || offset >= shown.size())
            return {};
        const QFontMetrics metrics(field()->font());
        const QMargins margins = field()->textMargins();
        const int frame = field()->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, field());
        // QLineEdit keeps two pixels between the frame and the text.
        const int right = field()->width() - frame - 2 - margins.right();
        const int left = right - metrics.horizontalAdvance(shown);
        const int x = left + metrics.horizontalAdvance(shown.left(offset));
        const QRect local(x, (field()->height() - metrics.height()) / 2,
                          metrics.horizontalAdvance(shown.at(offset)), metrics.height());
        return QRect(field()->mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        return field()->cursorPositionAt(field()->mapFromGlobal(point));
    }
    void scrollToSubstring(int start, int) override { field()->setCursorPosition(start); }
    QString attributes(int, int* start, int* end) const override
    {
        *start = 0;
        *end = characterCount();
        return {};
    }

    // Editing follows the typing rule: text with a character the field
    // refuses is not inserted.
    void deleteText(int start, int end) override
    {
        QString t = field()->text();
        t.remove(start, end - start);
        field()->setText(t);
    }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int start, int end, const QString& text) override
    {
        for (QChar c : text)
            if (!RangeField::acceptsTyped(c))
                return;
        QString t = field()->text();
        t.replace(start, end - start, text);
        field()->setText(t);
    }
};

// A group box is a grouping named by the caption it paints.
class GroupAccessible : public QAccessibleWidget {
public:
    explicit GroupAccessible(BevelGroupBox* box) : QAccessibleWidget(box, QAccessible::Grouping) {}

    QString text(QAccessible::Text t) const override
    {
        QString s = QAccessibleWidget::text(t);
        if (s.isEmpty() && t == QAccessible::Name)
            s = static_cast<BevelGroupBox*>(widget())->caption();
        return s;
    }
};

// The caption band is the window's title bar and reads as the caption it
// paints.
class CaptionBandAccessible : public QAccessibleWidget {
public:
    explicit CaptionBandAccessible(CaptionBand* band) : QAccessibleWidget(band, QAccessible::TitleBar)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        QString s = QAccessibleWidget::text(t);
        if (s.isEmpty() && t == QAccessible::Name)
            s = static_cast<CaptionBand*>(widget())->caption();
        return s;
    }
};

// A command of a menu bar: announced by its text, with its hint as the
// description. Qt's own menu items say nothing of the hint.
class MenuCommandAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    MenuCommandAccessible(QAction* action, QMenuBar* bar) : action_(action), bar_(bar) {}

    bool isValid() const override { return action_ && bar_; }
    QObject* object() const override { return action_; }
    QWindow* window() const override { return bar_ ? bar_->window()->windowHandle() : nullptr; }

    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(bar_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name: return QString(action_->text()).remove(QChar('&'));
        case QAccessible::Description: return action_->statusTip();
        default: return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        const QRect r = bar_->actionGeometry(action_);
        return QRect(bar_->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::MenuItem; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.invisible = !bar_->isVisible() || !action_->isVisible();
        s.disabled = !action_->isEnabled();
        s.focusable = true;
        s.focused = bar_->activeAction() == action_;
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override
    {
        if (name == pressAction() && action_->isEnabled())
            action_->trigger();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<QAction> action_;
    QPointer<QMenuBar> bar_;
};

QMenuBar* menuBarOf(QAction* action)
{
    for (QObject* owner : action->associatedObjects())
        if (auto* bar = qobject_cast<QMenuBar*>(owner))
            return bar;
    return nullptr;
}

QAccessibleInterface* describe(const QString& className, QObject* object)
{
    if (className == QLatin1String("cvt::ui::RangeField"))
        return new RangeFieldAccessible(static_cast<RangeField*>(object));
    if (className == QLatin1String("cvt::ui::BevelGroupBox"))
        return new GroupAccessible(static_cast<BevelGroupBox*>(object));
    if (className == QLatin1String("cvt::ui::CaptionBand"))
        return new CaptionBandAccessible(static_cast<CaptionBand*>(object));
    // Our windows are plain widgets that draw their own frame; a reader
    // should still meet them as windows.
    if (className == QLatin1String("cvt::ui::StyledForm"))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    if (className == QLatin1String("cvt::ui::BevelLine"))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Separator);
    if (className == QLatin1String("cvt::ui::PictureBox"))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Graphic);
    if (className == QLatin1String("QAction")) {
        auto* action = static_cast<QAction*>(object);
        if (QMenuBar* bar = menuBarOf(action); bar && !action->menu() && !action->isSeparator())
            return new MenuCommandAccessible(action, bar);
    }
    return nullptr;
}

}  // namespace

void installAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(describe);
        return true;
    }();
    (void)installed;
}

void toggleMenuBarKeyboard(QMenuBar* bar)
{
    // Qt offers no call for this; the menu bar watches its window for a
    // lone Alt press and release, so this replays one. A key event for Alt
    // itself reports the Alt modifier as toggled by it, so the press is
    // made without it to read as "Alt down".
    QKeyEvent press(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::NoModifier);
    QCoreApplication::sendEvent(bar->window(), &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier);
    QCoreApplication::sendEvent(bar, &release);
}

}  // namespace cvt::ui
