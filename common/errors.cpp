#include "common/errors.h"

#include "common/texts.h"

namespace cvt {

void throwFileError(int code)
{
    throw FileError(code, text::fileErrorText(code));
}

void throwIoError(int err)
{
    throw FileError(err, text::ioError(err));
}

std::string errorBoxText(const std::string& message)
{
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + '.';
    return message;
}

}  // namespace cvt
