#pragma once
// A bevel drawn as a line along its top edge, raised or lowered: two
// one-pixel lines in the highlight and shadow colours.

#include <QWidget>

namespace cvt::ui {

class BevelLine : public QWidget {
    Q_OBJECT
public:
    explicit BevelLine(bool raised, QWidget* parent = nullptr);
    bool isRaised() const { return raised_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool raised_;
};

}  // namespace cvt::ui
