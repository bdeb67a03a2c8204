#pragma once
// The modal dialogs the windows open, behind one seam so tests can answer
// them without a display or a person: install a Dialogs of your own with
// setDialogs() and restore with setDialogs(nullptr).

#include <QString>
#include <QStringList>

#include <optional>

class QDialog;
class QFileDialog;
class QWidget;

namespace cvt::ui {

struct OpenFileRequest {
    QString title;
    QString filter;           // "Object Data (*dat.dat)"
    QString defaultSuffix;    // without the dot
    QStringList places;       // folders offered in the side bar
};

// Sets up Qt's own file dialog for the request: its title, filter (shown as
// its name alone), default suffix and side bar places. The desktop's
// dialog would drop the places.
void configureOpenDialog(QFileDialog& dialog, const OpenFileRequest& request);

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Stop icon, one OK button.
    virtual void errorBox(QWidget* parent, const QString& title, const QString& text);
    // Warning icon, one OK button: something the user should know, and
    // nothing stopped.
    virtual void warningBox(QWidget* parent, const QString& title, const QString& text);
    // The picked file's full path, or nullopt when cancelled.
    virtual std::optional<QString> openFile(QWidget* parent, const OpenFileRequest& request);
    // Runs a modal dialog to its end.
    virtual void execModal(QDialog& dialog);
    // Question icon, Yes and No (No the default, as the question guards what
    // cannot be undone); true for Yes.
    virtual bool question(QWidget* parent, const QString& title, const QString& text);
};

Dialogs& dialogs();
void setDialogs(Dialogs* replacement);  // nullptr: the real dialogs again

}  // namespace cvt::ui
