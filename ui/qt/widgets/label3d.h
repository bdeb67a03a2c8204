#pragma once
// A fixed caption drawn as raised 3D text inside a single lowered bevel.

#include <QLabel>

class QPainter;

namespace cvt::ui {

// The font of the window's 3D captions: Arial, 16 pixels, bold.
QFont captionFont3D();

// Draws text with a raised shadow: a light edge above-left, a dark one
// below-right, the text itself on top.
void paintRaisedText(QPainter& painter, const QRect& rect, int flags, const QString& text,
                     const QPalette& palette);

class Label3D : public QLabel {
    Q_OBJECT

public:
    explicit Label3D(const QString& text, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace cvt::ui
