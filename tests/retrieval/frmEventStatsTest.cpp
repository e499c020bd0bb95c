// The statistics screen: its option rules, the date checks, the report it starts and the ways
// back.
#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenuBar>
#include <functional>

#include "FoldingTexts.h"
#include "LanekeepTest.h"
#include "PointerWatch.h"
#include "platform/DataFolder.h"
#include "platform/Regional.h"
#include "platform/Screen.h"
#include "retrieval/frmEventStats.h"
#include "retrieval/frmReports.h"
#include "shell/LKP_Globals.h"

namespace {

using Act = std::function<void(frmEventStats*, ScriptedDialogs&)>;

// Renders a flag as "on" or "off" for the state strings compared below.
QString onOff(bool on) {
    return on ? QStringLiteral("on") : QStringLiteral("off");
}

// What the user sees of the options, and what the screen will hand the report writer.
QString state(frmEventStats* s) {
    QStringList names;
    for (int i = 0; i < s->lstEvent->count(); ++i)
        names << s->lstEvent->item(i)->text();
    // Shows a text box as its enabled flag followed by its text in quotes, for example "on ''" for
    // an enabled, empty box.
    const auto box = [](TextBox* b) { return onOff(b->isEnabled()) + " '" + b->text() + "'"; };
    // Each .arg fills the lowest-numbered placeholders that are left. The first call fills %1 to
    // %9 and the second fills %10 to %12 with the list's enabled flag, its names joined by '|' and
    // the chosen name.
    return QStringLiteral(
               "type %1 | sync %2 | filter %3 | date %4 %5 | from %6 | to %7 | "
               "event %8 %9 | list %10 [%11] | name '%12'")
        .arg(s->RptEventType, onOff(s->SyncHH), onOff(s->fraFilter->isEnabled()),
             onOff(s->chkDate->isChecked()), onOff(s->chkDate->isEnabled()), box(s->txtFrom),
             box(s->txtTo), onOff(s->chkEvent->isChecked()), onOff(s->chkEvent->isEnabled()))
        .arg(onOff(s->lstEvent->isEnabled()), names.join('|'), s->RptEventName);
}

// The lines of a report file, without their CR LF ends.
QStringList linesOf(const QString& path) {
    // A file that cannot be opened gives an empty list, so the size assertions in the tests fail
    // instead of reading garbage.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // The file is read as Latin-1 and split on CR LF, so a file that ends in CR LF yields a final
    // empty string.
    return QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
}

// Notes the pointer at the moment each box is shown.
class frmEventStatsTest : public LanekeepTest {
protected:
    // There are five events. "Tuesday Mixed" is added twice, and it and "Seniors' Cup" take the
    // helper's default type, which the expected league list counts as League. "Mixer League" is
    // stored as "League" in mixed case, and only "Morning Practice" is a practice. No tournament
    // is added, which the empty-tournament test depends on.
    void SetUp() override {
        LanekeepTest::SetUp();
        addEvent("Tuesday Mixed", QDate(2006, 1, 10));
        addEvent("Tuesday Mixed", QDate(2006, 1, 17));
        addEvent("Mixer League", QDate(2006, 2, 1), "League");
        addEvent("Seniors' Cup", QDate(2006, 2, 8));
        addEvent("Morning Practice", QDate(2006, 3, 1), "PRACTICE");
        open();
    }
    // Main menu, Reports, Statistical Reports.
    void open() {
        // Screens left from an earlier case are unloaded and their events processed before main
        // loads again; the looping tests call open once per case.
        Screens::unloadAll();
        processEvents();
        Screens::load(QStringLiteral("frmMain"))->hide();
        Screens::show(QStringLiteral("frmReports"));
        // Triggering the Statistics menu item loads the statistics screen, which is then looked up
        // by name; it must exist for every test that follows.
        Screens::find<frmReports>(QStringLiteral("frmReports"))->mnuStats->trigger();
        stats_ = Screens::find<frmEventStats>(QStringLiteral("frmEventStats"));
        ASSERT_NE(stats_, nullptr);
    }
    // The name is used exactly as given, so "league stats" has no extension and the reader opens
    // it as such.
    QString reportPath(const QString& name) const {
        return DataFolder::reportsFolder() + QLatin1Char('/') + name;
    }

    frmEventStats* stats_ = nullptr;
};

TEST_F(frmEventStatsTest, ScreenHoldsItsControlsAndMenus) {
    EXPECT_EQ(stats_->windowTitle(), "Event Statistics");
    EXPECT_EQ(stats_->lblTitle->text(), "Event Statistics");
    EXPECT_EQ(lkp.EntryMode, EntryModes::Reports);
    const std::pair<QWidget*, QString> captions[] = {
        {stats_->optEvType[0], "All E&vents"},
        {stats_->optEvType[1], "&League"},
        {stats_->optEvType[2], "Pr&actice"},
        {stats_->optEvType[3], "To&urnament"},
        {stats_->optSync[0], "Yes"},
        {stats_->optSync[1], "No"},
        {stats_->optFilter[0], "Yes"},
        {stats_->optFilter[1], "No"},
        {stats_->chkDate, "Date Range"},
        {stats_->chkEvent, "Event Name"},
        {stats_->cmdGenReport, "&Generate Report"},
        {stats_->cmdReset, "R&eset Form"},
        {stats_->cmdPrevious, "P&revious Screen"},
        {stats_->cmdRpt, "Rep&orts Menu"},
        {stats_->cmdMain, "&Main Menu"},
        {stats_->cmdExit, "E&xit"},
    };
    // Every widget listed is a kind of button, so its caption is its text.
    for (const auto& [widget, caption] : captions)
        EXPECT_EQ(static_cast<QAbstractButton*>(widget)->text(), caption);
    EXPECT_EQ(stats_->fraSelEvent->title(), "Event &Type");
    EXPECT_EQ(stats_->fraSyncPDA->title(), "S&ync to PDA?");
    EXPECT_EQ(stats_->fraFilterOpt->title(), "F&ilter Data?");
    EXPECT_EQ(stats_->fraFilter->title(), "Filter Options");
    EXPECT_EQ(stats_->lblFrom->text(), "From");
    EXPECT_EQ(stats_->lblTo->text(), "To");
    EXPECT_EQ(stats_->fraSelEvent->toolTip(),
              "Select the type of event that you would like to get statistics on");
    EXPECT_EQ(stats_->optEvType[0]->toolTip(),
              "Check this box to get statistics on all your events");
    EXPECT_EQ(stats_->cmdGenReport->toolTip(),
              "Retrieve the statistics based on the event type and retrieval options you "
              "selected");
    EXPECT_EQ(stats_->cmdReset->toolTip(), "Reset all the controls in the form");
    EXPECT_EQ(stats_->cmdExit->toolTip(), "Exit Lanekeep");

    // Each entry pairs an action's object name with its caption, so both the menu structure and
    // its accelerators are checked.
    EXPECT_EQ(captionsOf(stats_->menuBar()->actions()),
              (QStringList{"mnuFile=&File", "mnuCommands=&Commands", "mnuHelp=&Help"}));
    EXPECT_EQ(captionsOf(stats_->mnuFile->actions()), QStringList{"mnuExit=E&xit"});
    EXPECT_EQ(captionsOf(stats_->mnuCommands->actions()),
              (QStringList{"mnuRetrieve=&Generate Report", "mnuReset=R&eset Form",
                           "mnuPrevious=&Previous Screen", "mnuRptMenu=Rep&orts Menu",
                           "mnuMain=&Main Menu"}));
    EXPECT_EQ(captionsOf(stats_->mnuHelp->actions()),
              (QStringList{"mnuLKPHelp=Lanekeep Help", "mnuAbout=&About"}));
    EXPECT_EQ(stats_->mnuLKPHelp->shortcut(), QKeySequence(Qt::Key_F1));

    // "All Events" is first in the tab order and has the focus when the screen shows.
    EXPECT_EQ(stats_->focusWidget(), stats_->optEvType[0]);
    // This walks the focus chain once around, from All Events back to it. It keeps only named
    // widgets that take Tab focus, which is why each option group appears once per button.
    QStringList order;
    QWidget* w = stats_->optEvType[0];
    do {
        if (w->focusPolicy() & Qt::TabFocus && !w->objectName().isEmpty())
            order << w->objectName();
        w = w->nextInFocusChain();
    } while (w != stats_->optEvType[0]);
    EXPECT_EQ(order, (QStringList{"optEvType", "optEvType", "optEvType", "optEvType", "optSync",
                                  "optSync", "optFilter", "optFilter", "chkDate", "txtFrom",
                                  "txtTo", "chkEvent", "lstEvent", "cmdGenReport", "cmdReset",
                                  "cmdPrevious", "cmdRpt", "cmdMain", "cmdExit"}));
}

TEST_F(frmEventStatsTest, OptionRules) {
    // Checking Date Range puts today's date, in the regional short form, into the to-box; the
    // expected strings use this value.
    const QString today = Regional::shortDate(lkp.TodayDate);
    // Each helper returns one user step to run on the screen, so a case can be written as a list
    // of steps.
    const auto optType = [](int i) { return [i](frmEventStats* s) { s->optEvType[i]->click(); }; };
    const auto filterYes = [](frmEventStats* s) { s->optFilter[0]->click(); };
    const auto filterNo = [](frmEventStats* s) { s->optFilter[1]->click(); };
    const auto dateBox = [](frmEventStats* s) { s->chkDate->click(); };
    const auto eventBox = [](frmEventStats* s) { s->chkEvent->click(); };
    const auto choose = [](int row) {
        return [row](frmEventStats* s) { s->lstEvent->setCurrentRow(row); };
    };
    const auto typeFrom = [](frmEventStats* s) { s->txtFrom->setText("1/1/2006"); };
    const auto syncYes = [](frmEventStats* s) { s->optSync[0]->click(); };
    struct Case {
        const char* what;
        QList<std::function<void(frmEventStats*)>> steps;
        QString expected;
    };
    // The list is sorted by name and "Tuesday Mixed", stored twice, appears once; the league list
    // lacks only "Morning Practice".
    const QString allNames = "Mixer League|Morning Practice|Seniors' Cup|Tuesday Mixed";
    const QString leagueNames = "Mixer League|Seniors' Cup|Tuesday Mixed";
    const Case cases[] = {
        {"as the screen opens",
         {},
         "type All Events | sync off | filter off | date off off | from off '' | to off '' | "
         "event off off | list off [] | name ''"},
        {"filter Yes: the date boxes as loaded, enabled and empty",
         {filterYes},
         "type All Events | sync off | filter on | date off on | from on '' | to on '' | "
         "event off on | list on [] | name ''"},
        {"date range checked: today in the to-box",
         {filterYes, dateBox},
         "type All Events | sync off | filter on | date on on | from on '' | to on '" + today +
             "' | event off on | list on [] | name ''"},
        {"date range unchecked again: both boxes disabled and empty",
         {filterYes, dateBox, typeFrom, dateBox},
         "type All Events | sync off | filter on | date off on | from off '' | to off '' | "
         "event off on | list on [] | name ''"},
        {"event name for all events: each name once, in name order",
         {filterYes, eventBox},
         "type All Events | sync off | filter on | date off on | from on '' | to on '' | "
         "event on on | list on [" +
             allNames + "] | name ''"},
        {"event name for leagues, stored in any letter case",
         {optType(1), filterYes, eventBox, choose(2)},
         "type League | sync off | filter on | date off on | from on '' | to on '' | "
         "event on on | list on [" +
             leagueNames + "] | name 'Tuesday Mixed'"},
        {"a type change refills the names and clears the chosen one",
         {optType(1), filterYes, eventBox, choose(0), optType(2)},
         "type Practice | sync off | filter on | date off on | from on '' | to on '' | "
         "event on on | list on [Morning Practice] | name ''"},
        {"a type change without the name box leaves the list alone",
         {filterYes, optType(2)},
         "type Practice | sync off | filter on | date off on | from on '' | to on '' | "
         "event off on | list on [] | name ''"},
        {"event name unchecked: list and name cleared",
         {filterYes, eventBox, choose(1), eventBox},
         "type All Events | sync off | filter on | date off on | from on '' | to on '' | "
         "event off on | list on [] | name ''"},
        {"filter No after dates and a name: everything cleared and disabled",
         {syncYes, filterYes, dateBox, typeFrom, eventBox, choose(3), filterNo},
         "type All Events | sync on | filter off | date off off | from off '' | to off '' | "
         "event off off | list off [] | name ''"},
        {"choosing the chosen filter and type again changes nothing",
         {optType(1), filterYes, dateBox, typeFrom, eventBox, choose(0), filterYes, optType(1)},
         "type League | sync off | filter on | date on on | from on '1/1/2006' | to on '" + today +
             "' | event on on | list on [" + leagueNames + "] | name 'Mixer League'"},
        {"filter Yes again after No: the date boxes stay disabled",
         {filterYes, dateBox, filterNo, filterYes},
         "type All Events | sync off | filter on | date off on | from off '' | to off '' | "
         "event off on | list on [] | name ''"},
    };
    // The screen is reopened for each case so no option or list content carries from one case to
    // the next.
    for (const Case& c : cases) {
        open();
        for (const auto& step : c.steps)
            step(stats_);
        EXPECT_EQ(state(stats_), c.expected) << c.what;
        // Changing options never fills the report dates; they are set only when a report is
        // generated.
        EXPECT_TRUE(stats_->DateFrom.isNull() && stats_->DateTo.isNull()) << c.what;
    }
}

TEST_F(frmEventStatsTest, DateRangeCheckedPutsTheFocusInTheFromBox) {
    stats_->optFilter[0]->click();
    stats_->chkDate->click();
    EXPECT_EQ(stats_->focusWidget(), stats_->txtFrom);
}

// Tournament has no events in the sample, so checking Event Name shows the information box, and
// the box stays checked over an empty list.
TEST_F(frmEventStatsTest, EventNameForATypeWithoutEventsSaysSoAndStaysChecked) {
    stats_->optEvType[3]->click();
    stats_->optFilter[0]->click();
    dialogs_->expectBox(QStringLiteral("No Events"), MsgAnswer::OK, "No events in the database");
    stats_->chkEvent->click();
    const MessageBoxRequest box = dialogs_->messages()[0];
    EXPECT_EQ(box.text, "No events in the database");
    EXPECT_EQ(box.icon, MsgIcon::Information);
    EXPECT_EQ(stats_->lstEvent->count(), 0);
    EXPECT_TRUE(stats_->chkEvent->isChecked());
}

// Names that differ only in letter case, beyond A-Z too, are listed once: the filter finds them
// all by the one name.
TEST_F(frmEventStatsTest, NamesDifferingOnlyInLetterCaseAreListedOnce) {
    // Each pair is stored as two practice events on different days, one in each spelling.
    for (const FoldingText& t : FoldingTexts) {
        addEvent(u8(t.stored), QDate(2006, 2, 1), "PRACTICE");
        addEvent(u8(t.sameText), QDate(2006, 2, 2), "PRACTICE");
    }
    stats_->optEvType[2]->click();
    stats_->optFilter[0]->click();
    stats_->chkEvent->click();
    QStringList names;
    for (int i = 0; i < stats_->lstEvent->count(); ++i)
        names << stats_->lstEvent->item(i)->text();
    // The practice of the sample, and one entry for each pair.
    EXPECT_EQ(names.size(), int(std::size(FoldingTexts)) + 1) << names.join('|').toStdString();
    // removeDuplicates returns how many entries it removed, so 0 means no name appears twice
    // exactly.
    EXPECT_EQ(names.removeDuplicates(), 0);
    // Either spelling of a pair may be the one listed; the count check above ensures only one of
    // them is.
    for (const FoldingText& t : FoldingTexts) {
        const bool listed = names.contains(u8(t.stored)) || names.contains(u8(t.sameText));
        EXPECT_TRUE(listed) << t.stored;
    }
}

// The inserted row has a type but no name. Checking Event Name raises the Database Error box for
// Get_Events, yet the list still fills with the named practice.
TEST_F(frmEventStatsTest, AnEventWithoutANameIsLeftOutOfTheListWithTheErrorBox) {
    sql("INSERT INTO tblEventInfo (fldEventType) VALUES ('PRACTICE')");
    stats_->optEvType[2]->click();
    stats_->optFilter[0]->click();
    dialogs_->expectBox(QStringLiteral("Database Error"), MsgAnswer::OK,
                        "Module: Event Statistics, Get_Events.");
    stats_->chkEvent->click();
    ASSERT_EQ(stats_->lstEvent->count(), 1);
    EXPECT_EQ(stats_->lstEvent->item(0)->text(), "Morning Practice");
}

// The from-box is checked before the to-box, and the order check comes last. The focus goes to the
// box the message names, and for "3/2/2006" after "3/1/2006" that is the from-box.
TEST_F(frmEventStatsTest, DatesThatAreRefusedStopTheReport) {
    struct Case {
        QString from, to, title, text;
        bool focusFrom;
    };
    const QString starting = "Invalid date format in report starting date.";
    const QString ending = "Invalid date format in report ending date.";
    const Case cases[] = {
        {"", "3/1/2006", "Invalid Date Format", starting, true},
        {"2/30/2006", "3/1/2006", "Invalid Date Format", starting, true},
        {"1/1/2006", "", "Invalid Date Format", ending, false},
        {"1/1/2006", "soon", "Invalid Date Format", ending, false},
        {"3/2/2006", "3/1/2006", "Invalid Start Date",
         "Starting date must be less than or equal to ending date.", true},
    };
    // Filter Yes and Date Range are set once, so both date boxes are enabled for every case.
    stats_->optFilter[0]->click();
    stats_->chkDate->click();
    for (const Case& c : cases) {
        // Each case starts with no recorded dialogs, so messages()[0] is that case's error box.
        dialogs_->clear();
        stats_->txtFrom->setText(c.from);
        stats_->txtTo->setText(c.to);
        // The focus starts on the button, so the focus check shows the screen moved it to the
        // refused box.
        stats_->cmdGenReport->setFocus();
        dialogs_->expectBox(c.title);
        stats_->cmdGenReport->click();  // no save dialog follows
        // Exactly one dialog means the error box stopped the report before the save dialog.
        ASSERT_EQ(dialogs_->shown().size(), 1u) << qPrintable(c.from + " " + c.to);
        const MessageBoxRequest box = dialogs_->messages()[0];
        EXPECT_EQ(box.text, c.text);
        EXPECT_EQ(box.icon, MsgIcon::Critical);
        EXPECT_EQ(box.buttons, MsgButtons::OK);
        EXPECT_EQ(stats_->focusWidget(), c.focusFrom ? stats_->txtFrom : stats_->txtTo);
        // A refused date leaves the stored start date unset.
        EXPECT_TRUE(stats_->DateFrom.isNull());
    }
}

// A range of one day and a range wholly in the future both pass. "01/02/2031", with its leading
// zero, parses to the same date as "1/2/2031".
TEST_F(frmEventStatsTest, OneDayAndFutureRangesAreAccepted) {
    stats_->optFilter[0]->click();
    stats_->chkDate->click();
    const std::pair<const char*, const char*> ranges[] = {{"3/1/2006", "3/1/2006"},
                                                          {"1/1/2030", "01/02/2031"}};
    for (const auto& [from, to] : ranges) {
        stats_->txtFrom->setText(from);
        stats_->txtTo->setText(to);
        // The save dialog is cancelled, yet the parsed dates are already stored, so they are set
        // before the dialog is shown.
        dialogs_->expectFile(std::nullopt);
        stats_->mnuRetrieve->trigger();
        EXPECT_EQ(stats_->DateFrom, *Regional::parseDate(from));
        EXPECT_EQ(stats_->DateTo, *Regional::parseDate(to));
    }
}

// Cancelling leaves the file name empty and writes nothing in the reports folder. No override
// cursor is left behind and only the statistics screen is visible.
TEST_F(frmEventStatsTest, CancelInTheSaveDialogDoesNothing) {
    dialogs_->expectFile(std::nullopt);
    stats_->cmdGenReport->click();
    ASSERT_EQ(dialogs_->shown().size(), 1u);
    const FileDialogRequest dialog = dialogs_->shown()[0].file;
    EXPECT_EQ(dialog.kind, FileDialogKind::Save);
    EXPECT_EQ(dialog.title, "Save Report");
    EXPECT_EQ(dialog.filter, "Text Files(*.txt) | *.txt");
    EXPECT_EQ(dialog.initialFolder, DataFolder::file(QStringLiteral("Reports")));
    // The proposed folder exists even though no report has been written yet.
    EXPECT_TRUE(QFileInfo(dialog.initialFolder).isDir());
    EXPECT_EQ(dialog.fileName, "Lanekeep - Statistics Report");
    EXPECT_TRUE(stats_->RptFileName.isEmpty());
    EXPECT_TRUE(QDir(dialog.initialFolder).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(visible(), QStringList{"frmEventStats"});
}

// League with January 2006 and "Tuesday Mixed" matches the events of 1/10 and 1/17, so the report
// says it found 2 events; "Mixer League" falls outside both the name and the dates.
TEST_F(frmEventStatsTest, ReportOfTheChosenOptionsAndTheNameKeptForTheNext) {
    const QString path = reportPath("league stats");
    stats_->optEvType[1]->click();
    stats_->optFilter[0]->click();
    stats_->chkDate->click();
    stats_->txtFrom->setText("1/1/2006");
    stats_->txtTo->setText("1/31/2006");
    stats_->chkEvent->click();
    stats_->lstEvent->setCurrentRow(2);  // Tuesday Mixed
    dialogs_->expectFile(path);
    dialogs_->expectBox(QStringLiteral("Report Complete"));
    stats_->cmdGenReport->click();
    const MessageBoxRequest done = dialogs_->messages()[0];
    EXPECT_EQ(done.text, "The report is complete.\nThe report is in the following file: " + path);
    EXPECT_EQ(done.icon, MsgIcon::Information);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // The two heading lines are indented by 23 spaces.
    const QString blanks(23, ' ');
    const QString date = "Report Date: " + Regional::shortDate(QDate::currentDate()) + ", ";
    QStringList lines = linesOf(path);  // no extension added to the chosen name
    ASSERT_GE(lines.size(), 9);
    EXPECT_TRUE(lines[3].startsWith(date)) << qPrintable(lines[3]);
    lines[3] = date;
    EXPECT_EQ(lines.mid(0, 9),
              (QStringList{blanks + "Lanekeep 2.0", blanks + "Statistical Report", "", date,
                           "Report Type: League", "Date Range: 1/1/2006 to 1/31/2006",
                           "Filter: Tuesday Mixed", "", "Found 2 matching events."}));

    // The next report proposes the name chosen last; filter No covers every event again.
    const QString all = reportPath("all.txt");
    // With All Events and Filter No the report has no date-range or filter lines: a blank line
    // follows the type, and all 5 sample events are found.
    stats_->optEvType[0]->click();
    stats_->optFilter[1]->click();
    dialogs_->clear();
    dialogs_->expectFile(all);
    dialogs_->expectBox(QStringLiteral("Report Complete"));
    stats_->mnuRetrieve->trigger();
    // The save dialog proposes the full path chosen for the previous report.
    EXPECT_EQ(dialogs_->shown()[0].file.fileName, path);
    lines = linesOf(all);
    ASSERT_GE(lines.size(), 7);
    EXPECT_EQ(lines.mid(4, 3),
              (QStringList{"Report Type: All Events", "", "Found 5 matching events."}));
}

// With the default Sync No, a report stays only in the reports folder. After Sync Yes, the next
// report is also copied under the same file name into the handheld's sync folder.
TEST_F(frmEventStatsTest, SyncYesCopiesTheReportToTheHandheldFolder) {
    lkp.HHType = QStringLiteral("Palm");
    lkp.HHSyncDir = dataFile(QStringLiteral("palm"));
    QDir().mkpath(lkp.HHSyncDir);
    dialogs_->expectFile(reportPath("kept here.txt"));
    dialogs_->expectBox(QStringLiteral("Report Complete"));
    stats_->cmdGenReport->click();
    EXPECT_FALSE(QFileInfo::exists(lkp.HHSyncDir + "/kept here.txt"));

    stats_->optSync[0]->click();
    dialogs_->expectFile(reportPath("copied.txt"));
    dialogs_->expectBox(QStringLiteral("Report Complete"));
    stats_->cmdGenReport->click();
    EXPECT_TRUE(QFileInfo::exists(lkp.HHSyncDir + "/copied.txt"));
}

// Writing into a folder that does not exist fails, so the writer's Database Error box is the only
// box, with no Report Complete box. The pointer over the screen was the hourglass, an arrow showed
// over the box, and no override cursor is left afterward.
TEST_F(frmEventStatsTest, FailedReportShowsOnlyTheWritersBoxOverTheHourglass) {
    PointerWatch watch(stats_);
    watch.expectFile(reportPath("missing/folder/stats.txt"));
    watch.expectBox(QStringLiteral("Database Error"), MsgAnswer::OK, "Write_Report");
    stats_->cmdGenReport->click();
    EXPECT_EQ(watch.titles(), QStringList{"Database Error"});
    EXPECT_EQ(watch.overScreen, QList<Qt::CursorShape>{Qt::WaitCursor});
    EXPECT_EQ(watch.overBox, QList<Qt::CursorShape>{Qt::ArrowCursor});
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(stats_->cursor().shape(), Qt::ArrowCursor);
}

// Answering No leaves every option as it was. Answering Yes clears sync, filter, dates and name
// and sets sync and filter to No, but League stays chosen.
TEST_F(frmEventStatsTest, ResetPutsBackEveryOptionButTheEventType) {
    stats_->optEvType[1]->click();
    stats_->optSync[0]->click();
    stats_->optFilter[0]->click();
    stats_->chkDate->click();
    stats_->chkEvent->click();
    stats_->lstEvent->setCurrentRow(0);
    const QString changed = state(stats_);
    dialogs_->expectBox(QStringLiteral("Reset Form"), MsgAnswer::No, "Reset the form?");
    stats_->cmdReset->click();
    EXPECT_EQ(state(stats_), changed);

    dialogs_->expectBox(QStringLiteral("Reset Form"), MsgAnswer::Yes);
    stats_->mnuReset->trigger();
    EXPECT_EQ(state(stats_),
              "type League | sync off | filter off | date off off | from off '' | to off '' | "
              "event off off | list off [] | name ''");
    EXPECT_TRUE(stats_->optEvType[1]->isChecked());
    EXPECT_TRUE(stats_->optSync[1]->isChecked());
    EXPECT_TRUE(stats_->optFilter[1]->isChecked());
}

// Each button asks a Yes/No question whose first button is the default; answering No keeps all
// three screens loaded. Answering Yes from the matching menu item leaves loaded and visible the
// screens listed in that case.
TEST_F(frmEventStatsTest, NavigationAsksAndActsOnlyOnYes) {
    struct Case {
        std::function<void(frmEventStats*)> button, item;
        QString title, text;
        QStringList loaded, visible;
    };
    const Case cases[] = {
        {[](frmEventStats* s) { s->cmdPrevious->click(); },
         [](frmEventStats* s) { s->mnuPrevious->trigger(); },
         "Previous Screen",
         "Return to previous screen?",
         {"frmMain", "frmReports"},
         {"frmReports"}},
        {[](frmEventStats* s) { s->cmdMain->click(); },
         [](frmEventStats* s) { s->mnuMain->trigger(); },
         "Return to Main",
         "Return to main menu?",
         {"frmMain"},
         {"frmMain"}},
        {[](frmEventStats* s) { s->cmdRpt->click(); },
         [](frmEventStats* s) { s->mnuRptMenu->trigger(); },
         "Return to Reports",
         "Return to reports menu?",
         {"frmReports"},
         {"frmReports"}},
    };
    for (const Case& c : cases) {
        open();
        dialogs_->clear();
        dialogs_->expectBox(c.title, MsgAnswer::No);
        c.button(stats_);
        EXPECT_EQ(Screens::loaded(), (QStringList{"frmMain", "frmReports", "frmEventStats"}));
        const MessageBoxRequest question = dialogs_->messages()[0];
        EXPECT_EQ(question.text, c.text);
        EXPECT_EQ(question.buttons, MsgButtons::YesNo);
        EXPECT_EQ(question.icon, MsgIcon::Question);
        EXPECT_EQ(question.defaultButton, MsgDefault::First);

        dialogs_->expectBox(c.title, MsgAnswer::Yes);
        c.item(stats_);
        processEvents();
        EXPECT_EQ(Screens::loaded(), c.loaded) << qPrintable(c.title);
        EXPECT_EQ(visible(), c.visible) << qPrintable(c.title);
    }
    // No way back changes the entry mode set when the statistics screen opened.
    EXPECT_EQ(lkp.EntryMode, EntryModes::Reports);
}

// Exit answered No leaves the program running. F1 Help opens the Contents topic and About shows
// over the statistics screen without hiding it. Exit from the menu answered Yes ends the program.
TEST_F(frmEventStatsTest, ExitAsksAndHelpAndAboutOpenOverTheScreen) {
    dialogs_->expectBox(QStringLiteral("Confirm - Exit"), MsgAnswer::No);
    stats_->cmdExit->click();
    EXPECT_FALSE(dialogs_->programEnded());
    stats_->mnuLKPHelp->trigger();
    EXPECT_EQ(dialogs_->helpTopics(), std::vector<int>{HelpTopic::Contents});
    stats_->mnuAbout->trigger();
    EXPECT_TRUE(Screens::find("frmAbout")->isVisible());
    EXPECT_TRUE(stats_->isVisible());
    dialogs_->expectBox(QStringLiteral("Confirm - Exit"), MsgAnswer::Yes);
    stats_->mnuExit->trigger();
    EXPECT_TRUE(dialogs_->programEnded());
}

}  // namespace
