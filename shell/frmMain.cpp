/*
 * Builds the main menu window: a title, a large logo, and menus whose items open the other screens
 * by name. Most items go through openScreen. It checks that the name is registered, optionally
 * sets the global entry mode, hides this window and then either shows the target or only loads it.
 * Screens that show themselves when loaded are only loaded, and the others are shown. Exit, help
 * and about use the same shared helpers as frmDBTools.
 */
#include "shell/frmMain.h"

#include <QVBoxLayout>

#include "shell/LKP_Globals.h"
#include "shell/LanekeepLogo.h"
#include "shell/ShellForms.h"

frmMain::frmMain() : Screen(QStringLiteral("frmMain")) {
    setWindowTitle(QStringLiteral("Main Menu"));
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(24, 16, 24, 24);
    layout->setSpacing(12);
    lblTitle = ShellForms::title(central, QStringLiteral("lblTitle"), QStringLiteral("Main Menu"));
    imgLogo = new QLabel(central);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setAlignment(Qt::AlignCenter);
    imgLogo->setPixmap(lanekeepLogo(QSize(300, 200)));
    layout->addWidget(lblTitle);
    // A stretch factor of 1 gives the logo all the extra height when the window grows, while the
    // title keeps its own height.
    layout->addWidget(imgLogo, 1);
    setCentralWidget(central);

    mnuFile = ShellForms::menu(this, nullptr, QStringLiteral("&File"), QStringLiteral("mnuFile"));
    mnuHHSetup = ShellForms::item(this, mnuFile, QStringLiteral("Handheld &Setup"),
                                  QStringLiteral("mnuHHSetup"), &frmMain::mnuHHSetup_Click);
    mnuExit = ShellForms::item(this, mnuFile, QStringLiteral("E&xit"), QStringLiteral("mnuExit"),
                               &frmMain::mnuExit_Click);

    mnuMainFile =
        ShellForms::menu(this, nullptr, QStringLiteral("&Data"), QStringLiteral("mnuMainFile"));
    // Passing mnuMainFile as the parent makes Add Data a submenu of Data, and the two items after
    // it are placed inside that submenu.
    mnuAddEvent = ShellForms::menu(this, mnuMainFile, QStringLiteral("&Add Data"),
                                   QStringLiteral("mnuAddEvent"));
    mnuSyncPDA = ShellForms::item(this, mnuAddEvent, QStringLiteral("Add From &PDA"),
                                  QStringLiteral("mnuSyncPDA"), &frmMain::mnuSyncPDA_Click);
    mnuAddFromForm =
        ShellForms::item(this, mnuAddEvent, QStringLiteral("Add Fr&om Form"),
                         QStringLiteral("mnuAddFromForm"), &frmMain::mnuAddFromForm_Click);
    mnuEditData = ShellForms::item(this, mnuMainFile, QStringLiteral("&Edit Data"),
                                   QStringLiteral("mnuEditData"), &frmMain::mnuEditData_Click);
    mnuDBTools = ShellForms::item(this, mnuMainFile, QStringLiteral("Database &Tools"),
                                  QStringLiteral("mnuDBTools"), &frmMain::mnuDBTools_Click);
    mnuReports = ShellForms::item(this, mnuMainFile, QStringLiteral("&Reports"),
                                  QStringLiteral("mnuReports"), &frmMain::mnuReports_Click);

    mnuMainHelp =
        ShellForms::menu(this, nullptr, QStringLiteral("&Help"), QStringLiteral("mnuMainHelp"));
    mnuLKPHelp = ShellForms::item(this, mnuMainHelp, QStringLiteral("Lanekeep Help"),
                                  QStringLiteral("mnuLKPHelp"), &frmMain::mnuLKPHelp_Click);
    // F1 triggers help while this window is active.
    mnuLKPHelp->setShortcut(QKeySequence(Qt::Key_F1));
    mnuAbout = ShellForms::item(this, mnuMainHelp, QStringLiteral("&About"),
                                QStringLiteral("mnuAbout"), &frmMain::mnuAbout_Click);
    setMinimumSize(440, 340);
}

void frmMain::Form_Load() {
    centre();
    showActive();
}

bool frmMain::openScreen(const QString& name, bool showIt, qint16 entryMode) {
    // An unregistered name returns before anything changes: the entry mode is left alone and the
    // main menu stays visible. Every caller here ignores the result.
    if (!Screens::isRegistered(name))
        return false;
    // Zero means the mode is left as it was. For example, Add From Form passes EntryModes::Add and
    // Edit Data passes EntryModes::Edit, while Handheld Setup passes nothing and keeps whatever
    // mode was set last.
    if (entryMode != 0)
        lkp.EntryMode = entryMode;
    // Nothing in this file shows the main menu again; frmDBTools's way back goes through
    // Return_To_Main_Menu.
    hide();
    if (showIt)
        Screens::show(name);
    else
        Screens::load(name);  // the screen shows itself when it loads
    return true;
}

void frmMain::mnuHHSetup_Click() {
    openScreen(QStringLiteral("frmHHSetup"), false);
}

void frmMain::mnuExit_Click() {
    // Confirm_Exit is passed a variable starting at 0, as in frmDBTools, and its value after the
    // call is not read here.
    int answer = 0;
    Confirm_Exit(answer);
}

void frmMain::mnuSyncPDA_Click() {
    openScreen(QStringLiteral("frmSyncPDA"), false);
}

void frmMain::mnuAddFromForm_Click() {
    // The entry mode is stored before frmEvent is loaded, so it is already set whenever the new
    // screen runs.
    openScreen(QStringLiteral("frmEvent"), false, EntryModes::Add);
}

void frmMain::mnuEditData_Click() {
    openScreen(QStringLiteral("frmEventList"), true, EntryModes::Edit);
}

void frmMain::mnuDBTools_Click() {
    // frmDBTools must be shown here because its Form_Load only centres the window and never shows
    // it.
    openScreen(QStringLiteral("frmDBTools"), true);
}

void frmMain::mnuReports_Click() {
    openScreen(QStringLiteral("frmReports"), true);
}

void frmMain::mnuLKPHelp_Click() {
    Show_Help();
}

void frmMain::mnuAbout_Click() {
    Show_About();
}
