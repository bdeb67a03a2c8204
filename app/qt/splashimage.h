#pragma once
// The splash picture: a baseline JPEG built into the program, decoded with
// libjpeg.

#include <QByteArray>
#include <QImage>
#include <QSize>

namespace cvt {

// Decodes a JPEG into an RGB32 image; a corrupt or truncated picture raises
// UserError instead of ending the process. Warnings about damaged data count
// as failures too, since libjpeg would otherwise fill the gap with grey.
// With `atLeast` given, libjpeg scales down while decoding, by the largest
// step of eighths that keeps the picture at least that size: fewer pixels to
// decode, hold and scale further.
QImage decodeJpeg(const QByteArray& jpeg, QSize atLeast = QSize());

// The built-in splash picture (1024x768), decoded. Every call reads and
// decodes it anew and nothing is cached, so the caller decides how long the
// pixels live: call it once and drop the image when the splash is hidden.
QImage loadSplashPicture();

// The built-in splash picture stretched to `size` without keeping its aspect
// ratio, for a window that shows it at that size on a screen of that device
// pixel ratio: it has size x ratio pixels (so it is sharp at 150 % and
// 200 %), is decoded at a reduced scale where that is enough, and the
// full-size picture never exists unless it is needed.
QImage loadSplashPicture(QSize size, qreal devicePixelRatio = 1.0);

}  // namespace cvt
