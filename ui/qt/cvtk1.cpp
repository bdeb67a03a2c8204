#include "ui/qt/cvtk1.h"

#include "common/datafilepath.h"
#include "common/texts.h"
#include "objdata/datafilelocation.h"
#include "ui/qt/application.h"
#include "ui/qt/cvtk2.h"
#include "ui/qt/errorbox.h"
#include "ui/qt/termination.h"
#include "ui/qt/widgets/simplelabel.h"
#include "ui/qt/widgets/windowicon.h"

#include <QCloseEvent>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>

using cvt::ui::runHandler;

namespace {

QString welcomeText()
{
    QStringList rows;
    for (const char* row : cvt::text::WelcomeLines)
        rows << QString::fromUtf8(row);
    return rows.join('\n');
}

}  // namespace

TForm1::TForm1(cvt::IniStore store, QWidget* parent)
    : StyledForm(cvt::ui::CaptionStyle{}, QSize(409, 241), parent), cvtkini(std::move(store))
{
    setObjectName("Form1");
    setWindowTitle(QString::fromUtf8(cvt::text::WelcomeCaption));
    setWindowIcon(cvt::ui::windowIcon());
    QWidget* client = clientArea();

    // Created first, so it comes first in the tab order and has the focus
    // when the window is shown.
    Button5 = new QPushButton(QString::fromUtf8(cvt::text::ContinueButton), client);
    Button5->setObjectName("Button5");
    Button5->setGeometry(120, 208, 161, 25);
    Button5->setDefault(true);
    connect(Button5, &QPushButton::clicked, this, &TForm1::Button5Click);

    // Editable, but what the user types is neither used nor kept.
    Memo1 = new QPlainTextEdit(client);
    Memo1->setObjectName("Memo1");
    Memo1->setGeometry(8, 0, 393, 201);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setWordWrapMode(QTextOption::WordWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setTabChangesFocus(true);
    Memo1->setPlainText(welcomeText());
    Memo1->moveCursor(QTextCursor::Start);

    setTabOrder(Button5, Memo1);
    Button5->setFocus();

    OpenDialog1.title = QString::fromUtf8(cvt::text::OpenDataFileTitle);
    OpenDialog1.filter = QString::fromUtf8(cvt::text::OpenDataFileFilterName) + " (" +
                         QString::fromUtf8(cvt::text::OpenDataFileMask) + ")";
    OpenDialog1.defaultSuffix = QString::fromUtf8(cvt::text::OpenDataFileDefaultExt);
}

void TForm1::showEvent(QShowEvent* event)
{
    StyledForm::showEvent(event);
    // Shown by the program, not given back by the window system. Run once
    // the window is on screen: the handler may open a modal dialog, and a
    // nested event loop in the middle of showing a window leaves the window
    // system to map it at a default size.
    if (!event->spontaneous())
        QMetaObject::invokeMethod(this, &TForm1::FormShow, Qt::QueuedConnection);
}

// Settles the data file for the rest of the run: the remembered one when
// its directory still holds the game's file, else the user's pick. A
// cancelled pick ends the program once this handler is done.
void TForm1::FormShow()
{
    runHandler([&] {
        cvt::ui::setHintsEnabled(true);
        const auto choice = cvt::locateDataFile(cvtkini, [&]() -> std::optional<std::string> {
            const auto picked = cvt::ui::dialogs().openFile(this, OpenDialog1);
            if (!picked)
                return std::nullopt;
            return QFile::encodeName(*picked).toStdString();
        });
        if (choice.cancelled)
            cvt::ui::requestTermination();
        cvt::DataFilePath = choice.path;
        if (form2_ && !choice.path.empty())
            form2_->SL1->setCaption(QFile::decodeName(QByteArray::fromStdString(choice.path)));
    });
}

void TForm1::Button5Click()
{
    runHandler([&] {
        hide();
        if (form2_)
            form2_->show();
    });
}

// The splash is gone and the main window not yet shown: closing this window
// would leave the program running with nothing on screen, so it ends it.
void TForm1::closeEvent(QCloseEvent* event)
{
    runHandler([&] { cvt::ui::requestTermination(); });
    event->accept();
}
