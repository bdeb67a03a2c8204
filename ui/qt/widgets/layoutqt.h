#pragma once
// The shared description of the windows in Qt's terms.

#include "ui/description/layout.h"

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

#include <span>

class QPlainTextEdit;
class QWidget;

namespace cvt::ui {

QString qtext(const char* text);
// Rows joined with line breaks.
QString joinedLines(std::span<const char* const> lines);
QRect toQRect(const layout::Rect& r);
QSize toQSize(const layout::Size& s);
QColor toQColor(const layout::Rgb& rgb);
QFont toQFont(const layout::Font& font);

// Object name, geometry and hint of a control as described.
void applyDescription(QWidget& widget, const layout::Control& control);
// A memo's rows, wrapping, scroll bars and whether it may be edited; Tab
// moves on to the next control.
void configureMemo(QPlainTextEdit& memo, const layout::Control& control);

}  // namespace cvt::ui
