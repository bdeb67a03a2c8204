#pragma once
// The caption band our frameless windows paint at their top: a 128-step
// gradient with the window's own title in a raised 3D text, an optional
// window icon that opens the system menu, and an optional close box.
// Dragging the band moves the window.

#include "ui/description/layout.h"

#include <QColor>
#include <QPoint>
#include <QWidget>

class QMenu;
class QAbstractButton;

namespace cvt::ui {

struct CaptionStyle {
    QColor textColor;            // invalid: the palette's window-text colour
    bool centred = false;        // caption centred instead of after the icon
    bool closeBox = true;        // close box at the right end
    bool systemMenu = true;      // icon at the left, right-click and Alt+Space menu
    layout::Font font = layout::CaptionFont;

    CaptionStyle() = default;
    // As the window's description gives it.
    explicit CaptionStyle(const layout::CaptionStyle& described);
};

class CaptionBand : public QWidget {
    Q_OBJECT
public:
    static constexpr int Height = 20;
    static constexpr int Steps = layout::CaptionGradientSteps;  // colours in the gradient

    explicit CaptionBand(const CaptionStyle& style, QWidget* parent = nullptr);

    const CaptionStyle& style() const { return style_; }
    // The caption as painted: always the window's title.
    QString caption() const;
    // The gradient's colour for step i of Steps (left to right); active or
    // inactive window.
    static QColor gradientColor(int step, bool active);

    // Opens the system menu below the band's left end (or at `globalPos`).
    void showSystemMenu(const QPoint& globalPos);
    void showSystemMenu();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QRect iconRect() const;
    QRect textRect() const;

    CaptionStyle style_;
    QAbstractButton* closeButton_ = nullptr;
    QMenu* systemMenu_ = nullptr;
    bool dragging_ = false;
    QPoint dragOffset_;  // press position relative to the window's top left
};

}  // namespace cvt::ui
