#include "ui/qt/widgets/rangefield.h"

#include "ui/qt/widgets/accessibility.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>

namespace cvt::ui {

namespace {

constexpr int ButtonWidth = 15;
constexpr int FieldWidth = layout::RangeFieldSize.width;
constexpr int FieldHeight = layout::RangeFieldSize.height;

QToolButton* makeSpinButton(QWidget* parent, Qt::ArrowType arrow)
{
    auto* button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::ArrowCursor);
    button->setAutoRepeat(true);
    button->setAutoRepeatDelay(RangeField::RepeatIntervalMs);
    button->setAutoRepeatInterval(RangeField::RepeatIntervalMs);
    return button;
}

// Backspace, Ctrl+C and the like arrive as control characters and keep
// their usual meaning.
bool controlCharacter(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7F;
}

}  // namespace

RangeField::RangeField(QWidget* parent)
    : QLineEdit(parent),
      up_(makeSpinButton(this, Qt::UpArrow)),
      down_(makeSpinButton(this, Qt::DownArrow))
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setTextMargins(0, 0, ButtonWidth, 0);
    resize(FieldWidth, FieldHeight);
    setFixedHeight(FieldHeight);
    setText(QString::number(layout::Range.initial));
    // Only what may be typed gets in by any way, pasting and dropping too,
    // so no text the field would have to replace on its own ever arises.
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9+-]*")), this));

    // A spin button takes the focus into the field first, so leaving another
    // field by clicking here brings that one into range as Tab would.
    for (QToolButton* button : {up_, down_})
        connect(button, &QToolButton::pressed, this, [this] {
            if (!hasFocus())
                setFocus(Qt::MouseFocusReason);
        });
    connect(up_, &QToolButton::clicked, this, [this] { stepBy(lineStep_); });
    connect(down_, &QToolButton::clicked, this, [this] { stepBy(-int64_t{lineStep_}); });
    placeButtons();

    installAccessibility();
    // Screen readers announce a spin box's value as it changes.
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (!QAccessible::isActive())
            return;
        bool ok = false;
        const int shown = text().toInt(&ok);
        QAccessibleValueChangeEvent event(this, ok ? shown : minimum_);
        QAccessible::updateAccessibility(&event);
    });
}

bool RangeField::acceptsTyped(QChar c)
{
    return (c >= QChar('0') && c <= QChar('9')) || c == QChar('+') || c == QChar('-');
}

int32_t RangeField::value()
{
    bool ok = false;
    const int32_t typed = text().toInt(&ok);
    if (ok)
        return typed;
    setText(QString::number(minimum_));
    return minimum_;
}

void RangeField::setValue(int64_t v)
{
    const int64_t clamped = std::clamp<int64_t>(v, minimum_, maximum_);
    setText(QString::number(clamped));
}

void RangeField::stepBy(int64_t delta)
{
    setValue(int64_t{value()} + delta);
}

void RangeField::setRange(int32_t minimum, int32_t maximum)
{
    minimum_ = minimum;
    maximum_ = std::max(minimum, maximum);
    setValue(value());
}

void RangeField::setSteps(int32_t line, int32_t page)
{
    lineStep_ = line;
    pageStep_ = page;
}

void RangeField::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up: stepBy(lineStep_); return;
    case Qt::Key_Down: stepBy(-int64_t{lineStep_}); return;
    case Qt::Key_PageUp: stepBy(pageStep_); return;
    case Qt::Key_PageDown: stepBy(-int64_t{pageStep_}); return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        // The window's default and cancel handling get these.
        event->ignore();
        return;
    default: break;
    }

    // Alt or the logo key with a letter types that letter into a line edit
    // when no shortcut takes it, so only Ctrl marks a command key here.
    const QString typed = event->text();
    const Qt::KeyboardModifiers command = event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (!typed.isEmpty() && command != Qt::ControlModifier) {
        const QChar c = typed.front();
        if (!controlCharacter(c) && !acceptsTyped(c)) {
            QApplication::beep();
            emit refused(c);
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void RangeField::wheelEvent(QWheelEvent* event)
{
    // Fine-grained wheels send parts of a notch; a whole notch is one step.
    wheelRemainder_ += event->angleDelta().y();
    const int notches = wheelRemainder_ / QWheelEvent::DefaultDeltasPerStep;
    wheelRemainder_ %= QWheelEvent::DefaultDeltasPerStep;
    if (notches != 0)
        stepBy(int64_t{notches} * lineStep_);
    event->accept();
}

void RangeField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // Opening a menu, a popup or another window is not leaving the field: a
    // Save chosen from the menu reads the number exactly as typed.
    switch (event->reason()) {
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
    case Qt::MenuBarFocusReason:
        return;
    default: break;
    }
    const int32_t v = value();
    if (v < minimum_ || v > maximum_)
        setValue(v);
}

void RangeField::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    placeButtons();
}

void RangeField::placeButtons()
{
    const int inset = 2;
    const int h = (height() - 2 * inset) / 2;
    const int x = width() - inset - ButtonWidth;
    up_->setGeometry(x, inset, ButtonWidth, h);
    down_->setGeometry(x, inset + h, ButtonWidth, height() - 2 * inset - h);
}

}  // namespace cvt::ui
