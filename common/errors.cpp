/*
 * Throws file failures as FileError with their text already chosen, and completes a message for
 * the error box.
 */
#include "common/errors.h"

#include "common/errortexts.h"

namespace cvt {

void throwFileError(int code, long systemCode)
{
    throw FileError(code, text::fileErrorText(code), systemCode);
}

void throwIoError(int err)
{
    throw FileError(err, text::ioError(err), err);
}

std::string errorBoxText(const std::string& message)
{
    // The cast keeps UTF-8 bytes above 127 from comparing as negative where char is signed.
    // "Access denied" gains a full stop; a text ending in "." or ")" does not.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + '.';
    return message;
}

}  // namespace cvt
