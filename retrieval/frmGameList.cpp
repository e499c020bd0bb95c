/*
 * The game list screen fills a grid from the game query that the game search leaves behind, and
 * reports on one highlighted game. Form_Load loads that search result into the record and shows
 * the count. Retrieve puts the highlighted row's session and game numbers into the shared lkp
 * state, and then Write_Report runs. Write_Report asks for a file, has the record write the report
 * and reloads the screen when the write succeeds. A failure either returns to the previous screen
 * or shows the list again.
 */
#include "retrieval/frmGameList.h"

#include <QHBoxLayout>
#include <QMenuBar>
#include <QVBoxLayout>

#include "platform/Conversions.h"
#include "platform/DataFolder.h"
#include "platform/ErrorHandling.h"
#include "platform/Hourglass.h"
#include "retrieval/SearchHandOver.h"
#include "shell/Forms.h"
#include "shell/LKP_Globals.h"

namespace {

// The grid's columns by position; the first two carry the keys of the game.
enum Column { Session, GameNum };

}  // namespace

frmGameList::frmGameList() : Screen(QStringLiteral("frmGameList")) {
    setWindowTitle(QStringLiteral("Game Listing"));
    buildControls();
    buildMenus();
}

void frmGameList::buildControls() {
    auto* central = new QWidget(this);
    setCentralWidget(central);

    lblTitle = Forms::title(central, "lblTitle", "Game List");
    Image1 = Forms::logo(central, "Image1");
    // The column order must match the Column enum. Session number is position 0 and game number is
    // position 1, and cmdGetRecord_Click reads the highlighted row by those positions.
    dgdEventList = new ListGrid(
        central, "dgdEventList",
        "This lists all of the games based on your search criteria from the previous screen - "
        "use your mouse to highlight a game then click \"Retrieve Game\"",
        {{"fldSessionNum", nullptr},
         {"fldGameNum", "Game Number"},
         {"fldLanePair", "Lane Pair"},
         {"fldLeftLane", nullptr},
         {"fldRightLane", nullptr},
         {"fldLaneCond", nullptr},
         {"fldGameScore", "Game Score"},
         {"fldComment", nullptr},
         {"fldBowlHand", nullptr},
         {"fldFrmsRecorded", nullptr}});
    // The grid shows the rows of record.adoLKPGame, so it stays empty until Form_Load has run
    // Load_Search.
    dgdEventList->setDataControl(&record.adoLKPGame);
    lblList = Forms::label(central, "lblList", "Select Game", dgdEventList);
    lblGrid = new QLabel(QStringLiteral("Game Search Results"), central);
    lblGrid->setObjectName(QStringLiteral("lblGrid"));
    lblGrid->setStyleSheet(QStringLiteral("font-weight: bold;"));

    cmdGetRecord = Forms::button(central, "cmdGetRecord", "R&etrieve Game",
                                 "Retrieve the record for the selected game");
    cmdPrevious =
        Forms::button(central, "cmdPrevious", "&Previous Screen", "Return to the previous screen");
    cmdMain = Forms::button(central, "cmdMain", "&Main Menu", "Return to the main menu");
    cmdExit = Forms::button(central, "cmdExit", "E&xit", "Exit Lanekeep");
    connect(cmdGetRecord, &QPushButton::clicked, this, &frmGameList::cmdGetRecord_Click);
    connect(cmdPrevious, &QPushButton::clicked, this, &frmGameList::cmdPrevious_Click);
    connect(cmdMain, &QPushButton::clicked, this, &frmGameList::cmdMain_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmGameList::cmdExit_Click);

    auto* head = new QHBoxLayout;
    head->addWidget(lblTitle, 1, Qt::AlignLeft | Qt::AlignVCenter);
    head->addWidget(Image1, 0, Qt::AlignRight);

    auto* left = new QVBoxLayout;
    left->addWidget(lblList);
    left->addWidget(lblGrid);
    left->addWidget(dgdEventList, 1);

    auto* commands = new QVBoxLayout;
    for (QPushButton* b : {cmdGetRecord, cmdPrevious, cmdMain, cmdExit})
        commands->addWidget(b);
    commands->addStretch();

    auto* body = new QHBoxLayout;
    body->setSpacing(16);
    body->addLayout(left, 1);
    body->addLayout(commands);

    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(14, 10, 14, 14);
    outer->addLayout(head);
    outer->addLayout(body, 1);

    // Keyboard focus starts in the grid and then moves down the command buttons in the same order
    // as the layout.
    Forms::tabOrder({dgdEventList, cmdGetRecord, cmdPrevious, cmdMain, cmdExit});
    resize(600, 400);
}

void frmGameList::buildMenus() {
    mnuFile = Forms::menu(menuBar(), "mnuFile", "&File");
    mnuExit = Forms::item(mnuFile, "mnuExit", "E&xit", this, &frmGameList::mnuExit_Click);
    mnuCommands = Forms::menu(menuBar(), "mnuCommands", "&Commands");
    mnuRetrieve = Forms::item(mnuCommands, "mnuRetrieve", "R&etrieve Game", this,
                              &frmGameList::mnuRetrieve_Click);
    mnuPrevious = Forms::item(mnuCommands, "mnuPrevious", "&Previous Screen", this,
                              &frmGameList::mnuPrevious_Click);
    mnuMain = Forms::item(mnuCommands, "mnuMain", "&Main Menu", this, &frmGameList::mnuMain_Click);
    std::tie(mnuHelp, mnuLKPHelp, mnuAbout) = Forms::helpMenu(
        this, "mnuHelp", &frmGameList::mnuLKPHelp_Click, "mnuAbout", &frmGameList::mnuAbout_Click);
}

void frmGameList::Form_Load() {
    // The save dialog is set up again on every load, so each load starts with the reports folder
    // and the default report name.
    cdlGameList.kind = FileDialogKind::Save;
    cdlGameList.title = QStringLiteral("Game Report");
    cdlGameList.filter = QStringLiteral("Text Files(*.txt)|*.txt");
    cdlGameList.initialFolder = DataFolder::reportsFolder();
    cdlGameList.fileName = QStringLiteral("Game Report.txt");

    GameCount = 0;
    // Only a NoCurrentRecord error from Load_Search repeats the loop, and only after the user
    // picks Retry. Any other outcome leaves the loop. Cancel returns to the previous screen
    // without showing the grid.
    for (;;) {
        ErrorScope err(QStringLiteral("frmGameList, Form Load"));
        bool missing = false;
        err.onError(ErrNum::NoCurrentRecord, [&](const AppError&) { missing = true; });
        err([&] {
            GameCount = Conv::toInteger(
                double(record.Load_Search(searchResult(QStringLiteral("frmSearchGames")))));
        });
        if (!missing)
            break;
        if (ErrorBox::showRetryCancel(QStringLiteral("Game List, Form Load")) != MsgAnswer::Retry) {
            Return_To_Previous_Form();
            return;
        }
    }
    // The rows are shown only after the load has succeeded, and the count message below quotes the
    // number that Load_Search returned.
    dgdEventList->showRows();
    msgBox(QStringLiteral("Based on your search criteria, %1 games(s) were found.\n"
                          "Highlight a game and click Retrieve Record to create a report.")
               .arg(GameCount),
           MsgButtons::OK, MsgIcon::None, QStringLiteral("Lanekeep - Search Results"));
    centre();
}

void frmGameList::cmdGetRecord_Click() {
    // highlightedText gives no value when no row is highlighted, so nothing is written and the lkp
    // numbers keep their earlier values.
    const std::optional<QString> session = dgdEventList->highlightedText(Session);
    if (!session) {
        msgBox(QStringLiteral("No game is highlighted, so there is nothing to retrieve.\n"
                              "Highlight a game, then click Retrieve Game."),
               MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("Nothing to Retrieve"));
        return;
    }
    // The session and game numbers are stored in lkp before Write_Report because that is where the
    // record gets the game to report.
    lkp.CurrentSessionNum = Conv::toLong(Conv::val(*session));
    lkp.CurrentGameNum =
        Conv::toInteger(Conv::val(dgdEventList->highlightedText(GameNum).value_or(QString())));
    hide();
    Write_Report();
}

void frmGameList::Write_Report() {
    std::optional<QString> file;
    // A cancelled dialog asks whether to go on. OK opens the dialog again, and Cancel returns to
    // the previous screen.
    for (;;) {
        hide();
        file = dialogs().fileDialog(cdlGameList);
        if (file)
            break;
        const int answer = msgBox(QStringLiteral("No file name was specified for the report.\n"
                                                 "Continue? (Clicking Cancel will return to the "
                                                 "event list)"),
                                  MsgButtons::OKCancel, MsgIcon::None, QStringLiteral("Report"));
        if (answer != MsgAnswer::OK) {
            Return_To_Previous_Form();
            return;
        }
    }
    // The chosen path is stored back into the request, so the next dialog offers it again.
    cdlGameList.fileName = *file;
    hide();
    GameListRecord::Report written;
    {
        // The hourglass lives only for the write. It is gone before any error box or the ready
        // message appears.
        Hourglass hourglass(this);
        written = record.Write_Report(*file);
    }
    switch (written) {
        // A missing record makes further use of the list pointless, so the error box is followed
        // by a return to the previous screen.
        case GameListRecord::Report::MissingRecord:
            ErrorBox::showReturn(QStringLiteral("Game List, Write_Report"));
            Return_To_Previous_Form();
            return;
        case GameListRecord::Report::NotOpened:
        case GameListRecord::Report::Incomplete:
            // The error boxes were the messages: the report is not ready. The list shows again
            // as it was.
            showActive();
            return;
        case GameListRecord::Report::Written:
            break;
    }
    msgBox(QStringLiteral("The game report is ready.\nLocation: %1").arg(*file), MsgButtons::OK,
           MsgIcon::None, QStringLiteral("Report Ready"));
    // Reloading builds the screen anew, which runs Form_Load and the game search result again.
    Screens::reload(screenName());
}

void frmGameList::cmdPrevious_Click() {
    if (Forms::ask(QStringLiteral("Return to previous screen?"),
                   QStringLiteral("Return - Previous Screen"), MsgIcon::None))
        Return_To_Previous_Form();
}

void frmGameList::cmdMain_Click() {
    if (Forms::ask(QStringLiteral("Return to main menu?"), QStringLiteral("Return - Main Menu"),
                   MsgIcon::None))
        Return_To_Main_Menu();
}

void frmGameList::cmdExit_Click() {
    // Confirm_Exit receives answer by reference and does the asking and exiting itself.
    int answer = 0;
    Confirm_Exit(answer);
}

void frmGameList::mnuLKPHelp_Click() {
    Show_Help(HelpTopic::Contents);
}

void frmGameList::mnuAbout_Click() {
    Forms::showAbout();
}
