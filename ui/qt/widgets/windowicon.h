#pragma once
// The program's icon: a jet climbing through range rings on a night sky, in
// the 16 classic colours. One drawing serves every size, the window icons
// and the installed icon files alike.

#include <QIcon>
#include <QImage>
#include <QString>

namespace cvt::ui {

// The drawing at `size` pixels square. Up to 32 pixels it is drawn without
// smoothing, each unit of its 32-unit grid a crisp pixel or block of them;
// larger sizes are smoothed.
QImage windowIconImage(int size = 32);

// The same drawing as an SVG document, for the scalable icon file.
QString windowIconSvg();

// An icon drawn afresh at whatever size and pixel ratio it is shown, so it
// stays sharp on a high-density screen.
QIcon windowIcon();

}  // namespace cvt::ui
