#include "ui/qt/errorbox.h"

#include "common/errors.h"
#include "common/texts.h"
#include "ui/qt/dialogs.h"

#include <QApplication>

namespace cvt::ui {

QString errorBoxText(const QString& message)
{
    return QString::fromStdString(cvt::errorBoxText(message.toStdString()));
}

void showErrorBox(const QString& message)
{
    dialogs().errorBox(QApplication::activeWindow(), QString::fromUtf8(text::ApplicationTitle),
                       errorBoxText(message));
}

}  // namespace cvt::ui
