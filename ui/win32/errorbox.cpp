#include "ui/win32/errorbox.h"

#include "common/errors.h"
#include "common/errortexts.h"
#include "common/windowtexts.h"
#include "ui/win32/dialogs.h"
#include "ui/win32/wintext.h"

#include <windows.h>

namespace cvt::win {

void showErrorBox(const std::string& message)
{
    const std::string text = message.empty() ? std::string(cvt::text::UnexpectedError) : message;
    // The box belongs to the window in front, so it stays above it.
    HWND owner = GetActiveWindow();
    dialogs().errorBox(owner, widen(cvt::text::ApplicationTitle), withCrLf(errorBoxText(text)));
}

}  // namespace cvt::win
