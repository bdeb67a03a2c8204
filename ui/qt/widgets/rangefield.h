#pragma once
// A number field with spin buttons for one detail range. It keeps what the
// user types, even out of range, until the focus leaves it; every step and
// every set value stays within the bounds. Nothing but digits and signs gets
// in, whatever the modifier keys, and pasting or dropping included.

#include "ui/description/layout.h"

#include <QLineEdit>

#include <cstdint>

class QToolButton;

namespace cvt::ui {

class RangeField : public QLineEdit {
    Q_OBJECT

public:
    static constexpr int DefaultMinimum = layout::Range.minimum;
    static constexpr int DefaultMaximum = layout::Range.maximum;
    static constexpr int DefaultLineStep = layout::Range.lineStep;
    static constexpr int DefaultPageStep = layout::Range.pageStep;
    static constexpr int RepeatIntervalMs = layout::Range.repeatIntervalMs;

    explicit RangeField(QWidget* parent = nullptr);

    // The number as typed, even outside the bounds. Empty or invalid text
    // reads as the minimum and the field is set to show it.
    int32_t value();
    // Stores the nearest bound when v lies outside them.
    void setValue(int64_t v);
    // The current value plus delta, clamped: the spin buttons, arrow keys,
    // wheel and page keys all step through here.
    void stepBy(int64_t delta);

    void setRange(int32_t minimum, int32_t maximum);
    int32_t minimum() const { return minimum_; }
    int32_t maximum() const { return maximum_; }
    void setSteps(int32_t line, int32_t page);
    int32_t lineStep() const { return lineStep_; }
    int32_t pageStep() const { return pageStep_; }

    // Whether typing c is allowed: digits, "+" and "-".
    static bool acceptsTyped(QChar c);

    QToolButton* upButton() const { return up_; }
    QToolButton* downButton() const { return down_; }

signals:
    // A typed character was refused (and the user heard a beep).
    void refused(QChar c);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeButtons();

    int32_t minimum_ = DefaultMinimum;
    int32_t maximum_ = DefaultMaximum;
    int32_t lineStep_ = DefaultLineStep;
    int32_t pageStep_ = DefaultPageStep;
    int wheelRemainder_ = 0;
    QToolButton* up_;
    QToolButton* down_;
};

}  // namespace cvt::ui
