#include "ui/qt/widgets/styledform.h"

#include "ui/qt/widgets/layoutqt.h"

#include "ui/qt/widgets/accessibility.h"

#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <qdrawutil.h>

namespace cvt::ui {

QFont StyledForm::defaultControlFont()
{
    // Where the font itself is missing, Arial's metrics (or those of its
    // metric-compatible stand-in) are closer to it than the usual fallback's,
    // which is far wider and would wrap the welcome text's rows.
    QFont::insertSubstitutions("MS Sans Serif", {"Arial", "Liberation Sans"});
    return toQFont(layout::ControlFont);
}

StyledForm::StyledForm(const CaptionStyle& caption, QSize clientSize, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    installAccessibility();
    setFont(defaultControlFont());
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);

    band_ = new CaptionBand(caption, this);
    client_ = new QWidget(this);
    client_->setObjectName("ClientArea");
    client_->setFixedSize(clientSize);

    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(FrameWidth, FrameWidth, FrameWidth, FrameWidth);
    layout_->setSpacing(0);
    layout_->addWidget(band_);
    layout_->addWidget(client_);
    // The window is exactly frame + band (+ menu bar) + client, and fixed.
    layout_->setSizeConstraint(QLayout::SetFixedSize);

    if (caption.systemMenu) {
        // Without a window manager (or with one that leaves frameless
        // windows alone) these keys still close the window and open its menu.
        auto* altF4 = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_F4), this);
        connect(altF4, &QShortcut::activated, this, &QWidget::close);
        auto* altSpace = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), this);
        connect(altSpace, &QShortcut::activated, band_,
                qOverload<>(&CaptionBand::showSystemMenu));
    }
}

void StyledForm::setMenuBar(QMenuBar* bar)
{
    bar->setNativeMenuBar(false);
    layout_->insertWidget(1, bar);
    installAccessibility();
    // F10 reaches the menu bar as well as a lone Alt does, and leaves it
    // again: the keyboard's way to the commands.
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(f10, &QShortcut::activated, bar, [bar] { toggleMenuBarKeyboard(bar); });
}

void StyledForm::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    qDrawWinPanel(&p, rect(), palette(), false);
}

void StyledForm::showEvent(QShowEvent* event)
{
    if (!placed_ && !event->spontaneous()) {
        placed_ = true;
        adjustSize();
        if (QScreen* s = screen()) {
            QRect r = rect();
            r.moveCenter(s->availableGeometry().center());
            move(r.topLeft());
        }
    }
    // A window the program shows takes the focus, as a newly shown window
    // does on the desktop this program was first made for; asked once the
    // window is on screen.
    if (!event->spontaneous())
        QTimer::singleShot(0, this, [this] {
            if (isVisible()) {
                raise();
                activateWindow();
            }
        });
    QWidget::showEvent(event);
}

}  // namespace cvt::ui
