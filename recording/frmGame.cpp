/*
 * Runs the Game Information screen: it builds the widgets and menus, shows the event's name and
 * date, and lets the user step through, add, reset and store the event's games before opening the
 * frame screen. Form_Load reads the event and its games through `record`, then starts a new game
 * when none is recorded, or shows the first one. Each navigation and leave command first stores
 * the current game through Update_Game, which checks the starting lane and the score before
 * writing. State is shared through `lkp` (alternating lanes, entry mode, game counts) and `record`
 * (score type, score, lanes). selectAltLanes and selectScoreType keep the option buttons and those
 * fields in step.
 */
#include "recording/frmGame.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QVBoxLayout>

#include "platform/Dialogs.h"
#include "platform/ErrorHandling.h"
#include "shell/Forms.h"
#include "shell/LKP_Globals.h"

// The screen name "frmGame" is what the frame screen passes to Screens::find when it hands back a
// corrected score.
frmGame::frmGame() : Screen(QStringLiteral("frmGame")) {
    setWindowTitle(QStringLiteral("Game Information"));
    buildControls();
    buildMenus();
}

void frmGame::buildControls() {
    // Every widget is parented to `central`, so Qt deletes them with the window.
    auto* central = new QWidget(this);
    setCentralWidget(central);

    lblTitle = Forms::title(central, "lblTitle", "Game Information");
    imgLnKp = Forms::logo(central, "imgLnKp");

    // Event name, date and game number are read-only; they are filled from the record.
    txtEventName = Forms::readOnlyBox(central, "txtEventName");
    txtEventName->setMaxLength(50);
    lblEvent = Forms::label(central, "lblEvent", "Event Name", txtEventName);
    txtDateBowled = Forms::readOnlyBox(central, "txtDateBowled");
    txtDateBowled->setMaxLength(50);
    txtDateBowled->setAlignment(Qt::AlignCenter);
    lblEventDate = Forms::label(central, "lblEventDate", "Event Date", txtDateBowled);
    txtGameNum = Forms::readOnlyBox(central, "txtGameNum");
    txtGameNum->setAlignment(Qt::AlignCenter);
    lblGameLabel = Forms::label(central, "lblGameLabel", "Game", txtGameNum);

    txtStartLane = Forms::box(central, "txtStartLane");
    txtStartLane->setAlignment(Qt::AlignCenter);
    lblLanePair = Forms::label(central, "lblLanePair", "Starting &Lane", txtStartLane);
    // The frame screen finds this box by its object name "txtGameScore", so renaming it breaks the
    // score hand-back.
    txtGameScore = Forms::box(central, "txtGameScore", "Enter the score you got for the game");
    txtGameScore->setAlignment(Qt::AlignCenter);
    lblGameScore = Forms::label(central, "lblGameScore", "Game Sc&ore", txtGameScore);
    txtLaneCond = Forms::memo(central, "txtLaneCond",
                              "Enter the lane condition - use whatever format you like");
    lblLaneCond = Forms::label(central, "lblLaneCond", "&Lane Condition", txtLaneCond);
    txtComment =
        Forms::memo(central, "txtComment", "If desired, enter any comments about the game");
    lblComment = Forms::label(central, "lblComment", "&Comment", txtComment);

    Frame1 = new QGroupBox(QStringLiteral("Alternate Lanes?"), central);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    // Both options share one name; the captured index tells them apart, with 0 meaning Yes
    // (alternate lanes) and 1 meaning No.
    optAltLanes = {Forms::option(Frame1, "optAltLanes", "Yes"),
                   Forms::option(Frame1, "optAltLanes", "No")};
    for (int i = 0; i < int(optAltLanes.size()); ++i)
        optAltLanes[i]->setProperty("index", i);
    auto* altLayout = new QVBoxLayout(Frame1);
    for (int i = 0; i < int(optAltLanes.size()); ++i) {
        altLayout->addWidget(optAltLanes[i]);
        connect(optAltLanes[i], &QRadioButton::clicked, this, [this, i] { optAltLanes_Click(i); });
    }
    altLayout->addStretch();

    fraScoreType = new QGroupBox(QStringLiteral("Scoring Method"), central);
    fraScoreType->setObjectName(QStringLiteral("fraScoreType"));
    fraScoreType->setToolTip(QStringLiteral("Select the scoring type for this game."));
    // The order Pinfall, Line Score, Game Score matches the codes "P", "L", "N" used by
    // optScType_Click and selectScoreType. Reordering these options would store the wrong type.
    optScType = {
        Forms::option(fraScoreType, "optScType", "Pinfall",
                      "Select \"Pinfall\" if you record your full pinfall, e.g. 2-4-5, etc."),
        Forms::option(fraScoreType, "optScType", "Line Score",
                      "Select \"Line Score\" if you are simply recording from your scoresheet, "
                      "e.g. 9/,X,80 etc."),
        Forms::option(fraScoreType, "optScType", "Game Score (No frames recorded)",
                      "Select \"Game Score\" if you are only recording your game scores without "
                      "recording frames.")};
    for (int i = 0; i < int(optScType.size()); ++i)
        optScType[i]->setProperty("index", i);
    auto* typeLayout = new QVBoxLayout(fraScoreType);
    for (int i = 0; i < int(optScType.size()); ++i) {
        typeLayout->addWidget(optScType[i]);
        connect(optScType[i], &QRadioButton::clicked, this, [this, i] { optScType_Click(i); });
    }

    cmdNextGame =
        Forms::button(central, "cmdNextGame", "N&ext Game", "Toggle to the next game of the event");
    cmdPrevGame = Forms::button(central, "cmdPrevGame", "P&revious Game",
                                "Toggle to the previous game of the event");
    cmdUpdFrame = Forms::button(central, "cmdUpdFrame", "U&pdate Frames",
                                "Update the current frames of the game");
    cmdReset = Forms::button(central, "cmdReset", "Reset &Form",
                             "Reset all the controls in the form - this does not save the record");
    cmdPrevious =
        Forms::button(central, "cmdPrevious", "Previous &Screen", "Return to the previous screen");
    cmdMain = Forms::button(central, "cmdMain", "Return to &Main", "Return to the main menu");
    cmdExit = Forms::button(central, "cmdExit", "E&xit", "Exit Lanekeep");
    connect(cmdNextGame, &QPushButton::clicked, this, &frmGame::cmdNextGame_Click);
    connect(cmdPrevGame, &QPushButton::clicked, this, &frmGame::cmdPrevGame_Click);
    connect(cmdUpdFrame, &QPushButton::clicked, this, &frmGame::cmdUpdFrame_Click);
    connect(cmdReset, &QPushButton::clicked, this, &frmGame::cmdReset_Click);
    connect(cmdPrevious, &QPushButton::clicked, this, &frmGame::cmdPrevious_Click);
    connect(cmdMain, &QPushButton::clicked, this, &frmGame::cmdMain_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmGame::cmdExit_Click);

    // The event and the game on top, the game's own boxes below, the commands on the right.
    auto* head = new QHBoxLayout;
    head->addWidget(lblTitle, 1, Qt::AlignLeft | Qt::AlignVCenter);
    head->addWidget(imgLnKp, 0, Qt::AlignRight);

    // The grid has four columns; labels sit in columns 0 and 2, and the stretching columns 1 and 3
    // hold the boxes.
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);
    grid->addWidget(lblEvent, 0, 0);
    grid->addWidget(txtEventName, 0, 1, 1, 3);
    grid->addWidget(lblEventDate, 1, 0);
    grid->addWidget(txtDateBowled, 1, 1);
    grid->addWidget(lblGameLabel, 1, 2, Qt::AlignRight);
    grid->addWidget(txtGameNum, 1, 3);
    grid->addWidget(lblLanePair, 2, 0);
    grid->addWidget(txtStartLane, 2, 1);
    grid->addWidget(lblGameScore, 2, 2, Qt::AlignRight);
    grid->addWidget(txtGameScore, 2, 3);
    grid->addWidget(lblLaneCond, 3, 0, Qt::AlignTop);
    grid->addWidget(txtLaneCond, 3, 1, 1, 3);
    grid->addWidget(lblComment, 4, 0, Qt::AlignTop);
    grid->addWidget(txtComment, 4, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    for (TextBox* b : {txtDateBowled, txtGameNum, txtStartLane, txtGameScore})
        b->setMinimumWidth(110);

    auto* options = new QHBoxLayout;
    options->addWidget(Frame1);
    options->addWidget(fraScoreType, 1);

    auto* left = new QVBoxLayout;
    left->addLayout(head);
    left->addLayout(grid);
    left->addLayout(options);

    auto* commands = new QVBoxLayout;
    // The spacing starts the command column below the logo's height.
    commands->addSpacing(imgLnKp->sizeHint().height() + 6);
    for (QPushButton* b :
         {cmdNextGame, cmdPrevGame, cmdUpdFrame, cmdReset, cmdPrevious, cmdMain, cmdExit})
        commands->addWidget(b);
    commands->addStretch();

    auto* outer = new QHBoxLayout(central);
    outer->setContentsMargins(14, 10, 14, 14);
    outer->setSpacing(16);
    outer->addLayout(left, 1);
    outer->addLayout(commands);

    // The two alternate-lane options come last in the tab order, after the commands.
    Forms::tabOrder({txtStartLane, txtGameScore, txtLaneCond, txtComment, optScType[0],
                     optScType[1], optScType[2], cmdNextGame, cmdPrevGame, cmdUpdFrame, cmdReset,
                     cmdPrevious, cmdMain, cmdExit, optAltLanes[0], optAltLanes[1]});
    resize(640, 460);
}

void frmGame::buildMenus() {
    mnuFile = Forms::menu(menuBar(), "mnuFile", "&File");
    mnuExit = Forms::item(mnuFile, "mnuExit", "E&xit", this, &frmGame::mnuExit_Click);
    mnuCommands = Forms::menu(menuBar(), "mnuCommands", "&Commands");
    mnuNextGame =
        Forms::item(mnuCommands, "mnuNextGame", "N&ext Game", this, &frmGame::mnuNextGame_Click);
    mnuPrevGame = Forms::item(mnuCommands, "mnuPrevGame", "P&revious Game", this,
                              &frmGame::mnuPrevGame_Click);
    mnuUpdFrame = Forms::item(mnuCommands, "mnuUpdFrame", "U&pdate Frames", this,
                              &frmGame::mnuUpdFrame_Click);
    mnuReset = Forms::item(mnuCommands, "mnuReset", "Reset &Form", this, &frmGame::mnuReset_Click);
    mnuPrevious = Forms::item(mnuCommands, "mnuPrevious", "&Previous Screen", this,
                              &frmGame::mnuPrevious_Click);
    mnuMain = Forms::item(mnuCommands, "mnuMain", "Return to &Main", this, &frmGame::mnuMain_Click);
    // The help menu's three actions come back as a tuple; both help entries and About are wired to
    // this screen.
    std::tie(mnuGameHelp, mnuLKPHelp, mnuAbout) = Forms::helpMenu(
        this, "mnuGameHelp", &frmGame::mnuLKPHelp_Click, "mnuAbout", &frmGame::mnuAbout_Click);
}

void frmGame::Form_Load() {
    ErrorScope err(QStringLiteral("Game Information, Form Load."));
    // The flag is cleared first so that a close during this load, set by Form_Unload, can be seen
    // at the end.
    unloading_ = false;
    setPrevGameEnabled(true);
    Clear_Form();
    err.retry([&] {
        const auto [name, date] = record.Read_Event();
        txtEventName->setText(name);
        txtDateBowled->setText(date);
    });
    err.retry([&] { record.Read_Games(); });
    // With no games recorded, the game number, score and lanes are zeroed and the screen switches
    // to Add mode for a new game.
    if (lkp.GamesRecorded == 0) {
        lkp.CurrentGameNum = 0;
        record.GameScore = 0;
        record.StartLane = 0;
        record.LeftLane = 0;
        record.RightLane = 0;
        lkp.EntryMode = EntryModes::Add;
        Add_Game();
    } else {
        // Otherwise the first stored game is made current and shown.
        err.retry([&] { record.adoLKPGame.recordset().moveFirst(); });
        Load_Game();
    }
    // Declining to edit the games of a complete event has already closed the screen.
    if (unloading_)
        return;
    centre();
    showActive();
    txtStartLane->setFocus();
}

void frmGame::Form_Unload() {
    unloading_ = true;
}

void frmGame::Clear_Form() {
    // Unlike Reset_Game, this also clears the event name and date.
    for (TextBox* b : {txtEventName, txtDateBowled, txtGameNum, txtStartLane})
        b->clear();
    txtLaneCond->clear();
    txtComment->clear();
    Forms::deselect({optAltLanes[0], optAltLanes[1]});
    Forms::deselect({optScType[0], optScType[1], optScType[2]});
}

void frmGame::Reset_Game() {
    for (TextBox* b : {txtGameNum, txtStartLane})
        b->clear();
    txtLaneCond->clear();
    txtComment->clear();
    Forms::deselect({optAltLanes[0], optAltLanes[1]});
    Forms::deselect({optScType[0], optScType[1], optScType[2]});
    // An unsaved new game is dropped and a fresh one begun; a stored game is reloaded, so any
    // edits are discarded.
    if (record.isNew()) {
        record.Drop_New_Game();
        Add_Game();
    } else {
        Load_Game();
    }
}

void frmGame::Add_Game() {
    // A game can be added only while fewer games are recorded than the event declares. A new game
    // starts with a score of 0, alternating lanes and the Pinfall type, with the previous-game
    // commands off.
    if (lkp.GamesRecorded < lkp.EventNumGames) {
        record.Add_Game();
        txtGameNum->setText(GameRecord::Game_Number_Text());
        txtGameScore->setText(QStringLiteral("0"));
        txtStartLane->clear();
        txtLaneCond->clear();
        txtComment->clear();
        setPrevGameEnabled(false);
        selectAltLanes(true);
        selectScoreType(QStringLiteral("P"));
        return;
    }
    if (lkp.GamesRecorded == 0) {
        // Only imported data can hold an event without games to add or edit.
        msgBox(QStringLiteral("This event declares no games."), MsgButtons::OK,
               MsgIcon::Information, QStringLiteral("Game Information"));
        Return_To_Previous_Form();
        return;
    }
    // For example, with 3 of 3 games recorded, Yes switches to Edit mode and re-enables Previous
    // Game, and No leaves the screen.
    const int answer =
        msgBox(QStringLiteral(
                   "All games for this event have been added.\nDo you wish to edit these games?"),
               MsgButtons::YesNo, MsgIcon::Question, QStringLiteral("Game Information"));
    if (answer == MsgAnswer::Yes) {
        lkp.EntryMode = EntryModes::Edit;
        setPrevGameEnabled(true);
    } else {
        Return_To_Previous_Form();
    }
}

bool frmGame::Calc_Lane_Pair() {
    // The lane text is checked and the lane pair is worked out by the record; on failure the
    // message is shown and the box takes focus.
    if (record.Calc_Lane_Pair(txtStartLane->text()))
        return true;
    msgBox(QStringLiteral("Invalid starting lane. Starting lane must be 1 or greater."),
           MsgButtons::OK, MsgIcon::Critical, QStringLiteral("Invalid Start Lane"));
    txtStartLane->setFocus();
    return false;
}

bool frmGame::Update_Game() {
    // Steps run in order: lane pair, note normalising, score check, then the write. Any false
    // result tells the navigation handlers to stay on the current game.
    if (!Calc_Lane_Pair())
        return false;
    txtLaneCond->setText(Check_Null(txtLaneCond->text(), false).toString());
    txtComment->setText(Check_Null(txtComment->text(), false).toString());
    const auto score = GameRecord::Read_Score(txtGameScore->text());
    if (!score) {
        // The score field holds 16-bit numbers; a larger one would be stored wrong.
        msgBox(QStringLiteral("Invalid game score. The score is too large to be stored."),
               MsgButtons::OK, MsgIcon::Critical, QStringLiteral("Invalid Game Score"));
        txtGameScore->setFocus();
        return false;
    }
    record.GameScore = *score;
    // A game that could not be stored stays on screen rather than being passed by.
    return record.Update_Game(txtLaneCond->text(), txtComment->text());
}

void frmGame::Load_Game() {
    // The game number text is refreshed from GameRecord on every load, so it follows the current
    // row.
    const GameValues v = record.Load_Game();
    txtGameNum->setText(GameRecord::Game_Number_Text());
    txtStartLane->setText(v.StartLane);
    selectScoreType(record.ScoreType);
    txtComment->setText(v.Comment);
    txtLaneCond->setText(v.LaneCond);
    txtGameScore->setText(v.GameScore);
    // For a game-score-only game ("N") the alternate-lane options keep their previous state.
    if (record.ScoreType != QLatin1String("N"))
        selectAltLanes(lkp.AltLanes);
}

void frmGame::cmdNextGame_Click() {
    ErrorScope err(QStringLiteral("Game Information, cmdNextGame."));
    // The current game is stored before moving; if it cannot be stored, the move does not happen.
    if (!Update_Game())
        return;
    bool moved = false;
    err.retry([&] { moved = record.Move_Next(); });
    if (moved) {
        Load_Game();
        return;
    }
    // The current game is the event's last.
    if (lkp.EntryMode == EntryModes::Add) {
        Add_Game();
    } else if (lkp.GamesRecorded >= lkp.EventNumGames) {
        msgBox(QStringLiteral("This is the last game in this record."), MsgButtons::OK,
               MsgIcon::None, QStringLiteral("Game Input"));
        Load_Game();
    } else {
        const int answer = msgBox(QStringLiteral("There are less than %1 games for this event.\n"
                                                 "Do you want to add another game?")
                                      .arg(lkp.EventNumGames),
                                  MsgButtons::YesNo, MsgIcon::None, QStringLiteral("Game Input"));
        if (answer == MsgAnswer::Yes) {
            lkp.EntryMode = EntryModes::Add;
            record.GameScore = 0;
            Add_Game();
        }
    }
}

void frmGame::cmdPrevGame_Click() {
    ErrorScope err(QStringLiteral("Game Information, cmdPrevGame."));
    if (!Update_Game())
        return;
    bool moved = false;
    err.retry([&] { moved = record.Move_Previous(); });
    // At the first game the current game is reloaded after the notice.
    if (!moved)
        msgBox(QStringLiteral("This is the first game in the record."), MsgButtons::OK,
               MsgIcon::None, QStringLiteral("First Game"));
    Load_Game();
}

void frmGame::cmdUpdFrame_Click() {
    const int answer = msgBox(QStringLiteral("Update frames for this game?"), MsgButtons::YesNo,
                              MsgIcon::Question, QStringLiteral("Update Frames"));
    if (answer != MsgAnswer::Yes)
        return;
    // The game is stored before the frame screen opens. This screen is hidden only when "frmFrame"
    // is registered.
    if (!Update_Game())
        return;
    const QString frameScreen = QStringLiteral("frmFrame");
    if (!Screens::isRegistered(frameScreen))
        return;
    hide();
    Screens::load(frameScreen);
}

void frmGame::cmdReset_Click() {
    // The Second default makes No the default answer, so an accidental Enter keeps the edits.
    const int answer = msgBox(QStringLiteral("This will cancel any changes you have made to the "
                                             "current game.\nContinue?"),
                              MsgButtons::YesNo, MsgIcon::Question, QStringLiteral("Reset Form"),
                              MsgDefault::Second);
    if (answer == MsgAnswer::Yes)
        Reset_Game();
}

void frmGame::cmdPrevious_Click() {
    ErrorScope err(QStringLiteral("Game Information, cmdPrevious."));
    const int answer = msgBox(QStringLiteral("Return to the previous screen?"), MsgButtons::YesNo,
                              MsgIcon::None, QStringLiteral("Previous Screen"));
    if (answer != MsgAnswer::Yes)
        return;
    // Storing and leaving each run inside their own error call.
    err([&] { Update_Game(); });
    err([&] { Return_To_Previous_Form(); });
}

void frmGame::cmdMain_Click() {
    const int answer = msgBox(QStringLiteral("Return to main menu?"), MsgButtons::YesNo,
                              MsgIcon::Question, QStringLiteral("Return to Main"));
    if (answer != MsgAnswer::Yes)
        return;
    Update_Game();
    Return_To_Main_Menu();
}

void frmGame::cmdExit_Click() {
    const int answer = msgBox(QStringLiteral("Exit Lanekeep?"), MsgButtons::YesNo,
                              MsgIcon::Question, QStringLiteral("Exit Application"));
    if (answer != MsgAnswer::Yes)
        return;
    Update_Game();
    dialogs().endProgram();
}

void frmGame::mnuLKPHelp_Click() {
    Show_Help(HelpTopic::Contents);
}

void frmGame::mnuAbout_Click() {
    Forms::showAbout();
}

void frmGame::optAltLanes_Click(int index) {
    // Index 0 is the Yes option, so only it turns alternating lanes on.
    lkp.AltLanes = index == 0;
}

void frmGame::optScType_Click(int index) {
    // The index comes from the three score-type buttons, 0 to 2.
    static const char* const codes[] = {"P", "L", "N"};
    record.ScoreType = QString::fromLatin1(codes[index]);
}

void frmGame::setPrevGameEnabled(bool enabled) {
    cmdPrevGame->setEnabled(enabled);
    mnuPrevGame->setEnabled(enabled);
}

void frmGame::selectAltLanes(bool yes) {
    const int index = yes ? 0 : 1;
    // setChecked does not emit clicked, so the handler is called directly to keep lkp.AltLanes in
    // step with the button.
    optAltLanes[index]->setChecked(true);
    optAltLanes_Click(index);
}

void frmGame::selectScoreType(const QString& type) {
    // Any type other than "P" or "L" selects the third option, game score only.
    const int index = type == QLatin1String("P") ? 0 : type == QLatin1String("L") ? 1 : 2;
    optScType[index]->setChecked(true);
    optScType_Click(index);
}
