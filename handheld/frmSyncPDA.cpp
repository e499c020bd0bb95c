/*
 * Builds the import screen, with a title, the logo, three buttons and three menus whose commands
 * call the matching button handlers. Add PDA Data hands the work to the SyncPDARun member, which
 * is built on this screen as its SyncScreen. Through the private overrides at the end, the screen
 * hides itself and keeps an Hourglass alive during a run, and drops it when shown again or when
 * leaving for the main menu. Form_Load turns the add button back on, since a complete run switches
 * it off.
 */
#include "handheld/frmSyncPDA.h"

#include <QGridLayout>
#include <QMenuBar>
#include <QVBoxLayout>

#include "shell/Forms.h"
#include "shell/LKP_Globals.h"
#include "shell/LanekeepLogo.h"

frmSyncPDA::frmSyncPDA() : Screen(QStringLiteral("frmSyncPDA")) {
    setWindowTitle(QStringLiteral("Synchronize PDA"));
    buildControls();
    buildMenus();
}

void frmSyncPDA::buildControls() {
    auto* central = new QWidget(this);
    setCentralWidget(central);

    lblTitle = Forms::title(central, "lblTitle", "Synchronize PDA");
    lblTitle->setAlignment(Qt::AlignCenter);
    imgLKP = new QLabel(central);
    imgLKP->setObjectName(QStringLiteral("imgLKP"));
    imgLKP->setPixmap(lanekeepLogo(QSize(210, 140)));

    cmdAddPDA = Forms::button(central, "cmdAddPDA", "Add &PDA Data",
                              "Add the events, games and frames from your handheld");
    cmdRetMain = Forms::button(central, "cmdRetMain", "Main Men&u", "Return to the main menu");
    cmdExit = Forms::button(central, "cmdExit", "&Exit", "Exit Lanekeep");
    connect(cmdAddPDA, &QPushButton::clicked, this, &frmSyncPDA::cmdAddPDA_Click);
    connect(cmdRetMain, &QPushButton::clicked, this, &frmSyncPDA::cmdRetMain_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmSyncPDA::cmdExit_Click);

    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch(1);
    // All three buttons get the same minimum size; the stretches above and below them keep the
    // column centred beside the logo.
    for (QPushButton* b : {cmdAddPDA, cmdRetMain, cmdExit}) {
        b->setMinimumSize(180, 32);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);

    auto* layout = new QGridLayout(central);
    layout->setContentsMargins(24, 16, 24, 24);
    layout->setHorizontalSpacing(24);
    layout->setVerticalSpacing(12);
    // Row 0 holds the title across both columns; row 1 holds the logo on the left and the button
    // column on the right.
    layout->addWidget(lblTitle, 0, 0, 1, 2);
    layout->addWidget(imgLKP, 1, 0, Qt::AlignCenter);
    layout->addLayout(buttons, 1, 1);
    // Tab order runs down the buttons in the order they are shown.
    Forms::tabOrder({cmdAddPDA, cmdRetMain, cmdExit});
}

void frmSyncPDA::buildMenus() {
    mnuFile = Forms::menu(menuBar(), "mnuFile", "&File");
    mnuExit = Forms::item(mnuFile, "mnuExit", "&Exit");
    mnuCommands = Forms::menu(menuBar(), "mnuCommands", "&Commands");
    mnuSyncPDA = Forms::item(mnuCommands, "mnuSyncPDA", "Add &PDA Data");
    mnuRetMain = Forms::item(mnuCommands, "mnuRetMain", "Main Men&u");
    mnuHelp = Forms::menu(menuBar(), "mnuHelp", "&Help");
    mnuLKPHelp = Forms::item(mnuHelp, "mnuLKPHelp", "&Lanekeep Help");
    mnuLKPHelp->setShortcut(QKeySequence(Qt::Key_F1));
    mnuAbout = Forms::item(mnuHelp, "mnuAbout", "&About Lanekeep");
    connect(mnuExit, &QAction::triggered, this, &frmSyncPDA::mnuExit_Click);
    connect(mnuSyncPDA, &QAction::triggered, this, &frmSyncPDA::mnuSyncPDA_Click);
    connect(mnuRetMain, &QAction::triggered, this, &frmSyncPDA::mnuRetMain_Click);
    connect(mnuLKPHelp, &QAction::triggered, this, &frmSyncPDA::mnuLKPHelp_Click);
    connect(mnuAbout, &QAction::triggered, this, &frmSyncPDA::mnuAbout_Click);
}

// Turns the add button on each time the screen loads, so a complete run's disabled state does not
// carry over to a later visit.
void frmSyncPDA::Form_Load() {
    cmdAddPDA->setEnabled(true);
    centre();
    showActive();
}

void frmSyncPDA::cmdAddPDA_Click() {
    // After a complete run the button stays off; the Commands menu can still start a run.
    if (sync.run() == SyncPDARun::Outcome::Complete)
        cmdAddPDA->setEnabled(false);
}

// Leaves only when the user confirms; otherwise the screen stays as it is.
void frmSyncPDA::cmdRetMain_Click() {
    if (Forms::ask(QStringLiteral("Return to the main menu?"),
                   QStringLiteral("Return to Main Menu")))
        Return_To_Main_Menu();
}

void frmSyncPDA::cmdExit_Click() {
    int answer = 0;
    Confirm_Exit(answer);
}

void frmSyncPDA::mnuLKPHelp_Click() {
    Show_Help();
}

void frmSyncPDA::mnuAbout_Click() {
    Forms::showAbout();
}

void frmSyncPDA::hideForRun() {
    hide();
    // On this screen, not on the window (the About box, say) that is active once it is gone.
    hourglass_ = std::make_unique<Hourglass>(this);
}

// Drops the hourglass but leaves the screen hidden; showAfterRun drops it too and then shows the
// screen.
void frmSyncPDA::restorePointer() {
    hourglass_.reset();
}

void frmSyncPDA::showAfterRun() {
    hourglass_.reset();
    showActive();
}

// Releases the hourglass, unloads this screen by its own name, and only then shows the main menu
// screen.
void frmSyncPDA::closeToMainMenu() {
    hourglass_.reset();
    Screens::unload(screenName());
    Screens::show(QString::fromLatin1(MainMenuScreen));
}
