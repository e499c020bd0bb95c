#include "shell/frmMain.h"

#include <QMenuBar>
#include <QVBoxLayout>

#include "shell/LKP_Globals.h"
#include "shell/LanekeepLogo.h"

frmMain::frmMain() : Screen(QStringLiteral("frmMain")) {
    setWindowTitle(QStringLiteral("Main Menu"));
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(24, 16, 24, 24);
    layout->setSpacing(12);
    lblTitle = new QLabel(QStringLiteral("Main Menu"), central);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setAlignment(Qt::AlignCenter);
    QFont f = lblTitle->font();
    f.setPointSize(f.pointSize() + 8);
    f.setBold(true);
    lblTitle->setFont(f);
    lblTitle->setStyleSheet(QStringLiteral("color: #1c3272;"));
    imgLogo = new QLabel(central);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setAlignment(Qt::AlignCenter);
    imgLogo->setPixmap(lanekeepLogo(QSize(300, 200)));
    layout->addWidget(lblTitle);
    layout->addWidget(imgLogo, 1);
    setCentralWidget(central);

    mnuFile = addMenu(nullptr, QStringLiteral("&File"), QStringLiteral("mnuFile"));
    mnuHHSetup = addItem(mnuFile, QStringLiteral("Handheld &Setup"), QStringLiteral("mnuHHSetup"),
                         &frmMain::mnuHHSetup_Click);
    mnuExit = addItem(mnuFile, QStringLiteral("E&xit"), QStringLiteral("mnuExit"),
                      &frmMain::mnuExit_Click);

    mnuMainFile = addMenu(nullptr, QStringLiteral("&Data"), QStringLiteral("mnuMainFile"));
    mnuAddEvent = addMenu(mnuMainFile, QStringLiteral("&Add Data"), QStringLiteral("mnuAddEvent"));
    mnuSyncPDA = addItem(mnuAddEvent, QStringLiteral("Add From &PDA"), QStringLiteral("mnuSyncPDA"),
                         &frmMain::mnuSyncPDA_Click);
    mnuAddFromForm = addItem(mnuAddEvent, QStringLiteral("Add Fr&om Form"),
                             QStringLiteral("mnuAddFromForm"), &frmMain::mnuAddFromForm_Click);
    mnuEditData = addItem(mnuMainFile, QStringLiteral("&Edit Data"), QStringLiteral("mnuEditData"),
                          &frmMain::mnuEditData_Click);
    mnuDBTools = addItem(mnuMainFile, QStringLiteral("Database &Tools"),
                         QStringLiteral("mnuDBTools"), &frmMain::mnuDBTools_Click);
    mnuReports = addItem(mnuMainFile, QStringLiteral("&Reports"), QStringLiteral("mnuReports"),
                         &frmMain::mnuReports_Click);

    mnuMainHelp = addMenu(nullptr, QStringLiteral("&Help"), QStringLiteral("mnuMainHelp"));
    mnuLKPHelp = addItem(mnuMainHelp, QStringLiteral("Lanekeep Help"), QStringLiteral("mnuLKPHelp"),
                         &frmMain::mnuLKPHelp_Click);
    mnuLKPHelp->setShortcut(QKeySequence(Qt::Key_F1));
    mnuAbout = addItem(mnuMainHelp, QStringLiteral("&About"), QStringLiteral("mnuAbout"),
                       &frmMain::mnuAbout_Click);
    setMinimumSize(440, 340);
}

QMenu* frmMain::addMenu(QMenu* parent, const QString& caption, const QString& name) {
    QMenu* menu = parent ? parent->addMenu(caption) : menuBar()->addMenu(caption);
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(name);
    return menu;
}

QAction* frmMain::addItem(QMenu* menu, const QString& caption, const QString& name,
                          void (frmMain::*handler)()) {
    QAction* item = menu->addAction(caption);
    item->setObjectName(name);
    // The shortcut works wherever the window has the focus, not only while the menu is open.
    addAction(item);
    connect(item, &QAction::triggered, this, handler);
    return item;
}

void frmMain::Form_Load() {
    centre();
    showActive();
}

bool frmMain::openScreen(const QString& name, bool showIt, qint16 entryMode) {
    if (!Screens::isRegistered(name))
        return false;
    if (entryMode != 0)
        lkp.EntryMode = entryMode;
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
    int answer = 0;
    Confirm_Exit(answer);
}

void frmMain::mnuSyncPDA_Click() {
    openScreen(QStringLiteral("frmSyncPDA"), false);
}

void frmMain::mnuAddFromForm_Click() {
    openScreen(QStringLiteral("frmEvent"), false, EntryModes::Add);
}

void frmMain::mnuEditData_Click() {
    openScreen(QStringLiteral("frmEventList"), true, EntryModes::Edit);
}

void frmMain::mnuDBTools_Click() {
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
