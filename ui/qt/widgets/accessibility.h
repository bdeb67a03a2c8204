#pragma once
// What screen readers and other assistive technology learn about our own
// controls. Qt describes its standard widgets by itself; ours paint their
// own text or stand in for a control of another kind, so they bring their
// own descriptions: the range field is a spin box with a value, the group
// boxes are groupings named by their captions, the caption band is a title
// bar, the bevel a separator, the picture a graphic, and a menu bar
// command carries its hint. (The edge frames stay plain panels with their
// hints: a border role reads as a window frame over AT-SPI.)

class QMenuBar;

namespace cvt::ui {

// Registers those descriptions with Qt. Every control that needs one calls
// it on creation; calling it again does nothing.
void installAccessibility();

// Moves the keyboard into the menu bar, as a lone Alt press does, or back
// out of it when it is already there.
void toggleMenuBarKeyboard(QMenuBar* bar);

}  // namespace cvt::ui
