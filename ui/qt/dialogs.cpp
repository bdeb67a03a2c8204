#include "ui/qt/dialogs.h"

#include <QDialog>
#include <QFileDialog>
#include <QListView>
#include <QMessageBox>
#include <QSettings>
#include <QUrl>

namespace cvt::ui {

namespace {

// The role Qt's side bar model keeps an entry's usable state in.
constexpr int SidebarEnabledRole = Qt::UserRole + 2;

// Runs a dialog to its end and hands the keyboard back to the window that
// opened it. A window manager usually does that by itself; without one (a
// bare X server) the focus would fall back to the root window, and the
// window would neither take keys nor show hints any more.
int execAndReturnFocus(QDialog& dialog)
{
    const int result = dialog.exec();
    if (QWidget* parent = dialog.parentWidget(); parent && parent->window()->isVisible())
        parent->window()->activateWindow();
    return result;
}

}  // namespace

void Dialogs::errorBox(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, parent);
    execAndReturnFocus(box);
}

void Dialogs::warningBox(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, parent);
    execAndReturnFocus(box);
}

void configureOpenDialog(QFileDialog& dialog, const OpenFileRequest& request)
{
    // Qt's dialog keeps its history, side bar and column widths in
    // QtProject.conf in the user's settings folder when it closes. This
    // program needs none of it (its places are set below, and the data file
    // it remembers is in cvtk.INI), and a player would find a file left
    // behind by a program that says it writes only its own: Qt's own
    // settings go to a folder that cannot be made, so nothing is written.
    // Nothing else in the program uses them.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QStringLiteral("/dev/null/corvtune-keeps-no-toolkit-settings"));
    // Qt's own dialog everywhere: a desktop's dialog would not show the
    // places where the game hides under Wine, and this one matches the
    // windows' classic look.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setWindowTitle(request.title);
    dialog.setNameFilter(request.filter);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setDefaultSuffix(request.defaultSuffix);
    // The game's file is often upper case; without QDir::CaseSensitive in
    // the filter the mask matches regardless of case.
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    // Qt's usual two places first. Not the dialog's own list: Qt may have
    // restored that from another program's dialog, and adding to it would
    // pile up.
    QList<QUrl> places{QUrl(QStringLiteral("file:")), QUrl::fromLocalFile(QDir::homePath())};
    for (const QString& place : request.places)
        places << QUrl::fromLocalFile(place);
    dialog.setSidebarUrls(places);
    // The side bar draws an entry greyed unless its model has marked it
    // usable, which it leaves undone for "Computer" always and for a place
    // it has not looked at yet (what it restores of its own saved state
    // from an earlier run, for one): every place here exists and can be
    // clicked, so it is shown so.
    if (auto* sidebar = dialog.findChild<QListView*>(QStringLiteral("sidebar")))
        if (QAbstractItemModel* model = sidebar->model())
            for (int row = 0; row < model->rowCount(); ++row)
                model->setData(model->index(row, 0), true, SidebarEnabledRole);
}

std::optional<QString> Dialogs::openFile(QWidget* parent, const OpenFileRequest& request)
{
    QFileDialog dialog(parent);
    configureOpenDialog(dialog, request);
    if (execAndReturnFocus(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

void Dialogs::execModal(QDialog& dialog)
{
    execAndReturnFocus(dialog);
}

bool Dialogs::question(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(QMessageBox::No);
    return execAndReturnFocus(box) == QMessageBox::Yes;
}

namespace {
Dialogs realDialogs;
Dialogs* current = &realDialogs;
}  // namespace

Dialogs& dialogs()
{
    return *current;
}

void setDialogs(Dialogs* replacement)
{
    current = replacement ? replacement : &realDialogs;
}

}  // namespace cvt::ui
