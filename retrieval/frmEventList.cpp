/*
 * Lists stored events in a grid bound to an EventListRecord and acts on the highlighted one.
 * Form_Load fixes mode_ once: in edit mode it loads every event and allows deletes, and in reports
 * mode it loads the query handed over by frmSearchEvents and enables the report type and sync
 * options. Retrieving reads the session number from the grid's key column into
 * lkp.CurrentSessionNum. In edit mode it opens frmEvent; in reports mode it asks for a file and
 * writes a report. The option handlers keep RpType and SyncHH in step with the chosen buttons, and
 * Report_Event reads them.
 */
#include "retrieval/frmEventList.h"

#include <QHBoxLayout>
#include <QMenuBar>
#include <QVBoxLayout>

#include "platform/Conversions.h"
#include "platform/DataFolder.h"
#include "platform/ErrorHandling.h"
#include "platform/Hourglass.h"
#include "platform/Regional.h"
#include "retrieval/SearchHandOver.h"
#include "retrieval/modLKPReports.h"
#include "shell/Forms.h"
#include "shell/LKP_Globals.h"

namespace {

// The columns that Retrieve and Delete read, by position.
enum Column { Key, Name, Date };

}  // namespace

frmEventList::frmEventList() : Screen(QStringLiteral("frmEventList")) {
    setWindowTitle(QStringLiteral("Event Listing"));
    buildControls();
    buildMenus();
}

void frmEventList::buildControls() {
    auto* central = new QWidget(this);
    setCentralWidget(central);

    Image1 = Forms::logo(central, "Image1");
    dgdEventList = new ListGrid(
        central, "dgdEventList",
        "This lists all of the events that you want to get data for (for reports) or all events "
        "(for editing records) - use your mouse to highlight an event then select \"Retrieve "
        "Record\" or \"Delete Record\"",
        {{"fldSessionNum", nullptr},
         {"fldEventName", "Event Name"},
         {"fldDateBowled", "Date Bowled"},
         {"fldCenterName", "Center Name"},
         {"fldNumGames", "Games Bowled"},
         {"fldSeriesTot", "Series Total"},
         {"fldSeriesAvg", "Series Avg.", 2},
         {"fldComment", nullptr},
         {"fldEventType", "Event Type"},
         {"fldGmsRecorded", nullptr}});
    // Binding the grid to the record's data control is what lets Load_All_Events and Load_Search
    // fill it; showRows then displays what they loaded.
    dgdEventList->setDataControl(&record.adoLKPEvent);
    lblList = new QLabel(QStringLiteral("Event List"), central);
    lblList->setObjectName(QStringLiteral("lblList"));
    lblList->setStyleSheet(QStringLiteral("font-weight: bold;"));

    cmdGetRecord = Forms::button(central, "cmdGetRecord", "R&etrieve Event",
                                 "Retrieve an event for editing or reporting");
    cmdDelRecord = Forms::button(central, "cmdDelRecord", "&Delete Event", "Delete the event");
    cmdPrevious =
        Forms::button(central, "cmdPrevious", "&Previous Screen", "Return to the previous screen");
    cmdMain = Forms::button(central, "cmdMain", "&Main Menu", "Return to the main menu");
    cmdExit = Forms::button(central, "cmdExit", "E&xit", "Exit Lanekeep");
    connect(cmdGetRecord, &QPushButton::clicked, this, &frmEventList::cmdGetRecord_Click);
    connect(cmdDelRecord, &QPushButton::clicked, this, &frmEventList::cmdDelRecord_Click);
    connect(cmdPrevious, &QPushButton::clicked, this, &frmEventList::cmdPrevious_Click);
    connect(cmdMain, &QPushButton::clicked, this, &frmEventList::cmdMain_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmEventList::cmdExit_Click);

    fraType = new QGroupBox(QStringLiteral("Report Type"), central);
    fraType->setObjectName(QStringLiteral("fraType"));
    optRpType = {Forms::option(fraType, "optRpType", "Full"),
                 Forms::option(fraType, "optRpType", "Summary")};
    auto* typeLayout = new QHBoxLayout(fraType);
    fraSyncHH = new QGroupBox(QStringLiteral("Sync to PDA?"), central);
    fraSyncHH->setObjectName(QStringLiteral("fraSyncHH"));
    optSyncPDA = {Forms::option(fraSyncHH, "optSyncPDA", "Yes"),
                  Forms::option(fraSyncHH, "optSyncPDA", "No")};
    auto* syncLayout = new QHBoxLayout(fraSyncHH);
    // Each pair shares one index: 0 is Full or Yes, and 1 is Summary or No. That is the number the
    // handlers receive.
    for (int i = 0; i < 2; ++i) {
        optRpType[i]->setProperty("index", i);
        optSyncPDA[i]->setProperty("index", i);
        typeLayout->addWidget(optRpType[i]);
        syncLayout->addWidget(optSyncPDA[i]);
        // clicked fires only for the user's own click, not for setChecked. This is why Form_Load
        // calls the handlers itself after checking the defaults.
        connect(optRpType[i], &QRadioButton::clicked, this, [this, i] { optRpType_Click(i); });
        connect(optSyncPDA[i], &QRadioButton::clicked, this, [this, i] { optSyncPDA_Click(i); });
    }

    // The list takes the width; the commands stand on the right under the picture.
    auto* options = new QHBoxLayout;
    options->addWidget(fraType);
    options->addWidget(fraSyncHH);
    options->addStretch();

    auto* left = new QVBoxLayout;
    left->addWidget(lblList);
    left->addWidget(dgdEventList, 1);
    left->addLayout(options);

    auto* commands = new QVBoxLayout;
    commands->addWidget(Image1, 0, Qt::AlignHCenter);
    commands->addSpacing(6);
    for (QPushButton* b : {cmdGetRecord, cmdDelRecord, cmdPrevious, cmdMain, cmdExit})
        commands->addWidget(b);
    commands->addStretch();

    auto* outer = new QHBoxLayout(central);
    outer->setContentsMargins(14, 10, 14, 14);
    outer->setSpacing(16);
    outer->addLayout(left, 1);
    outer->addLayout(commands);

    Forms::tabOrder({dgdEventList, cmdGetRecord, cmdDelRecord, cmdPrevious, cmdMain, cmdExit,
                     optRpType[0], optRpType[1], optSyncPDA[0], optSyncPDA[1]});
    resize(960, 440);
}

void frmEventList::buildMenus() {
    mnuFile = Forms::menu(menuBar(), "mnuFile", "&File");
    mnuExit = Forms::item(mnuFile, "mnuExit", "E&xit", this, &frmEventList::mnuExit_Click);
    mnuRecord = Forms::menu(menuBar(), "mnuRecord", "&Commands");
    mnuRetrieve = Forms::item(mnuRecord, "mnuRetrieve", "R&etrieve Event", this,
                              &frmEventList::mnuRetrieve_Click);
    mnuDelRecord = Forms::item(mnuRecord, "mnuDelRecord", "&Delete Event", this,
                               &frmEventList::mnuDelRecord_Click);
    mnuPrevious = Forms::item(mnuRecord, "mnuPrevious", "&Previous Screen", this,
                              &frmEventList::mnuPrevious_Click);
    mnuMain = Forms::item(mnuRecord, "mnuMain", "&Main Menu", this, &frmEventList::mnuMain_Click);
    std::tie(mnuHelp, mnuLKPHelp, mnuAbout) =
        Forms::helpMenu(this, "mnuHelp", &frmEventList::mnuLKPHelp_Click, "mnuAbout",
                        &frmEventList::mnuAbout_Click);
}

void frmEventList::Form_Load() {
    ErrorScope err(QStringLiteral("frmEventList, Form Load."));
    // Starting at zero means a failed load leaves the count at 0, and the message below then
    // reports 0 events.
    EventCount = 0;
    // Every mode but reports is the editing list, so the screen always has a way on.
    mode_ = lkp.EntryMode == EntryModes::Reports ? EntryModes::Reports : EntryModes::Edit;
    cdlEventList.kind = FileDialogKind::Save;
    cdlEventList.title = QStringLiteral("Event Report");
    cdlEventList.filter = QStringLiteral("Text Files(*.txt)|*.txt");
    cdlEventList.initialFolder = DataFolder::reportsFolder();

    if (mode_ == EntryModes::Edit) {
        // Report type and PDA sync mean nothing when editing, so the frame is disabled with
        // neither option chosen, and the sync frame is hidden.
        fraType->setEnabled(false);
        Forms::deselect({optRpType[0], optRpType[1]});
        fraSyncHH->hide();
        // Load_All_Events returns the row count, converted through double to the screen's 16-bit
        // count. Inside err, a failure shows the error box and skips the assignment.
        err([&] { EventCount = Conv::toInteger(double(record.Load_All_Events())); });
        dgdEventList->showRows();
        msgBox(QStringLiteral("There are %1 events available to edit.\n"
                              "To edit an event, highlight an event and click Retrieve Record.")
                   .arg(EventCount),
               MsgButtons::OK, MsgIcon::None, QStringLiteral("Lanekeep - Search Results"));
    } else {
        fraType->setEnabled(true);
        // Full with no sync is the default report; each handler is called by hand so RpType and
        // SyncHH match the checked buttons.
        optRpType[0]->setChecked(true);
        optRpType_Click(0);
        fraSyncHH->show();
        fraSyncHH->setEnabled(true);
        optSyncPDA[1]->setChecked(true);
        optSyncPDA_Click(1);
        err([&] {
            // The query comes from the search screen's hand-over under the name frmSearchEvents,
            // so only the events that search found are listed.
            EventCount = Conv::toInteger(
                double(record.Load_Search(searchResult(QStringLiteral("frmSearchEvents")))));
        });
        dgdEventList->showRows();
        msgBox(QStringLiteral("Based on your search criteria, %1 event(s) were found.\n"
                              "Highlight an event and click Retrieve Record to create a report.")
                   .arg(EventCount),
               MsgButtons::OK, MsgIcon::None, QStringLiteral("Lanekeep - Search Results"));
    }
    centre();
    // Deleting is offered only in edit mode; cmdDelRecord_Click checks the mode again in case it
    // is reached another way.
    const bool deletes = mode_ == EntryModes::Edit;
    cmdDelRecord->setEnabled(deletes);
    mnuDelRecord->setEnabled(deletes);
}

void frmEventList::cmdGetRecord_Click() {
    // The key is the text of the highlighted row's first column. No value means no row is
    // highlighted.
    const std::optional<QString> key = dgdEventList->highlightedText(Key);
    if (!key) {
        msgBox(QStringLiteral("No event is highlighted, so there is nothing to retrieve.\n"
                              "Highlight an event, then click Retrieve Event."),
               MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("Nothing to Retrieve"));
        return;
    }
    // For example, the key text "42" becomes session number 42, which the event screen or the
    // report writer then reads.
    lkp.CurrentSessionNum = Conv::toLong(Conv::val(*key));
    // The list hides while it acts; Retrieve_Event and Report_Event show it again whenever they
    // stop short or finish a report.
    hide();
    // The list acts in the mode it was loaded in: the event screen may have changed the mode
    // meanwhile (Next Event sets add mode).
    if (mode_ == EntryModes::Reports)
        Report_Event();
    else
        Retrieve_Event();
}

void frmEventList::Retrieve_Event() {
    const QString eventScreen = QStringLiteral("frmEvent");
    // Without a registered event screen there is nowhere to go, so the list simply comes back.
    if (!Screens::isRegistered(eventScreen)) {
        showActive();
        return;
    }
    // Setting edit mode before showing the event screen tells it to open the current session for
    // editing.
    lkp.EntryMode = EntryModes::Edit;
    Screens::show(eventScreen);
}

void frmEventList::Report_Event() {
    const QString eventName = dgdEventList->highlightedText(Name).value_or(QString());
    // For example, with Full chosen the dialog proposes "Lanekeep - Full Report".
    cdlEventList.fileName = QStringLiteral("Lanekeep - %1 Report").arg(RpType);
    const std::optional<QString> file = dialogs().fileDialog(cdlEventList);
    if (!file) {
        // Nothing is written, and nothing more is said.
        showActive();
        return;
    }
    // Keeping the chosen path makes it the proposal the next time a report is written from this
    // screen.
    cdlEventList.fileName = *file;
    bool written = false;
    {
        // The braces end the Hourglass before any message box appears. Only the type, event name
        // and session number narrow this report: the event type and both dates are passed empty.
        Hourglass hourglass(this);
        written = Write_Report(RpType, QString(), eventName, lkp.CurrentSessionNum, QDate(),
                               QDate(), *file, SyncHH);
    }
    // After a failed report the writer's own error box is the only message.
    if (written)
        msgBox(QStringLiteral("The report is complete.\nThe report is in the following file: %1")
                   .arg(*file),
               MsgButtons::OK, MsgIcon::Information, QStringLiteral("Report Complete"));
    showActive();
}

void frmEventList::cmdDelRecord_Click() {
    // Guards the menu route and any caller in reports mode, where the command is disabled.
    if (mode_ != EntryModes::Edit)
        return;
    const std::optional<QString> key = dgdEventList->highlightedText(Key);
    if (!key) {
        msgBox(QStringLiteral("No event is highlighted, so there is nothing to delete.\n"
                              "Highlight an event, then click Delete Event."),
               MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("Nothing to Delete"));
        return;
    }
    ErrorScope err(QStringLiteral("frmEventList, cmdDelRecord."));
    lkp.CurrentSessionNum = Conv::toLong(Conv::val(*key));
    const QString eventName = dgdEventList->highlightedText(Name).value_or(QString());
    const QString dateText = dgdEventList->highlightedText(Date).value_or(QString());
    // A date the regional rules can read is shown again in short form. Text they cannot read goes
    // into the question as it stands.
    const std::optional<QDate> date = Regional::parseDate(dateText);
    const QString bowled = date ? Regional::shortDate(*date) : dateText;

    // Declining is confirmed with its own message, and nothing is touched.
    if (!Forms::ask(QStringLiteral("Are you sure you want to delete this event?\n%1 bowled on %2")
                        .arg(eventName, bowled),
                    QStringLiteral("Confirm - Delete Record"), MsgIcon::None)) {
        msgBox(QStringLiteral("Record not deleted."), MsgButtons::OK, MsgIcon::None,
               QStringLiteral("Record Not Deleted"));
        return;
    }
    // The deletion receives the event name and the error scope, which reports any failure itself.
    if (!record.deleteWholeEvent(eventName, err)) {
        // Nothing was deleted: the error box is the only message, and the list shows every
        // event again as it was.
        err([&] { EventCount = Conv::toInteger(double(record.Load_All_Events())); });
        dgdEventList->showRows();
        return;
    }
    dgdEventList->showRows();
    msgBox(QStringLiteral("%1 has been deleted from the database").arg(eventName), MsgButtons::OK,
           MsgIcon::None, QStringLiteral("Record Deleted"));
    // The list loads anew with the event gone and its new count; this instance is closing.
    Screens::reload(screenName());
}

void frmEventList::cmdPrevious_Click() {
    if (Forms::ask(QStringLiteral("Return to previous screen?"),
                   QStringLiteral("Return - Previous Screen"), MsgIcon::None))
        Return_To_Previous_Form();
}

void frmEventList::cmdMain_Click() {
    if (!Forms::ask(QStringLiteral("Return to main menu?"), QStringLiteral("Return - Main Menu"),
                    MsgIcon::None))
        return;
    // This screen is unloaded first, and the main menu is shown after it.
    Screens::unload(screenName());
    Return_To_Main_Menu();
}

void frmEventList::cmdExit_Click() {
    int answer = 0;
    // Confirm_Exit takes the answer by reference; this handler does nothing with it afterwards.
    Confirm_Exit(answer);
}

void frmEventList::mnuLKPHelp_Click() {
    Show_Help(HelpTopic::Contents);
}

void frmEventList::mnuAbout_Click() {
    Forms::showAbout();
}

void frmEventList::optRpType_Click(int index) {
    // Any index other than 0 means Summary.
    RpType = index == 0 ? QStringLiteral("Full") : QStringLiteral("Summary");
}

void frmEventList::optSyncPDA_Click(int index) {
    // Index 0 is the Yes option, so only it turns sync on.
    SyncHH = index == 0;
}
