#pragma once
// How hints look and behave on every window: rounded tool tips on an aqua
// background in MS Sans Serif 11 px, the info-text colour, and the next
// hint shown at once when the pointer moves on to another control.

#include "ui/description/layout.h"

#include <QProxyStyle>

namespace cvt::ui {

class HintStyle : public QProxyStyle {
    Q_OBJECT

public:
    static constexpr int CornerRadius = layout::Hints.cornerRadius;
    // While a hint may still be on screen, moving to another control shows
    // its hint at once instead of waiting the first-hint pause again.
    static constexpr int HintModeMs = 10000;

    explicit HintStyle(QStyle* base = nullptr);

    // Makes the application use this style (over whatever style it had) and
    // the hint font and colours. Safe to call more than once.
    static void install();

    static QFont hintFont();
    static QPalette hintPalette();

    int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
};

}  // namespace cvt::ui
