#pragma once
// The About box: the program's name, version and makers. It opens with an
// exploding effect, the dialog revealed from its centre outwards one step
// at a time.

#include "ui/description/layout.h"

#include <QDialog>
#include <QTimer>

namespace cvt::ui {

class AboutBox : public QDialog {
    Q_OBJECT

public:
    static constexpr int EffectSteps = layout::AboutBox.effectSteps;
    static constexpr int DefaultEffectDelayMs = layout::DialogEffectDelayMs;
    static constexpr int FrameWidth = layout::AboutBox.frameWidth;

    explicit AboutBox(QWidget* parent = nullptr);

    void setEffectDelay(int ms) { effectDelay_ = ms; }
    int effectDelay() const { return effectDelay_; }
    bool effectRunning() const { return effectTimer_.isActive(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void effectStep();

    QTimer effectTimer_;
    int effectDelay_ = DefaultEffectDelayMs;
    int step_ = 0;
};

}  // namespace cvt::ui
