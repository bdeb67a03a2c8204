/*
 * Registers itself as the program's dialogs while it lives, logs each call it overrides and
 * answers at once from preset fields, so a test sets nextFile and answer before running a command
 * and reads the lists afterwards.
 */
#pragma once
// Answers the program's dialogs in tests and records what they were asked.

#include "ui/qt/dialogs.h"

#include <QList>
#include <QStringList>

namespace cvt::test {

class FakeDialogs : public cvt::ui::Dialogs {
public:
    FakeDialogs() { cvt::ui::setDialogs(this); }
    // Clears the registration instead of restoring an earlier one, so two instances must not
    // overlap.
    ~FakeDialogs() override { cvt::ui::setDialogs(nullptr); }

    void errorBox(QWidget* owner, const QString& title, const QString& text) override
    {
        // The three error lists grow together: index i in each describes the same box until one is
        // cleared alone.
        errorTitles << title;
        errors << text;
        errorOwners << owner;
    }

    void warningBox(QWidget*, const QString&, const QString& text) override { warnings << text; }

    std::optional<QString> openFile(QWidget*, const cvt::ui::OpenFileRequest& request) override
    {
        ++openCount;
        lastRequest = request;
        // Not used up by the call; later requests get the same answer until the test changes it.
        return nextFile;
    }

    bool question(QWidget* parent, const QString& title, const QString& text) override
    {
        questionParents << parent;
        questionTitles << title;
        questions << text;
        return answer;
    }

    std::optional<QString> nextFile;  // nullopt: the user cancels
    bool answer = true;               // to every question: Yes
    QList<QWidget*> questionParents;
    QStringList questionTitles;
    QStringList questions;
    int openCount = 0;
    cvt::ui::OpenFileRequest lastRequest;
    QStringList errors;
    QStringList warnings;  // the warning boxes' texts
    QStringList errorTitles;
    QList<QWidget*> errorOwners;
};

}  // namespace cvt::test
