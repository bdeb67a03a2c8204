/*
 * Paints a window's title bar and handles its mouse input, with a close box and a system menu
 * where the style asks for them. Title, icon and active state are read from window() at paint time
 * and not stored here, so an event filter on that window triggers the repaint when one of them
 * changes. A mouse press opens the menu or starts moving the window.
 */
#include "ui/qt/widgets/captionband.h"

#include "common/windowtexts.h"
#include "ui/qt/widgets/accessibility.h"
#include "ui/qt/widgets/layoutqt.h"

#include <QAbstractButton>
#include <QAction>
#include <QContextMenuEvent>
#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>
#include <qdrawutil.h>

namespace cvt::ui {

namespace {

// The close box: a small raised button with a cross, drawn like the rest of
// the band so it looks the same on every platform.
class CloseBox : public QAbstractButton {
public:
    explicit CloseBox(QWidget* parent) : QAbstractButton(parent)
    {
        setObjectName("CloseBox");
        // Clicking the box must not take the keyboard from the control that has it.
        setFocusPolicy(Qt::NoFocus);
        setFixedSize(16, 14);
        setToolTip(QString());
        // It paints a cross, not a word: tell a screen reader what it does.
        setAccessibleName(QString::fromUtf8(text::SystemMenuClose));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const bool down = isDown();
        qDrawWinButton(&p, rect(), palette(), down, &palette().brush(QPalette::Button));
        QPen pen(palette().color(QPalette::ButtonText));
        pen.setWidth(2);
        p.setPen(pen);
        const int o = down ? 1 : 0;
        // At 16 by 14 the cross spans x 4 to 10 and y 3 to 9, a 7 by 7 square; while pressed it
        // shifts by one pixel right and down with the button face.
        const QRect r = rect().adjusted(4 + o, 3 + o, -5 + o, -4 + o);
        p.drawLine(r.topLeft(), r.bottomRight());
        p.drawLine(r.bottomLeft(), r.topRight());
    }
};

}  // namespace

CaptionStyle::CaptionStyle(const layout::CaptionStyle& described)
    : centred(described.centred),
      closeBox(described.closeBox),
      systemMenu(described.systemMenu),
      font(described.font)
{
    // For a system colour textColor is left alone; paintEvent uses the palette's window text
    // colour when it is not valid.
    if (described.textColour.system == layout::SystemColour::None)
        textColor = toQColor(described.textColour.rgb);
}

CaptionBand::CaptionBand(const CaptionStyle& style, QWidget* parent)
    : QWidget(parent), style_(style)
{
    setObjectName("LMDFormStyler1");
    installAccessibility();
    setFixedHeight(Height);
    // Qt no longer clears the background, so paintEvent has to cover the whole band; its gradient
    // strips do.
    setAttribute(Qt::WA_OpaquePaintEvent);

    setFont(toQFont(style_.font));

    if (style_.closeBox) {
        closeButton_ = new CloseBox(this);
        // close() sends the window a close event, which the window may still refuse.
        connect(closeButton_, &QAbstractButton::clicked, this, [this] { window()->close(); });
    }
    if (style_.systemMenu) {
        systemMenu_ = new QMenu(this);
        systemMenu_->setObjectName("SystemMenu");
        QAction* close = systemMenu_->addAction(QString::fromUtf8(text::SystemMenuClose));
        close->setObjectName("SystemMenuClose");
        close->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
        close->setShortcutVisibleInContextMenu(true);
        connect(close, &QAction::triggered, this, [this] { window()->close(); });
    }
    // The filter goes on the window the parent belongs to now; a band moved to another window
    // later would not be repainted by that one's changes.
    if (parent)
        parent->window()->installEventFilter(this);
}

QString CaptionBand::caption() const
{
    return window()->windowTitle();
}

QColor CaptionBand::gradientColor(int step, bool active)
{
    return toQColor(layout::captionGradientColour(step, active));
}

QRect CaptionBand::iconRect() const
{
    // The empty rectangle contains no point, so without a system menu mousePressEvent treats the
    // whole band as a place to drag.
    if (!style_.systemMenu)
        return {};
    return QRect(2, (height() - 16) / 2, 16, 16);
}

QRect CaptionBand::textRect() const
{
    // QRect::right() is the last pixel inside, 17 for the icon, so the text starts at 21, or at 4
    // without an icon.
    int left = style_.systemMenu ? iconRect().right() + 4 : 4;
    int right = closeButton_ ? closeButton_->x() - 2 : width() - 4;
    return QRect(left, 0, right - left, height());
}

void CaptionBand::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const bool active = window()->isActiveWindow();
    const int w = width();
    for (int i = 0; i < Steps; ++i) {
        // Each strip ends where the next begins and the last ends at w, so rounding leaves no gap.
        // With 64 steps and a width of 100, the first two strips would cover 0 to 1 and 1 to 3.
        const int x0 = w * i / Steps;
        const int x1 = w * (i + 1) / Steps;
        p.fillRect(QRect(x0, 0, x1 - x0, height()), gradientColor(i, active));
    }

    if (style_.systemMenu) {
        const QIcon icon = window()->windowIcon();
        if (!icon.isNull())
            icon.paint(&p, iconRect());
    }

    // Raised shadow: a highlight up and left, a shadow down and right, the
    // text itself on top.
    const QRect r = textRect();
    const int align = Qt::AlignVCenter | (style_.centred ? Qt::AlignHCenter : Qt::AlignLeft);
    // Two pixels are held back for the copies drawn one pixel to either side.
    const QString text = p.fontMetrics().elidedText(caption(), Qt::ElideRight, r.width() - 2);
    p.setPen(toQColor(layout::CaptionHighlight));
    p.drawText(r.translated(-1, -1), align, text);
    p.setPen(toQColor(layout::CaptionShadow));
    p.drawText(r.translated(1, 1), align, text);
    p.setPen(style_.textColor.isValid() ? style_.textColor
                                        : palette().color(QPalette::WindowText));
    p.drawText(r, align, text);
}

void CaptionBand::resizeEvent(QResizeEvent*)
{
    // No layout places the button, so it is moved on each resize: at a band width of 200 its 16
    // pixels start at 182.
    if (closeButton_)
        closeButton_->move(width() - closeButton_->width() - 2,
                           (height() - closeButton_->height()) / 2);
}

void CaptionBand::showSystemMenu(const QPoint& globalPos)
{
    // popup() returns at once and the chosen action arrives later through its triggered signal.
    if (systemMenu_)
        systemMenu_->popup(globalPos);
}

void CaptionBand::showSystemMenu()
{
    // Opens at the band's lower left corner, so the menu does not cover the caption.
    showSystemMenu(mapToGlobal(QPoint(0, height())));
}

void CaptionBand::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        showSystemMenu(event->globalPosition().toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    if (iconRect().contains(event->position().toPoint())) {
        showSystemMenu();
        return;
    }
    // Let the window manager move the window where it can; otherwise follow
    // the mouse ourselves.
    QWindow* handle = window()->windowHandle();
    if (handle && handle->startSystemMove())
        return;
    // The offset from the window's corner to the pointer stays fixed during the drag. Pressed at
    // (150, 110) with the window at (100, 100), it is (50, 10); moving the pointer to (170, 130)
    // puts the window at (120, 120).
    dragging_ = true;
    dragOffset_ = event->globalPosition().toPoint() - window()->frameGeometry().topLeft();
}

void CaptionBand::mouseMoveEvent(QMouseEvent* event)
{
    if (dragging_)
        window()->move(event->globalPosition().toPoint() - dragOffset_);
}

void CaptionBand::mouseReleaseEvent(QMouseEvent*)
{
    dragging_ = false;
}

bool CaptionBand::eventFilter(QObject* watched, QEvent* event)
{
    // Only watches: the base class's result is returned, so the window still handles these events
    // itself.
    if (watched == window()) {
        switch (event->type()) {
        case QEvent::WindowTitleChange:
        case QEvent::WindowIconChange:
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
            update();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace cvt::ui
