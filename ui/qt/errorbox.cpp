#include "ui/qt/errorbox.h"

#include "common/texts.h"
#include "ui/qt/dialogs.h"

#include <QApplication>

namespace cvt::ui {

QString errorBoxText(const QString& message)
{
    if (!message.isEmpty() && message.back() > QChar('.'))
        return message + QChar('.');
    return message;
}

void showErrorBox(const QString& message)
{
    dialogs().errorBox(QApplication::activeWindow(), QString::fromUtf8(text::ApplicationTitle),
                       errorBoxText(message));
}

}  // namespace cvt::ui
