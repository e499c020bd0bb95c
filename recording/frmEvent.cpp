/*
 * The event screen: it builds its boxes, options, commands and menus, then Form_Load opens the
 * EventRecord and either loads the stored event (edit mode) or starts a new one. Update_Event
 * checks the name, date and game count before passing the values to record.Update_Event; every
 * command that leaves the event first asks Confirm_Save, which saves or drops the unsaved record.
 * Handlers run when a box loses the focus, normalising its text and looking up the centre's
 * location; movingFocus_ silences them while the screen itself moves the focus. Update Games saves
 * the event and opens frmGame.
 */
#include "recording/frmEvent.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QScopedValueRollback>
#include <QVBoxLayout>
#include <cmath>

#include "platform/Conversions.h"
#include "platform/Dialogs.h"
#include "platform/ErrorHandling.h"
#include "platform/Regional.h"
#include "shell/Forms.h"
#include "shell/LKP_Globals.h"

namespace {

// The stored event-type codes; selectEventType compares a stored code with these exactly.
const QString League = QStringLiteral("LEAGUE");
const QString Practice = QStringLiteral("PRACTICE");
const QString Tournament = QStringLiteral("TOURNAMENT");

// Every free-text box goes through this before it is kept, so its text is whatever Check_Null
// turns it into.
QString normalised(const QString& text) {
    return Check_Null(text, false).toString();
}

}  // namespace

frmEvent::frmEvent() : Screen(QStringLiteral("frmEvent")) {
    setWindowTitle(QStringLiteral("Event Information"));
    buildControls();
    buildMenus();
}

frmEvent::~frmEvent() {
    // The boxes lose the focus while the window is torn down; that is no leaving of a box.
    for (QWidget* w : {static_cast<QWidget*>(txtCenter), static_cast<QWidget*>(txtLoc),
                       static_cast<QWidget*>(txtNumGames), static_cast<QWidget*>(txtComment)})
        w->disconnect(this);
}

void frmEvent::buildControls() {
    auto* central = new QWidget(this);
    setCentralWidget(central);

    lblTitle = Forms::title(central, "lblTitle", "Event Information");
    imgLogo = Forms::logo(central, "imgLogo");

    txtEvent = Forms::box(central, "txtEvent",
                          "Enter the name of your event (i.e league name, tournament name)");
    // Event names are limited to 50 characters.
    txtEvent->setMaxLength(50);
    lblEvent = Forms::label(central, "lblEvent", "&Event Name", txtEvent);
    txtDateBowled =
        Forms::box(central, "txtDateBowled", "Enter the date that you bowled in the event");
    txtDateBowled->setAlignment(Qt::AlignCenter);
    lblDateBowled = Forms::label(central, "lblDateBowled", "&Date Bowled", txtDateBowled);
    txtCenter = Forms::box(central, "txtCenter", "Enter the name of the bowling center");
    lblCenter = Forms::label(central, "lblCenter", "&Center Name", txtCenter);
    txtLoc = Forms::box(central, "txtLoc", "Enter the location of the bowling center");
    lblLoc = Forms::label(central, "lblLoc", " &Location", txtLoc);
    txtNumGames = Forms::box(central, "txtNumGames",
                             "Enter the number of games bowled. This must be greater than 0");
    txtNumGames->setAlignment(Qt::AlignCenter);
    lblNumGames = Forms::label(central, "lblNumGames", "&Total Games Bowled", txtNumGames);
    txtComment =
        Forms::memo(central, "txtComment", "Enter any comments you might have about the event");
    lblComment = Forms::label(central, "lblComment", "C&omments", txtComment);

    optLeague =
        Forms::option(central, "optLeague", "League", "Check this box if this was a league");
    optPractice = Forms::option(central, "optPractice", "Practice",
                                "Check this button if this was a practice session");
    optTourn =
        Forms::option(central, "optTourn", "Tournament", "Check this box if this was a tournament");
    lblType = Forms::label(central, "lblType", "Event T&ype", optPractice);
    connect(optLeague, &QRadioButton::clicked, this, &frmEvent::optLeague_Click);
    connect(optPractice, &QRadioButton::clicked, this, &frmEvent::optPractice_Click);
    connect(optTourn, &QRadioButton::clicked, this, &frmEvent::optTourn_Click);

    // The centre and games handlers return early when the screen is hidden or movingFocus_ is set;
    // the location and comment handlers always normalise.
    connect(txtCenter, &TextBox::lostFocus, this, &frmEvent::txtCenter_LostFocus);
    connect(txtLoc, &TextBox::lostFocus, this, &frmEvent::txtLoc_LostFocus);
    connect(txtNumGames, &TextBox::lostFocus, this, &frmEvent::txtNumGames_LostFocus);
    connect(txtComment, &MemoBox::lostFocus, this, &frmEvent::txtComment_LostFocus);

    cmdNextEvent = Forms::button(central, "cmdNextEvent", "&Next Event",
                                 "Save this record and enter another event");
    cmdUpdGames = Forms::button(central, "cmdUpdGames", "Update &Games",
                                "Update the games in this event (used in edit mode)");
    cmdReset = Forms::button(central, "cmdReset", "Reset &Form",
                             "Reset the form - this does not save the record");
    cmdPrevious =
        Forms::button(central, "cmdPrevious", "&Previous Screen", "Return to the previous screen");
    cmdMain = Forms::button(central, "cmdMain", "&Main Menu", "Return to the main menu");
    cmdExit = Forms::button(central, "cmdExit", "E&xit", "Exit Lanekeep");
    connect(cmdNextEvent, &QPushButton::clicked, this, &frmEvent::cmdNextEvent_Click);
    connect(cmdUpdGames, &QPushButton::clicked, this, &frmEvent::cmdUpdGames_Click);
    connect(cmdReset, &QPushButton::clicked, this, &frmEvent::cmdReset_Click);
    connect(cmdPrevious, &QPushButton::clicked, this, &frmEvent::cmdPrevious_Click);
    connect(cmdMain, &QPushButton::clicked, this, &frmEvent::cmdMain_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmEvent::cmdExit_Click);

    // The event's boxes on the left, the commands in a column on the right.
    auto* head = new QHBoxLayout;
    head->addWidget(lblTitle, 1, Qt::AlignLeft | Qt::AlignVCenter);
    head->addWidget(imgLogo, 0, Qt::AlignRight);

    auto* types = new QHBoxLayout;
    types->setSpacing(18);
    for (QRadioButton* o : {optLeague, optPractice, optTourn})
        types->addWidget(o);
    types->addStretch();

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);
    grid->addWidget(lblEvent, 0, 0);
    grid->addWidget(txtEvent, 0, 1, 1, 3);
    grid->addWidget(lblDateBowled, 1, 0);
    grid->addWidget(txtDateBowled, 1, 1);
    grid->addWidget(lblNumGames, 1, 2, Qt::AlignRight);
    grid->addWidget(txtNumGames, 1, 3);
    grid->addWidget(lblCenter, 2, 0);
    grid->addWidget(txtCenter, 2, 1, 1, 3);
    grid->addWidget(lblLoc, 3, 0);
    grid->addWidget(txtLoc, 3, 1, 1, 3);
    grid->addWidget(lblType, 4, 0);
    grid->addLayout(types, 4, 1, 1, 3);
    grid->addWidget(lblComment, 5, 0, Qt::AlignTop);
    grid->addWidget(txtComment, 5, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    txtDateBowled->setMinimumWidth(110);
    txtNumGames->setFixedWidth(70);

    auto* left = new QVBoxLayout;
    left->addLayout(head);
    left->addLayout(grid);
    left->addStretch();

    auto* commands = new QVBoxLayout;
    // The command column starts below the logo's height plus 6, so the first button sits level
    // with the boxes rather than the title.
    commands->addSpacing(imgLogo->sizeHint().height() + 6);
    for (QPushButton* b : {cmdNextEvent, cmdUpdGames, cmdReset, cmdPrevious, cmdMain, cmdExit})
        commands->addWidget(b);
    commands->addStretch();

    auto* outer = new QHBoxLayout(central);
    outer->setContentsMargins(14, 10, 14, 14);
    outer->setSpacing(16);
    outer->addLayout(left, 1);
    outer->addLayout(commands);

    // The boxes come first in tab order, then the commands, and the event-type options last.
    Forms::tabOrder({txtEvent, txtDateBowled, txtCenter, txtLoc, txtNumGames, txtComment,
                     cmdNextEvent, cmdUpdGames, cmdReset, cmdPrevious, cmdMain, cmdExit,
                     optPractice, optTourn, optLeague});
    resize(620, 380);
}

void frmEvent::buildMenus() {
    mnuFile = Forms::menu(menuBar(), "mnuFile", "&File");
    mnuExit = Forms::item(mnuFile, "mnuExit", "E&xit", this, &frmEvent::mnuExit_Click);
    mnuCommands = Forms::menu(menuBar(), "mnuCommands", "&Commands");
    mnuNextEvent = Forms::item(mnuCommands, "mnuNextEvent", "&Next Event", this,
                               &frmEvent::mnuNextEvent_Click);
    mnuUpdGames = Forms::item(mnuCommands, "mnuUpdGames", "Update &Games", this,
                              &frmEvent::mnuUpdGames_Click);
    mnuReset = Forms::item(mnuCommands, "mnuReset", "Reset &Form", this, &frmEvent::mnuReset_Click);
    mnuPrevious = Forms::item(mnuCommands, "mnuPrevious", "&Previous Screen", this,
                              &frmEvent::mnuPrevious_Click);
    mnuMain =
        Forms::item(mnuCommands, "mnuMain", "Return to &Main", this, &frmEvent::mnuMain_Click);
    // Forms::helpMenu gives back three pointers, unpacked into the help menu, its help item and
    // its about item.
    std::tie(mnuEventHelp, mnuLKPHelp, mnuAbout) = Forms::helpMenu(
        this, "mnuEventHelp", &frmEvent::mnuLKPHelp_Click, "mnuAbout", &frmEvent::mnuAbout_Click);
}

void frmEvent::Form_Load() {
    ErrorScope err(QStringLiteral("Event Information, Form Load."));
    // err runs the open and deals with any error itself, so the screen goes on loading even if the
    // record could not be opened.
    err([&] { record.Open(); });
    // lkp.EntryMode, set by the screen that opened this one, chooses between showing a stored
    // event and starting a new one.
    if (lkp.EntryMode == EntryModes::Edit)
        Load_Event();
    else
        Add_Event();
    centre();
    showActive();
    txtEvent->setFocus();
}

// ---- Record procedures on the boxes ----

void frmEvent::Add_Event() {
    // A new event starts with today's date, 3 games and League selected; Reset is available only
    // for a new event, and HHRecordID is "NONE" until one is stored.
    record.Add_Event();
    txtEvent->clear();
    txtCenter->clear();
    txtLoc->clear();
    txtComment->clear();
    txtDateBowled->setText(Regional::shortDate(lkp.TodayDate));
    txtNumGames->setText(QStringLiteral("3"));
    selectEventType(League);
    setResetEnabled(true);
    HHRecordID = QStringLiteral("NONE");
}

// A stored event cannot be reset from here; its fields fill the boxes before
// Check_Incomplete_Event is asked about it.
void frmEvent::Load_Event() {
    const EventValues v = record.Load_Event();
    txtEvent->setText(v.EventName);
    txtDateBowled->setText(Regional::shortDate(v.DateBowled));
    txtCenter->setText(v.CenterName);
    txtLoc->setText(v.CenterLoc);
    txtNumGames->setText(QString::number(v.NumGames));
    txtComment->setText(v.Comment);
    HHRecordID = v.HHRecordID;
    selectEventType(v.EventType);
    setResetEnabled(false);
    EventRecord::Check_Incomplete_Event();
}

bool frmEvent::Update_Event() {
    // Putting the focus into a refused box must not run the checks of the box it leaves: the
    // centre lookup would overwrite the typed location and the games box would complain twice.
    const QScopedValueRollback<bool> quiet(movingFocus_, true);
    // All three checks run even after one fails, so each refused box shows its message; the focus
    // ends in the last one refused. An empty name and a future date give two messages with the
    // focus in the date box.
    bool ok = true;
    txtEvent->setText(normalised(txtEvent->text()));
    if (txtEvent->text().isEmpty()) {
        // The OK/Cancel answer is not read; either way the event is refused.
        msgBox(QStringLiteral("Event name is required."), MsgButtons::OKCancel,
               MsgIcon::Exclamation, QStringLiteral("Required Field"));
        txtEvent->setFocus();
        ok = false;
    }
    const auto date = Regional::parseDate(txtDateBowled->text());
    // A date that cannot be parsed or lies after lkp.TodayDate is refused.
    if (!date || *date > lkp.TodayDate) {
        msgBox(QStringLiteral("Invalid date.\nDate must be of the format mm/dd/yyyy and cannot be "
                              "in the future."),
               MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("Invalid Date"));
        txtDateBowled->setFocus();
        ok = false;
    }
    // The games box is checked when it is left, but a command chosen from the menu or the
    // keyboard leaves it unchecked; an event must never be stored without a valid count.
    if (!Check_Num_Games())
        ok = false;
    // HHRecordID is normalised even when the event is refused.
    HHRecordID = normalised(HHRecordID);
    if (!ok)
        return false;

    // EventType is empty only when no option was selected, so League is selected then.
    if (EventType.isEmpty())
        selectEventType(League);
    EventValues v;
    v.EventName = txtEvent->text();
    // date holds a value here, because a missing one made ok false and returned above.
    v.DateBowled = *date;
    v.CenterName = txtCenter->text();
    v.CenterLoc = txtLoc->text();
    // The count comes from lkp.EventNumGames, set by Check_Num_Games, rather than from the box
    // text.
    v.NumGames = lkp.EventNumGames;
    v.Comment = txtComment->text();
    v.HHRecordID = HHRecordID;
    v.EventType = EventType;
    record.Update_Event(v);
    return true;
}

bool frmEvent::Check_Num_Games() {
    txtNumGames->setText(Check_Null(txtNumGames->text(), true).toString());
    const QString text = txtNumGames->text();
    // The raw value must be at least 1 and the rounded count at most 32767, the largest qint16.
    // "2.5" is stored as 2 (half-even), "0.6" is refused though it would round to 1, "32767.4"
    // gives 32767 and "32767.5" rounds to 32768 and is refused.
    const double value = Conv::valOrInfinity(text);
    const double games = Conv::roundHalfEven(value);
    if (text.isEmpty() || value < 1.0 || games > 32767.0) {
        msgBox(QStringLiteral("Number of games must be greater than 0. Please re-enter."),
               MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("Invalid Data"));
        txtNumGames->setFocus();
        return false;
    }
    // The range check above guarantees the count fits the qint16 cast.
    lkp.EventNumGames = qint16(games);
    return true;
}

// ---- Questions ----

bool frmEvent::ask(const char* text, const char* title) {
    // The question and title texts are read as Latin-1.
    return Forms::ask(QString::fromLatin1(text), QString::fromLatin1(title));
}

// Yes stores through Update_Event, whose checks may still refuse the event and show their
// messages; No shows a notice and drops the unsaved record.
void frmEvent::Confirm_Save() {
    if (ask("Save the current event?", "Save Event")) {
        Update_Event();
        return;
    }
    msgBox(QStringLiteral("Event not saved."), MsgButtons::OK, MsgIcon::Exclamation,
           QStringLiteral("Action Cancelled"));
    record.Drop_Unsaved();
}

void frmEvent::Reset_Form() {
    // Confirm_Reset puts the user's answer into answer; only Yes clears anything.
    int answer = 0;
    Confirm_Reset(answer);
    if (answer != MsgAnswer::Yes)
        return;
    txtEvent->clear();
    txtComment->clear();
    txtDateBowled->setText(Regional::shortDate(lkp.TodayDate));
    txtNumGames->setText(QStringLiteral("3"));
    selectEventType(League);
    // The centre and location keep their text, even when the focus leaves the centre box now.
    const QScopedValueRollback<bool> quiet(movingFocus_, true);
    txtEvent->setFocus();
}

// ---- Commands ----

void frmEvent::cmdExit_Click() {
    // The save question comes before the exit question; the exit answer is not used here.
    Confirm_Save();
    int answer = 0;
    Confirm_Exit(answer);
}

void frmEvent::cmdMain_Click() {
    // The save question is asked before leaving, and leaving is asked separately, so a saved event
    // can still stay on this screen.
    Confirm_Save();
    if (ask("Return to main menu?", "Return to Main"))
        Return_To_Main_Menu();
}

void frmEvent::cmdPrevious_Click() {
    Confirm_Save();
    if (ask("Return to previous screen?", "Previous Screen"))
        Return_To_Previous_Form();
}

void frmEvent::cmdNextEvent_Click() {
    Confirm_Save();
    if (!ask("Add a new event?", "Add New Event"))
        return;
    // Switching to Add mode makes the rest of the screen treat the next event as new.
    lkp.EntryMode = EntryModes::Add;
    Add_Event();
    txtEvent->setFocus();
}

void frmEvent::cmdReset_Click() {
    Reset_Form();
}

void frmEvent::cmdUpdGames_Click() {
    ErrorScope err(QStringLiteral("Event Information, cmdUpdGames."));
    // The games are opened only for an event that passed its checks and was stored; declining the
    // games still leaves that saved record.
    if (!Update_Event())
        return;
    if (!ask("Add or update games for this event?", "Update Games")) {
        msgBox(QStringLiteral("Game update cancelled, current event record was saved."),
               MsgButtons::OK, MsgIcon::Information, QStringLiteral("Game Update Cancelled."));
        return;
    }
    // The screen is hidden before frmGame loads, and both run under err so a failing load is
    // handled by the scope.
    err([&] {
        hide();
        Screens::load(QStringLiteral("frmGame"));
    });
}

void frmEvent::mnuLKPHelp_Click() {
    Show_Help(HelpTopic::Contents);
}

void frmEvent::mnuAbout_Click() {
    Forms::showAbout();
}

// ---- Options and boxes ----

void frmEvent::optLeague_Click() {
    // Each option click only records the matching code in EventType.
    EventType = League;
}

void frmEvent::optPractice_Click() {
    EventType = Practice;
}

void frmEvent::optTourn_Click() {
    EventType = Tournament;
}

// setChecked does not emit clicked, so each branch calls the click handler itself to keep
// EventType in step with the checked option.
void frmEvent::selectEventType(const QString& stored) {
    // Stored codes are compared as they are: any other text, other letter case included,
    // shows as Practice.
    if (stored == Tournament) {
        optTourn->setChecked(true);
        optTourn_Click();
    } else if (stored == League) {
        optLeague->setChecked(true);
        optLeague_Click();
    } else {
        optPractice->setChecked(true);
        optPractice_Click();
    }
}

void frmEvent::txtCenter_LostFocus() {
    // A hidden screen or a focus move made by the screen itself is no leaving of the box by the
    // user.
    if (!isVisible() || movingFocus_)
        return;
    txtCenter->setText(normalised(txtCenter->text()));
    // An empty centre name needs no lookup.
    if (txtCenter->text().isEmpty())
        return;
    ErrorScope err(QStringLiteral("Event Information, txtCenter_LostFocus."));
    std::optional<QString> location;
    bool found = false;
    // found stays false when the lookup raised an error, and then the location box is left as it
    // is.
    err([&] {
        location = EventRecord::Find_Center_Location(txtCenter->text());
        found = true;
    });
    if (!found)
        return;
    // An unknown centre clears the location and puts the focus there so it can be typed.
    if (!location) {
        txtLoc->clear();
        txtLoc->setFocus();
        return;
    }
    // A known centre fills in its location and skips to the games box.
    txtLoc->setText(*location);
    txtNumGames->setFocus();
}

void frmEvent::txtLoc_LostFocus() {
    // The location and comment boxes are only normalised, with no check of visibility or
    // movingFocus_.
    txtLoc->setText(normalised(txtLoc->text()));
}

void frmEvent::txtNumGames_LostFocus() {
    // Hiding or closing the screen is no leaving of the box.
    if (!isVisible() || movingFocus_)
        return;
    Check_Num_Games();
}

void frmEvent::txtComment_LostFocus() {
    txtComment->setText(normalised(txtComment->text()));
}

// The Reset button and its menu item are always enabled or disabled together.
void frmEvent::setResetEnabled(bool enabled) {
    cmdReset->setEnabled(enabled);
    mnuReset->setEnabled(enabled);
}
