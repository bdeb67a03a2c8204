#pragma once
// A top-level window that draws its own frame and caption band, so the
// windows look the same on every platform: a fixed client area of the
// given size below the band (and below an optional menu bar), centred on
// the screen when first shown, not resizable. Its title, as the window
// manager sees it, is the caption painted in the band.

#include "ui/qt/widgets/captionband.h"

#include <QSize>
#include <QWidget>

class QMenuBar;
class QVBoxLayout;

namespace cvt::ui {

class StyledForm : public QWidget {
    Q_OBJECT
public:
    static constexpr int FrameWidth = 3;

    StyledForm(const CaptionStyle& caption, QSize clientSize, QWidget* parent = nullptr);

    // Children placed here use positions relative to the client area.
    QWidget* clientArea() const { return client_; }
    CaptionBand* captionBand() const { return band_; }
    // Puts the menu bar between the band and the client area.
    void setMenuBar(QMenuBar* bar);

    // The font controls use unless they set their own.
    static QFont defaultControlFont();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    CaptionBand* band_;
    QWidget* client_;
    QVBoxLayout* layout_;
    bool placed_ = false;
};

}  // namespace cvt::ui
