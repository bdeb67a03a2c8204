// The one error box: its text rule, and that every exception leaving an
// event handler reaches it while the program carries on.

#include "common/errors.h"
#include "fakedialogs.h"
#include "ui/qt/application.h"
#include "ui/qt/errorbox.h"

#include <QTimer>
#include <QToolTip>
#include <QtTest>

namespace {

// An object whose event handling fails the way a handler without its own
// guard would.
class Thrower : public QObject {
public:
    bool throwStd = true;
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User) {
            if (throwStd)
                throw cvt::UserError("Disk full");
            throw 42;
        }
        return QObject::event(e);
    }
};

}  // namespace

class ErrorBoxTest : public QObject {
    Q_OBJECT

private slots:
    void textRule_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter: full stop added") << "File not found" << "File not found.";
        QTest::newRow("digit sorts after '.': added") << "I/O error 5" << "I/O error 5.";
        QTest::newRow("'/' sorts after '.': added") << "Unable to write to /x/" << "Unable to write to /x/.";
        QTest::newRow("'?' sorts after '.': added") << "Why?" << "Why?.";
        QTest::newRow("already a full stop: kept") << "Disk full." << "Disk full.";
        QTest::newRow("'!' sorts before '.': kept") << "Stop!" << "Stop!";
        QTest::newRow("')' sorts before '.': kept") << "(bad)" << "(bad)";
        QTest::newRow("',' sorts before '.': kept") << "a," << "a,";
        QTest::newRow("'-' sorts before '.': kept") << "a-" << "a-";
        QTest::newRow("trailing space: kept") << "of the game " << "of the game ";
        QTest::newRow("non-ASCII letter: added") << QString::fromUtf8("café") << QString::fromUtf8("café.");
        QTest::newRow("empty: nothing added") << "" << "";
    }

    void textRule()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        cvt::test::FakeDialogs dialogs;
        cvt::ui::runHandler(nullptr, [&] { throw cvt::UserError(message.toStdString()); });
        QCOMPARE(dialogs.errors, QStringList{shown});
        QCOMPARE(dialogs.errorTitles, QStringList{"Corvane Graphics Tweak Utility"});
    }

    // What slips past a handler's own guard is caught by the event
    // dispatch, shown, and the event loop goes on.
    void dispatchCatchesTheRest()
    {
        cvt::test::FakeDialogs dialogs;
        Thrower thrower;
        QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
        thrower.throwStd = true;
        QCoreApplication::processEvents();
        QCOMPARE(dialogs.errors, QStringList{"Disk full."});

        thrower.throwStd = false;
        QEvent user(QEvent::User);
        QCoreApplication::sendEvent(&thrower, &user);
        QCOMPARE(dialogs.errors.last(), QString("Unexpected error."));

        // A timer's slot, inside a running event loop that then ends normally.
        QTimer::singleShot(0, [] { throw cvt::UserError("File access denied"); });
        QTimer::singleShot(20, [] { QCoreApplication::exit(5); });
        QCOMPARE(QCoreApplication::exec(), 5);
        QCOMPARE(dialogs.errors.last(), QString("File access denied."));
        QCOMPARE(dialogs.errors.size(), 3);
    }

    // The box belongs to the window whose handler failed, or to the window
    // of the object the failing event was for, never to whichever window
    // happens to be active; with no window of its own, to the one shown.
    void boxBelongsToTheFailingWindow()
    {
        cvt::test::FakeDialogs dialogs;
        QWidget failing, active;
        auto* control = new QWidget(&failing);
        failing.show();
        active.show();
        QApplication::setActiveWindow(&active);

        cvt::ui::runHandler(control, [] { throw cvt::UserError("Disk full"); });
        Thrower inside;
        inside.setParent(control);
        QEvent user(QEvent::User);
        QCoreApplication::sendEvent(&inside, &user);
        QCOMPARE(dialogs.errorOwners, (QList<QWidget*>{&failing, &failing}));

        active.hide();
        Thrower alone;
        QCoreApplication::sendEvent(&alone, &user);
        QCOMPARE(dialogs.errorOwners.last(), &failing);
        inside.setParent(nullptr);
    }

    void hintsCanBeSwitchedOff()
    {
        QWidget w;
        w.setToolTip("hint");
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QHelpEvent help(QEvent::ToolTip, QPoint(1, 1), w.mapToGlobal(QPoint(1, 1)));

        cvt::ui::setHintsEnabled(false);
        QCoreApplication::sendEvent(&w, &help);
        QVERIFY(!QToolTip::isVisible());

        cvt::ui::setHintsEnabled(true);
        QCoreApplication::sendEvent(&w, &help);
        QVERIFY(QToolTip::isVisible());
        QToolTip::hideText();
    }
};

// The program's own application object, with its event dispatch.
int main(int argc, char** argv)
{
    cvt::ui::Application app(argc, argv);
    ErrorBoxTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_errorbox.moc"
