/*
 * Builds the Database Tools screen: a title across the top, the logo on the left, a column of four
 * buttons on the right, and File, Tools and Help menus. Each menu item only forwards to the
 * matching button handler or to a shared helper, so a button and its menu item always act alike.
 * Form_Load fills the Open dialog request that mnuFileOpen_Click later hands to openReport. The
 * check asks for confirmation and then runs DB_Check under an hourglass, while the statistics run
 * DB_Stats at once.
 */
#include "shell/frmDBTools.h"

#include <QDir>
#include <QGridLayout>
#include <QVBoxLayout>

#include "platform/DataFolder.h"
#include "platform/Hourglass.h"
#include "shell/LKP_Globals.h"
#include "shell/LanekeepLogo.h"
#include "shell/OpenReport.h"
#include "shell/ShellForms.h"
#include "shell/modDBUtils.h"

frmDBTools::frmDBTools() : Screen(QStringLiteral("frmDBTools")) {
    setWindowTitle(QStringLiteral("Database Tools"));
    auto* central = new QWidget(this);
    auto* layout = new QGridLayout(central);
    layout->setContentsMargins(24, 16, 24, 24);
    layout->setHorizontalSpacing(24);
    layout->setVerticalSpacing(12);

    lblTitle =
        ShellForms::title(central, QStringLiteral("lblTitle"), QStringLiteral("Database Tools"));
    imgLnKp = new QLabel(central);
    imgLnKp->setObjectName(QStringLiteral("imgLnKp"));
    imgLnKp->setPixmap(lanekeepLogo(QSize(210, 140)));

    cmdDBCheck = addButton(QStringLiteral("&Check Database"), QStringLiteral("cmdDBCheck"),
                           &frmDBTools::cmdDBCheck_Click);
    cmdDBStats = addButton(QStringLiteral("&Database Statistics"), QStringLiteral("cmdDBStats"),
                           &frmDBTools::cmdDBStats_Click);
    cmdRetMain = addButton(QStringLiteral("Return to &Main Menu"), QStringLiteral("cmdRetMain"),
                           &frmDBTools::cmdRetMain_Click);
    cmdExit =
        addButton(QStringLiteral("E&xit"), QStringLiteral("cmdExit"), &frmDBTools::cmdExit_Click);
    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(10);
    // Equal stretches above and below the buttons keep the column vertically centred when the
    // window grows.
    buttons->addStretch(1);
    for (QPushButton* b : {cmdDBCheck, cmdDBStats, cmdRetMain, cmdExit})
        buttons->addWidget(b);
    buttons->addStretch(1);

    layout->addWidget(lblTitle, 0, 0, 1, 2);
    layout->addWidget(imgLnKp, 1, 0, Qt::AlignCenter);
    layout->addLayout(buttons, 1, 1);
    setCentralWidget(central);

    mnuFile = ShellForms::menu(this, nullptr, QStringLiteral("&File"), QStringLiteral("mnuFile"));
    mnuFileOpen = ShellForms::item(this, mnuFile, QStringLiteral("&Open"),
                                   QStringLiteral("mnuFileOpen"), &frmDBTools::mnuFileOpen_Click);
    mnuFileExit = ShellForms::item(this, mnuFile, QStringLiteral("E&xit"),
                                   QStringLiteral("mnuFileExit"), &frmDBTools::mnuFileExit_Click);
    mnuDBTools =
        ShellForms::menu(this, nullptr, QStringLiteral("&Tools"), QStringLiteral("mnuDBTools"));
    mnuDBStats = ShellForms::item(this, mnuDBTools, QStringLiteral("Database &Statistics"),
                                  QStringLiteral("mnuDBStats"), &frmDBTools::mnuDBStats_Click);
    mnuDBCheck = ShellForms::item(this, mnuDBTools, QStringLiteral("&Check Database"),
                                  QStringLiteral("mnuDBCheck"), &frmDBTools::mnuDBCheck_Click);
    mnuRetMain = ShellForms::item(this, mnuDBTools, QStringLiteral("&Main Menu"),
                                  QStringLiteral("mnuRetMain"), &frmDBTools::mnuRetMain_Click);
    mnuHelp = ShellForms::menu(this, nullptr, QStringLiteral("&Help"), QStringLiteral("mnuHelp"));
    mnuLKPHelp = ShellForms::item(this, mnuHelp, QStringLiteral("Lanekeep Help"),
                                  QStringLiteral("mnuLKPHelp"), &frmDBTools::mnuLKPHelp_Click);
    // F1 triggers help while this window is active, as on the main menu.
    mnuLKPHelp->setShortcut(QKeySequence(Qt::Key_F1));
    mnuAbout = ShellForms::item(this, mnuHelp, QStringLiteral("&About"), QStringLiteral("mnuAbout"),
                                &frmDBTools::mnuAbout_Click);
}

// Names and sizes the button and connects its click to the given member handler; the caller then
// places it in the button column.
QPushButton* frmDBTools::addButton(const QString& caption, const QString& name,
                                   void (frmDBTools::*handler)()) {
    auto* button = new QPushButton(caption, centralWidget());
    button->setObjectName(name);
    button->setMinimumSize(180, 32);
    connect(button, &QPushButton::clicked, this, handler);
    return button;
}

// Fills the request that mnuFileOpen_Click passes on: an Open dialog limited to text files,
// starting in the reports folder. This window does not show itself here, unlike frmAbout and
// frmMain, which is why frmMain opens it with showIt true.
void frmDBTools::Form_Load() {
    cdlDBTools.kind = FileDialogKind::Open;
    cdlDBTools.title = QStringLiteral("Open Report");
    cdlDBTools.initialFolder = DataFolder::reportsFolder();
    cdlDBTools.filter = QStringLiteral("Text (*.txt) | *.txt");
    centre();
}

void frmDBTools::cmdDBCheck_Click() {
    // MsgDefault::First makes the first button the default for this box, while the return box
    // further down uses Second.
    const int answer = msgBox(
        QStringLiteral("This will perform a database consistency check.\n"
                       "Depending on the size of your database, this can take several "
                       "minutes.\nProceed?"),
        MsgButtons::YesNo, MsgIcon::Question, QStringLiteral("Database Check"), MsgDefault::First);
    // Any answer other than Yes leaves the database as it is.
    if (answer != MsgAnswer::Yes)
        return;
    // As a local, the hourglass spans the whole of DB_Check, which shows its own completion or
    // refusal box before returning.
    Hourglass hourglass(this);
    DB_Check();
}

void frmDBTools::cmdDBStats_Click() {
    DB_Stats();
}

void frmDBTools::cmdRetMain_Click() {
    const int answer =
        msgBox(QStringLiteral("Return to the main menu?"), MsgButtons::YesNo, MsgIcon::None,
               QStringLiteral("Return to Main Menu"), MsgDefault::Second);
    if (answer == MsgAnswer::Yes)
        Return_To_Main_Menu();
}

void frmDBTools::cmdExit_Click() {
    // Confirm_Exit is passed a variable starting at 0, and its value after the call is not read
    // here.
    int answer = 0;
    Confirm_Exit(answer);
}

void frmDBTools::mnuFileOpen_Click() {
    // The second argument names this handler in the same 'module, procedure.' form as the
    // ErrorScope labels in modDBUtils.
    openReport(cdlDBTools, QStringLiteral("DBTools, mnuFileOpen."));
}

// This handler and the Tools items below only forward to the button handlers, so a change to a
// button's behaviour reaches its menu item as well.
void frmDBTools::mnuFileExit_Click() {
    cmdExit_Click();
}

void frmDBTools::mnuDBStats_Click() {
    cmdDBStats_Click();
}

void frmDBTools::mnuDBCheck_Click() {
    cmdDBCheck_Click();
}

void frmDBTools::mnuRetMain_Click() {
    cmdRetMain_Click();
}

void frmDBTools::mnuLKPHelp_Click() {
    // Help and About go through the same shared helpers as on the main menu.
    Show_Help();
}

void frmDBTools::mnuAbout_Click() {
    Show_About();
}
