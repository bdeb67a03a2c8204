#pragma once
// Gives a window's controls the names and descriptions a screen reader
// announces, as the window tables state them. Controls whose own text names
// them (buttons, labels, captions) keep what Qt reads from them, so a label
// that changes its text is announced with the new one.

#include "ui/description/layout.h"

class QWidget;

namespace cvt::ui {

void nameControls(QWidget& window, const layout::Window& description);

}  // namespace cvt::ui
