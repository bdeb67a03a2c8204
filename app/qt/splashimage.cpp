#include "app/qt/splashimage.h"

#include <csetjmp>
#include <cstdio>  // jpeglib.h uses FILE without including it

#include <jerror.h>
#include <jpeglib.h>

#include <QResource>
#include <QtMath>

#include "common/errors.h"
#include "common/errortexts.h"

namespace cvt {
namespace {

constexpr const char* kSplashResource = ":/cvtk3a/splash.jpg";

// libjpeg's default error handling prints to stderr and calls exit(). Ours
// formats the message and longjmps back into decodeInto, the standard libjpeg
// way out: libjpeg is C, so a C++ exception must not unwind through it.
struct ErrorManager {
    jpeg_error_mgr base;  // first member, so libjpeg's pointer converts back
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

extern "C" void failDecode(j_common_ptr cinfo)
{
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Level -1 is a warning: corrupt or missing entropy data, which libjpeg would
// paper over. Trace messages (levels >= 0) are dropped.
extern "C" void onMessage(j_common_ptr cinfo, int level)
{
    if (level < 0)
        failDecode(cinfo);
}

extern "C" void dropOutput(j_common_ptr) {}

// All libjpeg calls live here, and nothing in this frame or below it has a
// destructor, so the longjmp from failDecode skips none. `image` belongs to
// the caller and is only assigned to. Returns false with err.message set.
bool decodeInto(const unsigned char* data, unsigned long size, int minWidth, int minHeight,
                QImage& image, ErrorManager& err)
{
    jpeg_decompress_struct cinfo{};  // zeroed, so destroy is safe at any point
    cinfo.err = jpeg_std_error(&err.base);
    err.base.error_exit = failDecode;
    err.base.emit_message = onMessage;
    err.base.output_message = dropOutput;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }

    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, size);
    jpeg_read_header(&cinfo, TRUE);
    if (minWidth > 0 && minHeight > 0) {
        // libjpeg-turbo scales by n/8 inside the inverse DCT; an older libjpeg
        // rounds to the steps it has, which still keeps the minimum.
        for (unsigned n = 1; n <= 8; ++n) {
            cinfo.scale_num = n;
            cinfo.scale_denom = 8;
            jpeg_calc_output_dimensions(&cinfo);
            if (cinfo.output_width >= static_cast<unsigned>(minWidth)
                && cinfo.output_height >= static_cast<unsigned>(minHeight))
                break;
        }
    }
    // Straight into QImage's RGB32 layout (0xffRRGGBB in native order), so
    // painting and scaling need no conversion copy.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    cinfo.out_color_space = JCS_EXT_BGRA;
#else
    cinfo.out_color_space = JCS_EXT_ARGB;
#endif
    jpeg_start_decompress(&cinfo);

    image = QImage(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height),
                   QImage::Format_RGB32);
    if (image.isNull())
        ERREXIT1(&cinfo, JERR_OUT_OF_MEMORY, 0);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = image.scanLine(static_cast<int>(cinfo.output_scanline));
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

}  // namespace

QImage decodeJpeg(const QByteArray& jpeg, QSize atLeast)
{
    ErrorManager err{};
    QImage image;
    if (!decodeInto(reinterpret_cast<const unsigned char*>(jpeg.constData()),
                    static_cast<unsigned long>(jpeg.size()), atLeast.width(), atLeast.height(),
                    image, err))
        throw UserError(text::splashPictureUnreadable(err.message));
    return image;
}

namespace {

// Stored uncompressed, so this wraps the program's own bytes without a copy.
QByteArray splashJpeg()
{
    const QResource resource(kSplashResource);
    return resource.uncompressedData();
}

}  // namespace

QImage loadSplashPicture()
{
    return decodeJpeg(splashJpeg());
}

QImage loadSplashPicture(QSize size, qreal devicePixelRatio)
{
    const QSize pixels(qCeil(size.width() * devicePixelRatio),
                       qCeil(size.height() * devicePixelRatio));
    QImage picture = decodeJpeg(splashJpeg(), pixels)
                         .scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    picture.setDevicePixelRatio(devicePixelRatio);
    return picture;
}

}  // namespace cvt
