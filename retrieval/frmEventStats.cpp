/*
 * Writes the statistics report after gathering its filters. The inputs are an event type, optional
 * PDA sync, and an optional filter by date range and by one event name. Option toggles and check
 * box changes run handlers that enable, clear and refill the dependent controls, and keep
 * RptEventType, SyncHH, RptEventName, DateFrom and DateTo in step. The event name list is filled
 * by Get_Events for the chosen type whenever filtering by name is on. Generating validates any
 * date range, asks for a save file, then passes the gathered values to Write_Report. Reset_Form,
 * run on each load, puts every option and filter back to its default.
 */
#include "retrieval/frmEventStats.h"

#include <QHBoxLayout>
#include <QMenuBar>
#include <QVBoxLayout>
#include <optional>

#include "platform/DataFolder.h"
#include "platform/ErrorHandling.h"
#include "platform/Hourglass.h"
#include "platform/Regional.h"
#include "retrieval/EventStatsRecord.h"
#include "retrieval/modLKPReports.h"
#include "shell/Forms.h"
#include "shell/LKP_Globals.h"

namespace {

// The event types as the options name them, and as the report writer takes them.
const char* const EventTypes[] = {EventStatsRecord::AllEvents, "League", "Practice", "Tournament"};

// Positions in each two-button array; they double as the index handed to the handlers, so a
// handler sees 0 for Yes.
constexpr int Yes = 0;
constexpr int No = 1;

}  // namespace

frmEventStats::frmEventStats() : Screen(QStringLiteral("frmEventStats")) {
    setWindowTitle(QStringLiteral("Event Statistics"));
    buildControls();
    buildMenus();
    // These settings persist for the screen's life; Form_Load sets the folder and proposed file
    // name afresh on each load.
    cdlEventStats.kind = FileDialogKind::Save;
    cdlEventStats.title = QStringLiteral("Save Report");
    cdlEventStats.filter = QStringLiteral("Text Files(*.txt) | *.txt");
}

QGroupBox* frmEventStats::frame(const char* name, const char* caption, const char* toolTip) {
    // Parents to centralWidget(), so this must only be called after buildControls has set the
    // central widget.
    auto* f = new QGroupBox(QString::fromLatin1(caption), centralWidget());
    f->setObjectName(QString::fromLatin1(name));
    if (toolTip)
        f->setToolTip(QString::fromLatin1(toolTip));
    return f;
}

void frmEventStats::buildControls() {
    auto* central = new QWidget(this);
    setCentralWidget(central);

    lblTitle = Forms::title(central, "lblTitle", "Event Statistics");
    Image1 = Forms::logo(central, "Image1");

    fraSelEvent = frame("fraSelEvent", "Event &Type",
                        "Select the type of event that you would like to get statistics on");
    optEvType[0] = Forms::option(fraSelEvent, "optEvType", "All E&vents",
                                 "Check this box to get statistics on all your events");
    optEvType[1] = Forms::option(fraSelEvent, "optEvType", "&League");
    optEvType[2] = Forms::option(fraSelEvent, "optEvType", "Pr&actice");
    optEvType[3] = Forms::option(fraSelEvent, "optEvType", "To&urnament");
    // An option's rule runs when it becomes the chosen one, by the user or by another rule;
    // choosing the option already chosen changes nothing.
    auto* types = new QVBoxLayout(fraSelEvent);
    for (int i = 0; i < int(optEvType.size()); ++i) {
        types->addWidget(optEvType[i]);
        // Toggling fires for both the option losing the choice and the one gaining it. Filtering
        // on chosen runs the rule once, for the new choice.
        connect(optEvType[i], &QRadioButton::toggled, this, [this, i](bool chosen) {
            if (chosen)
                optEvType_Click(i);
        });
    }

    fraSyncPDA = frame("fraSyncPDA", "S&ync to PDA?");
    fraFilterOpt = frame("fraFilterOpt", "F&ilter Data?");
    // Builds a Yes/No pair in a frame, storing the buttons at Yes and No. Each handler is a member
    // pointer called with the index of the button that became chosen.
    auto yesNo = [this](QGroupBox* box, const char* name, std::array<QRadioButton*, 2>& options,
                        void (frmEventStats::*handler)(int)) {
        options[Yes] = Forms::option(box, name, "Yes");
        options[No] = Forms::option(box, name, "No");
        auto* row = new QHBoxLayout(box);
        for (int i : {Yes, No}) {
            row->addWidget(options[i]);
            connect(options[i], &QRadioButton::toggled, this, [this, handler, i](bool chosen) {
                if (chosen)
                    (this->*handler)(i);
            });
        }
        row->addStretch();
    };
    yesNo(fraSyncPDA, "optSync", optSync, &frmEventStats::optSync_Click);
    yesNo(fraFilterOpt, "optFilter", optFilter, &frmEventStats::optFilter_Click);

    fraFilter = frame("fraFilter", "Filter Options");
    chkDate = new QCheckBox(QStringLiteral("Date Range"), fraFilter);
    chkDate->setObjectName(QStringLiteral("chkDate"));
    txtFrom = Forms::box(fraFilter, "txtFrom");
    lblFrom = Forms::label(fraFilter, "lblFrom", "From", txtFrom);
    txtTo = Forms::box(fraFilter, "txtTo");
    lblTo = Forms::label(fraFilter, "lblTo", "To", txtTo);
    chkEvent = new QCheckBox(QStringLiteral("Event Name"), fraFilter);
    chkEvent->setObjectName(QStringLiteral("chkEvent"));
    lstEvent = new QListWidget(fraFilter);
    lstEvent->setObjectName(QStringLiteral("lstEvent"));
    // Single selection means lstEvent_Click only ever sees one chosen name.
    lstEvent->setSelectionMode(QAbstractItemView::SingleSelection);
    for (TextBox* b : {txtFrom, txtTo}) {
        b->setAlignment(Qt::AlignCenter);
        b->setFixedWidth(100);
    }
    // A check box's rule runs whenever its state changes, by the user or by another rule.
    connect(chkDate, &QCheckBox::toggled, this, &frmEventStats::chkDate_Click);
    connect(chkEvent, &QCheckBox::toggled, this, &frmEventStats::chkEvent_Click);
    connect(lstEvent, &QListWidget::itemSelectionChanged, this, &frmEventStats::lstEvent_Click);
    connect(txtFrom, &TextBox::gotFocus, this, &frmEventStats::txtFrom_GotFocus);
    connect(txtTo, &TextBox::gotFocus, this, &frmEventStats::txtTo_GotFocus);

    auto* dates = new QHBoxLayout;
    dates->addSpacing(20);
    dates->addWidget(lblFrom);
    dates->addWidget(txtFrom);
    dates->addSpacing(12);
    dates->addWidget(lblTo);
    dates->addWidget(txtTo);
    dates->addStretch();
    auto* filter = new QVBoxLayout(fraFilter);
    filter->addWidget(chkDate);
    filter->addLayout(dates);
    filter->addSpacing(6);
    filter->addWidget(chkEvent);
    filter->addWidget(lstEvent, 1);

    cmdGenReport = Forms::button(
        central, "cmdGenReport", "&Generate Report",
        "Retrieve the statistics based on the event type and retrieval options you selected");
    cmdReset =
        Forms::button(central, "cmdReset", "R&eset Form", "Reset all the controls in the form");
    cmdPrevious =
        Forms::button(central, "cmdPrevious", "P&revious Screen", "Return to the previous screen");
    cmdRpt = Forms::button(central, "cmdRpt", "Rep&orts Menu", nullptr);
    cmdMain = Forms::button(central, "cmdMain", "&Main Menu", "Return to the main menu");
    cmdExit = Forms::button(central, "cmdExit", "E&xit", "Exit Lanekeep");
    connect(cmdGenReport, &QPushButton::clicked, this, &frmEventStats::cmdGenReport_Click);
    connect(cmdReset, &QPushButton::clicked, this, &frmEventStats::cmdReset_Click);
    connect(cmdPrevious, &QPushButton::clicked, this, &frmEventStats::cmdPrevious_Click);
    connect(cmdRpt, &QPushButton::clicked, this, &frmEventStats::cmdRpt_Click);
    connect(cmdMain, &QPushButton::clicked, this, &frmEventStats::cmdMain_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmEventStats::cmdExit_Click);

    // The options on the left, the filter in the middle, the commands in a column on the right.
    auto* head = new QHBoxLayout;
    head->addWidget(lblTitle, 1, Qt::AlignLeft | Qt::AlignVCenter);
    head->addWidget(Image1, 0, Qt::AlignRight);

    auto* options = new QVBoxLayout;
    options->setSpacing(10);
    for (QGroupBox* f : {fraSelEvent, fraSyncPDA, fraFilterOpt})
        options->addWidget(f);
    options->addStretch();

    auto* commands = new QVBoxLayout;
    for (QPushButton* b : {cmdGenReport, cmdReset, cmdPrevious, cmdRpt, cmdMain, cmdExit})
        commands->addWidget(b);
    commands->addStretch();

    auto* body = new QHBoxLayout;
    body->setSpacing(16);
    body->addLayout(options);
    body->addWidget(fraFilter, 1);
    body->addLayout(commands);

    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(14, 10, 14, 14);
    outer->addLayout(head);
    outer->addLayout(body, 1);

    Forms::tabOrder({optEvType[0], optEvType[1], optEvType[2], optEvType[3], optSync[Yes],
                     optSync[No], optFilter[Yes], optFilter[No], chkDate, txtFrom, txtTo, chkEvent,
                     lstEvent, cmdGenReport, cmdReset, cmdPrevious, cmdRpt, cmdMain, cmdExit});
    resize(700, 400);
}

void frmEventStats::buildMenus() {
    mnuFile = Forms::menu(menuBar(), "mnuFile", "&File");
    mnuExit = Forms::item(mnuFile, "mnuExit", "E&xit", this, &frmEventStats::mnuExit_Click);
    mnuCommands = Forms::menu(menuBar(), "mnuCommands", "&Commands");
    mnuRetrieve = Forms::item(mnuCommands, "mnuRetrieve", "&Generate Report", this,
                              &frmEventStats::mnuRetrieve_Click);
    mnuReset =
        Forms::item(mnuCommands, "mnuReset", "R&eset Form", this, &frmEventStats::mnuReset_Click);
    mnuPrevious = Forms::item(mnuCommands, "mnuPrevious", "&Previous Screen", this,
                              &frmEventStats::mnuPrevious_Click);
    mnuRptMenu = Forms::item(mnuCommands, "mnuRptMenu", "Rep&orts Menu", this,
                             &frmEventStats::mnuRptMenu_Click);
    mnuMain =
        Forms::item(mnuCommands, "mnuMain", "&Main Menu", this, &frmEventStats::mnuMain_Click);
    std::tie(mnuHelp, mnuLKPHelp, mnuAbout) =
        Forms::helpMenu(this, "mnuHelp", &frmEventStats::mnuLKPHelp_Click, "mnuAbout",
                        &frmEventStats::mnuAbout_Click);
}

void frmEventStats::Form_Load() {
    // Statistics are a report, so the shared entry mode is set before anything else on this screen
    // reads it.
    lkp.EntryMode = EntryModes::Reports;
    cdlEventStats.initialFolder = DataFolder::reportsFolder();
    // The proposed name is reset on every load, so a file chosen on an earlier visit is not
    // offered again.
    cdlEventStats.fileName = QStringLiteral("Lanekeep - Statistics Report");
    Reset_Form();
    centre();
    // The first option of the tab order takes the focus when the screen shows, and is chosen.
    optEvType[0]->setChecked(true);
    optEvType[0]->setFocus();
}

// ---- Options ----

void frmEventStats::uncheck(QCheckBox* box) {
    // Only a real change of state emits toggled, so on an already unchecked box this runs no
    // handler.
    box->setChecked(false);
}

void frmEventStats::Reset_Form() {
    fraSyncPDA->setVisible(true);
    fraSyncPDA->setEnabled(true);
    // With the No sync option chosen, optSync_Click sets SyncHH to false when the state changes.
    optSync[No]->setChecked(true);
    fraFilterOpt->setEnabled(true);
    // Already chosen, filter "No" has nothing left to undo.
    optFilter[No]->setChecked(true);
    fraFilter->setEnabled(false);
    // If either box was checked, unchecking it runs its handler, which clears its boxes or list.
    // The explicit clears below cover the case where nothing fires.
    uncheck(chkDate);
    uncheck(chkEvent);
    RptEventName.clear();
    // Set here as well, because chkDate_Click does not run when the box was already unchecked.
    DateFrom = QDate();
    DateTo = QDate();
}

void frmEventStats::optEvType_Click(int index) {
    RptEventType = QString::fromLatin1(EventTypes[index]);
    // Refilling here keeps the name list limited to the newly chosen type. Get_Events also forgets
    // any name already chosen.
    if (optFilter[Yes]->isChecked() && chkEvent->isChecked())
        Get_Events();
}

void frmEventStats::optSync_Click(int index) {
    SyncHH = index == Yes;
}

void frmEventStats::optFilter_Click(int index) {
    const bool filtering = index == Yes;
    fraFilter->setEnabled(filtering);
    // Unchecking first lets the check box handlers clear the dates and names before the boxes are
    // disabled.
    uncheck(chkDate);
    uncheck(chkEvent);
    chkDate->setEnabled(filtering);
    chkEvent->setEnabled(filtering);
    // Empties the list even when chkEvent was already unchecked and so sent no toggle.
    if (!filtering)
        lstEvent->clear();
    lstEvent->setEnabled(filtering);
}

void frmEventStats::chkDate_Click() {
    if (!chkDate->isChecked()) {
        // Turning the range off empties and disables both boxes and forgets the dates, so a report
        // with no range passes null dates.
        for (TextBox* b : {txtFrom, txtTo}) {
            b->setEnabled(false);
            b->clear();
        }
        DateFrom = QDate();
        DateTo = QDate();
        return;
    }
    txtFrom->setEnabled(true);
    txtTo->setEnabled(true);
    txtFrom->clear();
    // The end date defaults to today in regional short form, and the start is left blank for the
    // user to type, with the focus put there.
    txtTo->setText(Regional::shortDate(lkp.TodayDate));
    txtFrom->setFocus();
}

void frmEventStats::chkEvent_Click() {
    if (chkEvent->isChecked()) {
        Get_Events();
        return;
    }
    // Forgetting the name means a report without the name filter is not narrowed to an event
    // chosen earlier.
    lstEvent->clear();
    RptEventName.clear();
}

void frmEventStats::lstEvent_Click() {
    const QList<QListWidgetItem*> chosen = lstEvent->selectedItems();
    // Clearing the list also changes the selection, so this yields an empty name then.
    RptEventName = chosen.isEmpty() ? QString() : chosen.first()->text();
}

void frmEventStats::txtFrom_GotFocus() {
    txtFrom->selectAll();
}

void frmEventStats::txtTo_GotFocus() {
    txtTo->selectAll();
}

void frmEventStats::Get_Events() {
    ErrorScope err(QStringLiteral("Event Statistics, Get_Events."));
    lstEvent->clear();
    RptEventName.clear();
    // The list and name are cleared first, so a failed select leaves an empty list. err returns
    // false after showing its error box.
    if (!err([&] { EventStatsRecord::Select_Event_Names(adoLKPEvent, RptEventType); }))
        return;
    Recordset& names = adoLKPEvent.recordset();
    // An empty result is reported, and the list stays empty.
    if (names.recordCount() == 0) {
        msgBox(QStringLiteral("No events in the database"), MsgButtons::OK, MsgIcon::Information,
               QStringLiteral("No Events"));
        return;
    }
    // A name without a value cannot be listed: its box is shown and the next name follows.
    for (names.moveFirst(); !names.eof(); names.moveNext()) {
        err([&] {
            const QVariant name = names.field(QStringLiteral("fldEventName"));
            if (name.isNull())
                throw AppError::invalidUseOfNull();
            lstEvent->addItem(name.toString());
        });
    }
}

void frmEventStats::Check_Dates(bool& ok) {
    // Starting false means every early return reports failure. The dates are stored only when all
    // three checks pass.
    ok = false;
    const std::optional<QDate> from = Regional::parseDate(txtFrom->text());
    if (!from) {
        msgBox(QStringLiteral("Invalid date format in report starting date."), MsgButtons::OK,
               MsgIcon::Critical, QStringLiteral("Invalid Date Format"));
        txtFrom->setFocus();
        return;
    }
    const std::optional<QDate> to = Regional::parseDate(txtTo->text());
    if (!to) {
        msgBox(QStringLiteral("Invalid date format in report ending date."), MsgButtons::OK,
               MsgIcon::Critical, QStringLiteral("Invalid Date Format"));
        txtTo->setFocus();
        return;
    }
    // Equal dates pass. For example, a start of 5 May and an end of 4 May fails, and the focus
    // goes to the start box.
    if (*to < *from) {
        msgBox(QStringLiteral("Starting date must be less than or equal to ending date."),
               MsgButtons::OK, MsgIcon::Critical, QStringLiteral("Invalid Start Date"));
        txtFrom->setFocus();
        return;
    }
    ok = true;
    DateFrom = *from;
    DateTo = *to;
}

// ---- Commands ----

void frmEventStats::cmdGenReport_Click() {
    // Dates are checked only when the range is on. Otherwise DateFrom and DateTo stay null, as
    // Reset_Form or chkDate_Click left them.
    if (chkDate->isChecked()) {
        bool ok = false;
        Check_Dates(ok);
        if (!ok)
            return;
    }
    ErrorScope err(QStringLiteral("Event Statistics, Get_Events."));
    std::optional<QString> file;
    err([&] { file = dialogs().fileDialog(cdlEventStats); });
    // A cancelled dialog, or one that failed inside err, leaves file empty, and nothing more
    // happens.
    if (!file)
        return;
    // Storing the path back makes it the dialog's proposal for the next report on this visit.
    cdlEventStats.fileName = *file;
    RptFileName = *file;
    bool written = false;
    err([&] {
        Hourglass hourglass(this);
        // The session number is 0 and RptEventName may be empty; the type, name and dates gathered
        // above are the only narrowing passed.
        written = Write_Report(QStringLiteral("Statistics"), RptEventType, RptEventName, 0,
                               DateFrom, DateTo, RptFileName, SyncHH);
    });
    // After a failed report the writer's own error box is the only message.
    if (written)
        msgBox(QStringLiteral("The report is complete.\nThe report is in the following file: ") +
                   RptFileName,
               MsgButtons::OK, MsgIcon::Information, QStringLiteral("Report Complete"));
}

void frmEventStats::cmdReset_Click() {
    // Resetting does not change the chosen event type.
    if (Forms::ask(QStringLiteral("Reset the form?"), QStringLiteral("Reset Form")))
        Reset_Form();
}

void frmEventStats::cmdPrevious_Click() {
    if (Forms::ask(QStringLiteral("Return to previous screen?"), QStringLiteral("Previous Screen")))
        Return_To_Previous_Form();
}

void frmEventStats::cmdRpt_Click() {
    // The report menu is then the only loaded screen; leaving it shows the main menu again.
    if (Forms::ask(QStringLiteral("Return to reports menu?"), QStringLiteral("Return to Reports")))
        Screens::returnTo(QStringLiteral("frmReports"));
}

void frmEventStats::cmdMain_Click() {
    if (Forms::ask(QStringLiteral("Return to main menu?"), QStringLiteral("Return to Main")))
        Return_To_Main_Menu();
}

void frmEventStats::cmdExit_Click() {
    // Confirm_Exit fills the answer by reference, and this handler does not read it afterwards.
    int answer = 0;
    Confirm_Exit(answer);
}

void frmEventStats::mnuLKPHelp_Click() {
    Show_Help(HelpTopic::Contents);
}

void frmEventStats::mnuAbout_Click() {
    Forms::showAbout();
}
