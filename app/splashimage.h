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
QImage decodeJpeg(const QByteArray& jpeg);

// The built-in splash picture (1024x768), decoded. Every call reads and
// decodes it anew and nothing is cached, so the caller decides how long the
// pixels live: call it once and drop the image when the splash is hidden.
QImage loadSplashPicture();

// The built-in splash picture stretched to `size` without keeping its aspect
// ratio. The full-size picture is freed before this returns, so a window that
// shows only this copy holds a quarter of the memory.
QImage loadSplashPicture(QSize size);

}  // namespace cvt
