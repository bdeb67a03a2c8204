#pragma once
// The application object: a QApplication whose event dispatch shows every
// exception that leaves an event handler in the error box, so nothing
// thrown ends the program or escapes the event loop unreported.

#include <QApplication>

namespace cvt::ui {

class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Tool-tip hints for the whole application; while off, no control shows
// its hint.
void setHintsEnabled(bool on);
bool hintsEnabled();

}  // namespace cvt::ui
