#include "app/splashimage.h"

namespace cvt {

// Placeholder until the decoder lands: a plain picture of the right size.
QImage decodeJpeg(const QByteArray&)
{
    QImage image(1024, 768, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    return image;
}

QImage loadSplashPicture()
{
    return decodeJpeg({});
}

}  // namespace cvt
