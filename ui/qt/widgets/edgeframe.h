#pragma once
// A raised two-pixel edge drawn around a row of controls. It only paints;
// the controls it frames are its siblings, laid over it.

#include <QWidget>

namespace cvt::ui {

class EdgeFrame : public QWidget {
    Q_OBJECT

public:
    explicit EdgeFrame(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace cvt::ui
