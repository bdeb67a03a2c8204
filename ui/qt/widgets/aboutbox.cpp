#include "ui/qt/widgets/aboutbox.h"

#include "common/windowtexts.h"
#include "corvversion.h"
#include "ui/qt/widgets/captionband.h"
#include "ui/qt/widgets/layoutqt.h"
#include "ui/qt/widgets/styledform.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <qdrawutil.h>
#include <QPushButton>
#include <QVBoxLayout>

namespace cvt::ui {

namespace {

QLabel* textLine(const char* text, QWidget* parent)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

// Like the program's other windows, the box draws its own frame and
// caption band, so it looks the same with any window manager or none.
AboutBox::AboutBox(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(qtext(layout::AboutBox.name));
    setWindowTitle(qtext(layout::AboutBox.caption));
    setModal(true);
    setFont(StyledForm::defaultControlFont());

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(FrameWidth, FrameWidth, FrameWidth, 12);
    outer->setSizeConstraint(QLayout::SetFixedSize);
    // A caption and nothing else: the box closes with its OK button alone.
    CaptionStyle captionStyle;
    captionStyle.systemMenu = false;
    captionStyle.closeBox = false;
    outer->addWidget(new CaptionBand(captionStyle, this));

    auto* body = new QVBoxLayout;
    body->setContentsMargins(16, 10, 16, 0);
    body->setSpacing(6);
    outer->addLayout(body);

    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(12);
    const QIcon icon = QApplication::windowIcon();
    if (!icon.isNull()) {
        auto* iconLabel = new QLabel(this);
        iconLabel->setPixmap(icon.pixmap(32, 32));
        nameRow->addWidget(iconLabel, 0, Qt::AlignTop);
    }
    QLabel* name = textLine(text::AboutProductName, this);
    name->setObjectName(QStringLiteral("productName"));
    name->setFont(toQFont(layout::AboutNameFont));
    nameRow->addWidget(name, 1);
    body->addLayout(nameRow);

    body->addWidget(textLine(text::aboutVersionLine(CORV_VERSION).c_str(), this));
    body->addWidget(textLine(text::AboutDescription, this));

    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    body->addWidget(rule);

    body->addWidget(textLine(text::AboutMakers, this));
    QLabel* hint = textLine(text::AboutWebHint, this);
    QFont hintFont = hint->font();
    hintFont.setItalic(true);
    hint->setFont(hintFont);
    body->addWidget(hint);

    auto* ok = new QPushButton(QString::fromUtf8(text::AboutOk), this);
    ok->setDefault(true);
    ok->setMinimumWidth(75);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    body->addSpacing(6);
    body->addWidget(ok, 0, Qt::AlignHCenter);

    // A coarse timer may fire a twentieth early; the steps are timed.
    effectTimer_.setTimerType(Qt::PreciseTimer);
    effectTimer_.setSingleShot(false);
    connect(&effectTimer_, &QTimer::timeout, this, &AboutBox::effectStep);
}

void AboutBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    qDrawWinPanel(&painter, rect(), palette(), /*sunken=*/false);
}

void AboutBox::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    step_ = 0;
    effectStep();
    if (step_ < EffectSteps)
        effectTimer_.start(effectDelay_);
}

void AboutBox::effectStep()
{
    ++step_;
    if (step_ >= EffectSteps) {
        effectTimer_.stop();
        clearMask();
    } else {
        const int w = width() * step_ / EffectSteps;
        const int h = height() * step_ / EffectSteps;
        setMask(QRegion((width() - w) / 2, (height() - h) / 2, std::max(w, 1), std::max(h, 1)));
    }
    // Painted now, each step, the caption band and every control included:
    // what lies outside a mask is not painted, and a mask that grows paints
    // nothing by itself, so the steps (and the caption turning active once
    // the box has the keyboard) would otherwise show only at the end, or
    // never.
    for (QWidget* child : findChildren<QWidget*>())
        child->update();
    repaint();
}

}  // namespace cvt::ui
