#pragma once
// The splash picture: a baseline JPEG built into the program, decoded with
// libjpeg.

#include <QByteArray>
#include <QImage>

namespace cvt {

// Decodes a JPEG; a corrupt or truncated picture raises UserError instead of
// ending the process.
QImage decodeJpeg(const QByteArray& jpeg);

// The built-in splash picture, decoded.
QImage loadSplashPicture();

}  // namespace cvt
