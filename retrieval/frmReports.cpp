/*
 * The report menu screen builds its title, logo and menus in the constructor, and its Form_Load
 * sets report mode and the Open dialog. The Report items hide the menu, which stays loaded, and
 * show the event search, the game search or the statistics screen. Open hands the dialog set up at
 * load to openReport. Closing the window goes through Screens::unload, whose unload step returns
 * to the previous form.
 */
#include "retrieval/frmReports.h"

#include <QCloseEvent>
#include <QVBoxLayout>

#include "platform/DataFolder.h"
#include "shell/Forms.h"
#include "shell/LKP_Globals.h"
#include "shell/LanekeepLogo.h"
#include "shell/OpenReport.h"
#include "shell/ShellForms.h"

frmReports::frmReports() : Screen(QStringLiteral("frmReports")) {
    setWindowTitle(QStringLiteral("Reports"));
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(24, 16, 24, 24);
    layout->setSpacing(12);
    lblTitle = ShellForms::title(central, QStringLiteral("lblTitle"), QStringLiteral("Reports"));
    imgLnKp = new QLabel(central);
    imgLnKp->setObjectName(QStringLiteral("imgLnKp"));
    imgLnKp->setAlignment(Qt::AlignCenter);
    // The logo is drawn at 300 by 200 and centred in the stretching space below the title.
    imgLnKp->setPixmap(lanekeepLogo(QSize(300, 200)));
    layout->addWidget(lblTitle);
    layout->addWidget(imgLnKp, 1);
    setCentralWidget(central);

    mnuFile = ShellForms::menu(this, nullptr, QStringLiteral("&File"), QStringLiteral("mnuFile"));
    mnuOpen = ShellForms::item(this, mnuFile, QStringLiteral("&Open"), QStringLiteral("mnuOpen"),
                               &frmReports::mnuOpen_Click);
    mnuExit = ShellForms::item(this, mnuFile, QStringLiteral("E&xit"), QStringLiteral("mnuExit"),
                               &frmReports::mnuExit_Click);

    mnuSearchMain =
        ShellForms::menu(this, nullptr, QStringLiteral("&Report"), QStringLiteral("mnuSearchMain"));
    mnuRptEvent = ShellForms::item(this, mnuSearchMain, QStringLiteral("&Event Reports"),
                                   QStringLiteral("mnuRptEvent"), &frmReports::mnuRptEvent_Click);
    mnuRptGame = ShellForms::item(this, mnuSearchMain, QStringLiteral("&Game Reports"),
                                  QStringLiteral("mnuRptGame"), &frmReports::mnuRptGame_Click);
    mnuStats = ShellForms::item(this, mnuSearchMain, QStringLiteral("&Statistical Reports"),
                                QStringLiteral("mnuStats"), &frmReports::mnuStats_Click);
    mnuRetMain = ShellForms::item(this, mnuSearchMain, QStringLiteral("Return to &Main Menu"),
                                  QStringLiteral("mnuRetMain"), &frmReports::mnuRetMain_Click);

    mnuSearchHelp =
        ShellForms::menu(this, nullptr, QStringLiteral("&Help"), QStringLiteral("mnuSearchHelp"));
    mnuLKPHelp = ShellForms::item(this, mnuSearchHelp, QStringLiteral("Lanekeep Help"),
                                  QStringLiteral("mnuLKPHelp"), &frmReports::mnuLKPHelp_Click);
    // F1 opens the help contents from anywhere on the screen.
    mnuLKPHelp->setShortcut(QKeySequence(Qt::Key_F1));
    mnuSearchHelpAbout = ShellForms::item(this, mnuSearchHelp, QStringLiteral("&About"),
                                          QStringLiteral("mnuSearchHelpAbout"),
                                          &frmReports::mnuSearchHelpAbout_Click);
    setMinimumSize(440, 340);
}

void frmReports::Form_Load() {
    // Report mode is recorded in the shared lkp state when the menu loads.
    lkp.EntryMode = EntryModes::Reports;
    cdlReport.kind = FileDialogKind::Open;
    cdlReport.title = QStringLiteral("Open Report");
    // The Open dialog starts in the reports folder and lists only text files.
    cdlReport.initialFolder = DataFolder::reportsFolder();
    cdlReport.filter = QStringLiteral("Text Files (*.txt)|*.txt");
    centre();
}

void frmReports::Form_Unload() {
    // Return_To_Previous_Form shows the main menu when no other screen is left (the statistics
    // screen closes every other one before it opens the report menu).
    Return_To_Previous_Form();
}

void frmReports::closeEvent(QCloseEvent* event) {
    // The close is refused so that Qt does not destroy the window itself. Screens::unload then
    // unloads it, which runs Form_Unload.
    event->ignore();
    Screens::unload(screenName());
}

void frmReports::openReportScreen(const QString& name) {
    // A report screen that is not part of the program leaves the report menu as it is.
    if (!Screens::isRegistered(name))
        return;
    hide();
    Screens::show(name);
}

void frmReports::mnuOpen_Click() {
    // The module label is handed to openReport with the dialog request.
    openReport(cdlReport, QStringLiteral("Reports, mnuOpen."));
}

void frmReports::mnuRptEvent_Click() {
    openReportScreen(QStringLiteral("frmSearchEvents"));
}

void frmReports::mnuRptGame_Click() {
    openReportScreen(QStringLiteral("frmSearchGames"));
}

void frmReports::mnuStats_Click() {
    openReportScreen(QStringLiteral("frmEventStats"));
}

void frmReports::mnuRetMain_Click() {
    // The menu is unloaded before the main menu appears, so it does not stay loaded behind it.
    Screens::unload(screenName());
    Return_To_Main_Menu();
}

void frmReports::mnuExit_Click() {
    // Confirm_Exit receives answer by reference and does the asking and exiting itself.
    int answer = 0;
    Confirm_Exit(answer);
}

void frmReports::mnuLKPHelp_Click() {
    Show_Help();
}

void frmReports::mnuSearchHelpAbout_Click() {
    Forms::showAbout();
}
