/*
 * Shows modal message, file and custom dialogs through one shared Dialogs object. Callers reach it
 * with dialogs(), and setDialogs swaps it for another.
 */
#include "ui/dialogs.h"

#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>

namespace cvt::ui {

void Dialogs::errorBox(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, parent);
    box.exec();
}

std::optional<QString> Dialogs::openFile(QWidget* parent, const OpenFileRequest& request)
{
    QFileDialog dialog(parent, request.title, QString(), request.filter);
    // AnyFile also accepts a typed name that does not exist, so callers must handle a missing
    // file.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setDefaultSuffix(request.defaultSuffix);
    // The game's file is often upper case; without QDir::CaseSensitive in
    // the filter the mask matches regardless of case.
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

void Dialogs::execModal(QDialog& dialog)
{
    dialog.exec();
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
    // Null brings back the built-in object. A replacement is not owned here and must outlive its
    // use as the current one.
    current = replacement ? replacement : &realDialogs;
}

}  // namespace cvt::ui
