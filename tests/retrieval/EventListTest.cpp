/*
 * Drives the event list screen against a test database in edit mode and in report mode, and checks
 * what it shows, how it deletes and how it hands off to the event screen. EventListTest builds
 * three events, opens the list the way an edit from the main menu does, and reads both the grid
 * and the message boxes that the dialog stub records. Each test scripts the boxes it expects, in
 * order, before the click that raises them, then checks that none are left pending. Looping tests
 * unload every screen, process events and empty the tables between rounds, so each case starts
 * from the same rows.
 */
#include <QDir>
#include <QHash>
#include <QMenuBar>

#include "../recording/RecordingTestSupport.h"
#include "ListTestSupport.h"
#include "platform/DataFolder.h"
#include "platform/TextFile.h"
#include "recording/frmEvent.h"
#include "retrieval/frmEventList.h"

namespace {

// Adds events with known series figures and opens the list over them. It also keeps the keys of
// the three standard events, so tests can find rows by key after sorting or deletion.
class EventListTest : public ListTest {
protected:
    // An event whose declared games are all recorded, with its series figures.
    qint32 event(const QString& name, const QDate& date, int games, int total, double average,
                 const QString& center = QStringLiteral("O'Neil Lanes")) {
        // addEvent takes only the name, date, type and declared games. The update then sets the
        // games recorded equal to the declared games, along with the series figures, the centre
        // and the comment 'kept', which the hidden comment column is checked against.
        const qint32 e = addEvent(name, date, QStringLiteral("LEAGUE"), games);
        sql("UPDATE tblEventInfo SET fldGmsRecorded = ?, fldSeriesTot = ?, fldSeriesAvg = ?, "
            "fldCenterName = ?, fldComment = 'kept' WHERE fldSessionNum = ?",
            {games, total, average, center, e});
        return e;
    }
    // Three events; the list shows them by name, then by date.
    void threeEvents() {
        // The list sorts by name, then by date, so City Classic is row 0, the 12/15/2005 event is
        // row 1 and this one is row 2. Every highlighted row index in these tests rests on that
        // order.
        mixed = event("Tuesday Mixed", QDate(2005, 12, 22), 3, 571, 190.3333);
        early = event("Tuesday Mixed", QDate(2005, 12, 15), 3, 540, 180);
        classic = event("City Classic", QDate(2006, 1, 7), 2, 401, 200.5, "Sunset Bowl");
    }
    frmEventList* openEditList(int count) {
        // The main screen is loaded and hidden so that it sits beneath the list on the screen
        // stack; Main Menu and Previous Screen return to it.
        Screens::load(QStringLiteral("frmMain"));
        Screens::hide(QStringLiteral("frmMain"));
        // The mode is set before the list is shown, because the list's load text and its report
        // options follow the entry mode.
        lkp.EntryMode = EntryModes::Edit;
        // The count is filled into the load box, so with no events it reads "There are 0 events
        // available to edit."
        dialogs_->expectBox("Lanekeep - Search Results", MsgAnswer::OK,
                            QString("There are %1 events available to edit.\nTo edit an event, "
                                    "highlight an event and click Retrieve Record.")
                                .arg(count));
        auto* list = static_cast<frmEventList*>(Screens::show(QStringLiteral("frmEventList")));
        // No pending box means the load raised exactly the scripted search-results box.
        EXPECT_EQ(dialogs_->pending(), 0);
        return list;
    }
    // Looks the list up afresh, because after a delete the list reloads and the pointer a test
    // holds may no longer be the loaded one.
    frmEventList* list() { return Screens::find<frmEventList>(QStringLiteral("frmEventList")); }
    // Only values can be bound, so the table name is formatted into the statement and the session
    // key is bound.
    int rows(const char* table, qint32 e) {
        return scalar(QString("SELECT COUNT(*) FROM %1 WHERE fldSessionNum = ?").arg(table), {e})
            .toInt();
    }
    // Zero until threeEvents runs.
    qint32 mixed = 0, early = 0, classic = 0;
};

TEST_F(EventListTest, EditModeListsEveryEventByNameThenDate) {
    threeEvents();
    frmEventList* f = openEditList(3);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->windowTitle(), "Event Listing");
    EXPECT_EQ(f->EventCount, 3);
    EXPECT_EQ(dialogs_->messages().front().icon, MsgIcon::None);
    // Only the visible columns' headers are joined; the three hidden columns are left out.
    EXPECT_EQ(shownHeaders(f->dgdEventList).join("|"),
              "Event Name|Date Bowled|Center Name|Games Bowled|Series Total|Series Avg.|"
              "Event Type");
    // Averages show two decimals (190.3333 shows as 190.33, 180 as 180.00) and dates show without
    // leading zeros.
    EXPECT_EQ(shownText(f->dgdEventList),
              "City Classic|1/7/2006|Sunset Bowl|2|401|200.50|LEAGUE\n"
              "Tuesday Mixed|12/15/2005|O'Neil Lanes|3|540|180.00|LEAGUE\n"
              "Tuesday Mixed|12/22/2005|O'Neil Lanes|3|571|190.33|LEAGUE");
    // The hidden columns hold the key, the comment and the games recorded, by position.
    const QAbstractItemModel* m = f->dgdEventList->model();
    // Ten model columns: the seven shown plus the three hidden ones at 0, 7 and 9.
    ASSERT_EQ(m->columnCount(), 10);
    for (int hidden : {0, 7, 9})
        EXPECT_TRUE(f->dgdEventList->isColumnHidden(hidden));
    // Row 0 is City Classic, so column 0 holds its key and column 9 its two recorded games, read
    // back as text.
    EXPECT_EQ(m->data(m->index(0, 0)).toInt(), classic);
    EXPECT_EQ(m->data(m->index(0, 7)).toString(), "kept");
    EXPECT_EQ(m->data(m->index(0, 9)).toString(), "2");
    // Editing: no report options, deletion allowed.
    EXPECT_FALSE(f->fraType->isEnabled());
    EXPECT_FALSE(f->optRpType[0]->isChecked());
    EXPECT_FALSE(f->optRpType[1]->isChecked());
    EXPECT_TRUE(f->fraSyncHH->isHidden());
    EXPECT_TRUE(f->cmdDelRecord->isEnabled());
    EXPECT_TRUE(f->mnuDelRecord->isEnabled());
}

TEST_F(EventListTest, ReportModeListsTheSearchsRowsInItsOrder) {
    threeEvents();
    // This fourth event also matches %Mix%, so the search finds three events: it and the two
    // Tuesday Mixed events, but not City Classic.
    event("Mixer League", QDate(2006, 2, 1), 3, 600, 200);
    // The search orders by date, newest first, and the list keeps that order instead of sorting by
    // name. Mixer League (2/1/2006) comes first and the 12/15/2005 event last.
    searchFound("frmSearchEvents",
                "SELECT * FROM tblEventInfo WHERE fldEventName LIKE ? ORDER BY fldDateBowled DESC",
                {"%Mix%"});
    // In report mode the load box adds a line saying how to make a report.
    dialogs_->expectBox("Lanekeep - Search Results", MsgAnswer::OK,
                        "Based on your search criteria, 3 event(s) were found.\nHighlight an "
                        "event and click Retrieve Record to create a report.");
    auto* f = static_cast<frmEventList*>(Screens::show(QStringLiteral("frmEventList")));
    EXPECT_EQ(f->EventCount, 3);
    const QStringList shown = shownRows(f->dgdEventList);
    ASSERT_EQ(shown.size(), 3);
    EXPECT_TRUE(shown[0].startsWith("Mixer League|2/1/2006|")) << qPrintable(shown[0]);
    EXPECT_TRUE(shown[2].startsWith("Tuesday Mixed|12/15/2005|")) << qPrintable(shown[2]);
    EXPECT_TRUE(f->fraType->isEnabled());
    // Report mode starts on a Full report, with sync set to No.
    EXPECT_TRUE(f->optRpType[0]->isChecked());
    EXPECT_EQ(f->RpType, "Full");
    EXPECT_FALSE(f->fraSyncHH->isHidden());
    EXPECT_TRUE(f->optSyncPDA[1]->isChecked());
    EXPECT_FALSE(f->SyncHH);
    // Deletion is offered only in edit mode.
    EXPECT_FALSE(f->cmdDelRecord->isEnabled());
    EXPECT_FALSE(f->mnuDelRecord->isEnabled());

    // Previous Screen shows the search again, still holding its query.
    dialogs_->expectBox("Return - Previous Screen", MsgAnswer::Yes, "Return to previous screen?");
    f->cmdPrevious->click();
    // The unload completes only once queued events are processed, so the list is checked after
    // that.
    processEvents();
    EXPECT_FALSE(Screens::isLoaded("frmEventList"));
    Screen* search = Screens::find("frmSearchEvents");
    ASSERT_NE(search, nullptr);
    EXPECT_TRUE(search->isVisible());
    // The search screen is reused, not rebuilt: its result still holds the bound pattern.
    EXPECT_EQ(searchResult("frmSearchEvents")->recordSourceParams(), QVariantList{"%Mix%"});
}

TEST_F(EventListTest, DeletingAnEventRemovesFramesGamesAndTheEventThenReloads) {
    // games is the number of games added to each of the two Tuesday Mixed events, frames the
    // frames per game, and titles the boxes expected after the delete question.
    struct Case {
        const char* what;
        int games, frames;
        QStringList titles;  // after the question
    };
    // No frames adds a "No Frames Recorded" box. No games adds "No Games Recorded" as well, since
    // with zero games the frame loop never runs. Both boxes come before "Record Deleted".
    const Case cases[] = {
        {"games and frames", 2, 3, {"Record Deleted", "Lanekeep - Search Results"}},
        {"games without frames",
         2,
         0,
         {"No Frames Recorded", "Record Deleted", "Lanekeep - Search Results"}},
        {"neither",
         0,
         0,
         {"No Frames Recorded", "No Games Recorded", "Record Deleted",
          "Lanekeep - Search Results"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        threeEvents();
        // Each game and frame goes to both Tuesday Mixed events, so the counts afterwards show
        // that the delete removes only the highlighted event's rows.
        for (int g = 1; g <= c.games; ++g) {
            addGame(mixed, g, 190, "P");
            addGame(early, g, 180, "P");  // another event's rows stay
            for (int n = 1; n <= c.frames; ++n) {
                addFrame(mixed, g, n, "X");
                addFrame(early, g, n, "X");
            }
        }
        frmEventList* f = openEditList(3);
        // Row 2 is the 12/22/2005 event, whose key is mixed.
        highlight(f->dgdEventList, 2);
        // Clearing the load box makes titles() start at the delete question.
        dialogs_->clear();
        dialogs_->expectBox("Confirm - Delete Record", MsgAnswer::Yes,
                            "Are you sure you want to delete this event?\n"
                            "Tuesday Mixed bowled on 12/22/2005");
        if (c.frames == 0)
            dialogs_->expectBox("No Frames Recorded", MsgAnswer::OK,
                                "No Frames recorded for Tuesday Mixed");
        if (c.games == 0)
            dialogs_->expectBox("No Games Recorded", MsgAnswer::OK,
                                "No Games recorded for Tuesday Mixed");
        // After deleting, the list reloads itself and reports one event fewer.
        dialogs_
            ->expectBox("Record Deleted", MsgAnswer::OK,
                        "Tuesday Mixed has been deleted from the database")
            .expectBox("Lanekeep - Search Results", MsgAnswer::OK,
                       "There are 2 events available to edit.");
        f->cmdDelRecord->click();
        processEvents();
        EXPECT_EQ(dialogs_->pending(), 0);
        QStringList expected{"Confirm - Delete Record"};
        expected += c.titles;
        EXPECT_EQ(dialogs_->titles(), expected);
        // Whole texts: none of these boxes ends with a full stop.
        const QHash<QString, QString> texts = {
            {"No Frames Recorded", "No Frames recorded for Tuesday Mixed"},
            {"No Games Recorded", "No Games recorded for Tuesday Mixed"},
            {"Record Deleted", "Tuesday Mixed has been deleted from the database"}};
        // Only the three boxes in the map are compared, so the question and the reload box are
        // skipped here.
        for (const MessageBoxRequest& box : dialogs_->messages()) {
            if (texts.contains(box.title)) {
                EXPECT_EQ(box.text, texts.value(box.title));
            }
        }
        // The question is a Yes/No box with no icon, and Yes is its default button.
        const MessageBoxRequest question = dialogs_->messages().front();
        EXPECT_EQ(question.buttons, MsgButtons::YesNo);
        EXPECT_EQ(question.icon, MsgIcon::None);
        EXPECT_EQ(question.defaultButton, MsgDefault::First);
        for (const char* table : {"tblFrameInfo", "tblGameInfo", "tblEventInfo"}) {
            EXPECT_EQ(rows(table, mixed), 0) << table;
            // The other event keeps everything. In the first case that is 2 games × 3 frames = 6
            // frames, 2 games and its 1 event row.
            EXPECT_EQ(rows(table, early), table == QString("tblFrameInfo")
                                              ? c.games * c.frames
                                              : (table == QString("tblGameInfo") ? c.games : 1))
                << table;
        }
        frmEventList* reloaded = list();
        ASSERT_NE(reloaded, nullptr);
        EXPECT_TRUE(reloaded->isVisible());
        EXPECT_EQ(reloaded->EventCount, 2);
        EXPECT_EQ(shownRows(reloaded->dgdEventList).size(), 2);
        // The current session number is left at the key of the deleted event, which was the
        // highlighted one.
        EXPECT_EQ(lkp.CurrentSessionNum, mixed);
        // Screens are unloaded and the tables emptied so the next case adds its rows to an empty
        // database.
        Screens::unloadAll();
        processEvents();
        dialogs_->clear();
        for (const char* table : {"tblFrameInfo", "tblGameInfo", "tblEventInfo"})
            sql(QString("DELETE FROM %1").arg(table));
    }
}

TEST_F(EventListTest, NoToTheDeleteQuestionDeletesNothing) {
    threeEvents();
    addGame(mixed, 1, 190, "P");
    addFrame(mixed, 1, 1, "X");
    frmEventList* f = openEditList(3);
    highlight(f->dgdEventList, 2);
    // Answering No raises only the "Record Not Deleted" notice.
    dialogs_->expectBox("Confirm - Delete Record", MsgAnswer::No)
        .expectBox("Record Not Deleted", MsgAnswer::OK, "Record not deleted.");
    f->mnuDelRecord->trigger();
    processEvents();
    EXPECT_EQ(rows("tblFrameInfo", mixed), 1);
    EXPECT_EQ(rows("tblGameInfo", mixed), 1);
    EXPECT_EQ(rows("tblEventInfo", mixed), 1);
    EXPECT_EQ(list(), f);
    EXPECT_TRUE(f->isVisible());
    // The notice, like the question, has no icon.
    EXPECT_EQ(dialogs_->messages().back().icon, MsgIcon::None);
}

// A deletion that cannot be stored undoes itself whole: the error box is the only message,
// nothing is said to be deleted, and the list stays as it was with every event.
TEST_F(EventListTest, FailedDeletionShowsTheErrorBoxAloneAndDeletesNothing) {
    // fault is SQL run before the list opens to make one step of the delete fail; moduleLine is
    // the step the error box names.
    struct Case {
        const char* what;
        const char* fault;
        const char* moduleLine;
    };
    // A trigger on games aborts the game deletion, which is reported from Delete_Records. A
    // trigger on the event row lets frames and games go first and is reported from cmdDelRecord. A
    // read-only connection fails on the first write.
    const Case cases[] = {
        {"games that cannot be deleted",
         "CREATE TRIGGER keep BEFORE DELETE ON tblGameInfo BEGIN SELECT RAISE(ABORT, 'kept'); END",
         "Module: frmEventList, Delete_Records"},
        {"an event row that cannot be deleted",
         "CREATE TRIGGER keep BEFORE DELETE ON tblEventInfo BEGIN SELECT RAISE(ABORT, 'kept'); END",
         "Module: frmEventList, cmdDelRecord."},
        {"a database that cannot be written", "PRAGMA query_only = 1",
         "Module: frmEventList, Delete_Records"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        threeEvents();
        for (int g = 1; g <= 2; ++g) {
            addGame(mixed, g, 190, "P");
            for (int n = 1; n <= 3; ++n)
                addFrame(mixed, g, n, "X");
        }
        // The fault is put in place before the list opens, so the load reads normally and only the
        // deletion is affected.
        sql(QString::fromLatin1(c.fault));
        frmEventList* f = openEditList(3);
        highlight(f->dgdEventList, 2);
        dialogs_->clear();
        dialogs_->expectBox("Confirm - Delete Record", MsgAnswer::Yes)
            .expectBox("Database Error", MsgAnswer::OK, c.moduleLine);
        f->cmdDelRecord->click();
        processEvents();
        EXPECT_EQ(dialogs_->titles(), (QStringList{"Confirm - Delete Record", "Database Error"}));
        // Turned off so that the cleanup deletes further down can write; in the trigger cases it
        // is off already.
        sql("PRAGMA query_only = 0");
        // Six frames and two games remain even when only the event row refused, so the frame and
        // game deletions were undone with it.
        EXPECT_EQ(rows("tblFrameInfo", mixed), 6);
        EXPECT_EQ(rows("tblGameInfo", mixed), 2);
        EXPECT_EQ(rows("tblEventInfo", mixed), 1);
        EXPECT_EQ(list(), f);
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(shownRows(f->dgdEventList).size(), 3);
        Screens::unloadAll();
        processEvents();
        dialogs_->clear();
        // The trigger is dropped before the tables are emptied, or the cleanup delete on its table
        // would abort too.
        sql("DROP TRIGGER IF EXISTS keep");
        for (const char* table : {"tblFrameInfo", "tblGameInfo", "tblEventInfo"})
            sql(QString("DELETE FROM %1").arg(table));
    }
}

TEST_F(EventListTest, RetrieveOpensTheHighlightedEventAndTheListComesBackUnchanged) {
    threeEvents();
    frmEventList* f = openEditList(3);
    // Row 1 is the 12/15/2005 event, so retrieving it must set the current session to early.
    highlight(f->dgdEventList, 1);
    f->cmdGetRecord->click();
    auto* ev = Screens::find<frmEvent>(QStringLiteral("frmEvent"));
    ASSERT_NE(ev, nullptr);
    EXPECT_TRUE(ev->isVisible());
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(lkp.CurrentSessionNum, early);
    EXPECT_EQ(ev->txtEvent->text(), "Tuesday Mixed");
    EXPECT_EQ(ev->txtDateBowled->text(), "12/15/2005");

    // Next Event on the event screen leaves add mode behind; the list still retrieves for
    // editing when it is shown again, without loading anew.
    lkp.EntryMode = EntryModes::Add;
    // Going back from the event screen in add mode asks to save (No), says the action was
    // cancelled, then asks to go back (Yes).
    dialogs_->expectBox("Save Event", MsgAnswer::No)
        .expectBox("Action Cancelled")
        .expectBox("Previous Screen", MsgAnswer::Yes);
    ev->cmdPrevious->click();
    processEvents();
    EXPECT_EQ(dialogs_->pending(), 0);
    EXPECT_EQ(list(), f);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(shownRows(f->dgdEventList).size(), 3);
    // The list comes back with the same rows and the same highlighted row.
    EXPECT_EQ(f->dgdEventList->selectionModel()->selectedRows().first().row(), 1);

    highlight(f->dgdEventList, 0);
    f->mnuRetrieve->trigger();
    ev = Screens::find<frmEvent>(QStringLiteral("frmEvent"));
    ASSERT_NE(ev, nullptr);
    EXPECT_TRUE(ev->isVisible());
    // Retrieving from the list puts the entry mode back to Edit.
    EXPECT_EQ(lkp.EntryMode, EntryModes::Edit);
    EXPECT_EQ(ev->txtEvent->text(), "City Classic");
    // In edit mode the event screen's reset button is disabled.
    EXPECT_FALSE(ev->cmdReset->isEnabled());
}

// A list that loads has its first row highlighted, as a grid always has a current row: Delete,
// Retrieve and the report act on it without a click.
TEST_F(EventListTest, CommandsActOnTheFirstRowWithoutAClick) {
    threeEvents();
    frmEventList* f = openEditList(3);
    // Loading puts the current index on row 0 without any click.
    EXPECT_EQ(f->dgdEventList->currentIndex().row(), 0);
    // The question names row 0's event, so a delete with no click acts on City Classic.
    dialogs_->expectBox("Confirm - Delete Record", MsgAnswer::No, "City Classic bowled on 1/7/2006")
        .expectBox("Record Not Deleted");
    f->cmdDelRecord->click();
    f->cmdGetRecord->click();
    auto* ev = Screens::find<frmEvent>(QStringLiteral("frmEvent"));
    ASSERT_NE(ev, nullptr);
    EXPECT_TRUE(ev->isVisible());
    EXPECT_EQ(lkp.CurrentSessionNum, classic);
    EXPECT_EQ(ev->txtEvent->text(), "City Classic");

    Screens::unloadAll();
    processEvents();
    dialogs_->clear();
    // A search ordered by date puts the 12/15/2005 event first, so the report made without a click
    // is about that event.
    searchFound("frmSearchEvents", "SELECT * FROM tblEventInfo ORDER BY fldDateBowled");
    dialogs_->expectBox("Lanekeep - Search Results");
    f = static_cast<frmEventList*>(Screens::show(QStringLiteral("frmEventList")));
    f->optRpType[1]->click();
    const QString path = QDir(DataFolder::reportsFolder()).filePath("Lanekeep - Summary Report");
    dialogs_->expectFile(path).expectBox("Report Complete");
    f->cmdGetRecord->click();
    EXPECT_EQ(dialogs_->pending(), 0);
    // Making a report also sets the current session to the reported event's key.
    EXPECT_EQ(lkp.CurrentSessionNum, early);
    const QStringList lines = TextFile::readAllLines(path);
    EXPECT_TRUE(lines.contains("Event: Tuesday Mixed"));
    EXPECT_TRUE(lines.contains("Event Date: 12/15/2005"));
}

TEST_F(EventListTest, RetrieveAndDeleteWithNothingHighlightedChangeNothing) {
    // With three events and with none: in both cases the commands find no highlighted row.
    for (int events : {3, 0}) {
        SCOPED_TRACE(events);
        if (events)
            threeEvents();
        frmEventList* f = openEditList(events);
        // The user takes the highlight off the first row (a Ctrl+click on it).
        f->dgdEventList->clearSelection();
        const qint32 before = lkp.CurrentSessionNum;
        dialogs_->expectBox("Nothing to Retrieve", MsgAnswer::OK, "nothing to retrieve")
            .expectBox("Nothing to Delete", MsgAnswer::OK, "nothing to delete");
        f->cmdGetRecord->click();
        f->cmdDelRecord->click();
        EXPECT_EQ(dialogs_->pending(), 0);
        EXPECT_TRUE(f->isVisible());
        EXPECT_FALSE(Screens::isLoaded("frmEvent"));
        EXPECT_EQ(lkp.CurrentSessionNum, before);
        // No event was deleted: the count equals the number added.
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblEventInfo").toInt(), events);
        Screens::unloadAll();
        processEvents();
        dialogs_->clear();
        // Only events were added in this test, so emptying their table is enough.
        sql("DELETE FROM tblEventInfo");
    }
}

TEST_F(EventListTest, CancellingTheReportDialogWritesNothingAndSaysNothing) {
    threeEvents();
    searchFound("frmSearchEvents", "SELECT * FROM tblEventInfo ORDER BY fldDateBowled");
    dialogs_->expectBox("Lanekeep - Search Results");
    auto* f = static_cast<frmEventList*>(Screens::show(QStringLiteral("frmEventList")));
    highlight(f->dgdEventList, 0);
    f->optRpType[1]->click();
    // Answering the save dialog with no file is how the stub cancels it.
    dialogs_->expectFile(std::nullopt);
    f->cmdGetRecord->click();
    EXPECT_EQ(dialogs_->pending(), 0);
    // The save request suggests the report's name in the reports folder and filters for text
    // files.
    const FileDialogRequest& request = dialogs_->last().file;
    EXPECT_EQ(request.kind, FileDialogKind::Save);
    EXPECT_EQ(request.title, "Event Report");
    EXPECT_EQ(request.fileName, "Lanekeep - Summary Report");
    EXPECT_EQ(request.initialFolder, DataFolder::reportsFolder());
    // The filter is written as a description, a bar, then the pattern.
    EXPECT_EQ(request.filter, "Text Files(*.txt)|*.txt");
    // The one box is the search-results box from loading: no report box follows a cancel.
    EXPECT_EQ(dialogs_->messages().size(), 1u);
    EXPECT_TRUE(QDir(DataFolder::reportsFolder()).isEmpty());
    EXPECT_TRUE(f->isVisible());
}

TEST_F(EventListTest, MenusCaptionsAndTabOrder) {
    // Zero events are enough to check captions, menus and tab order.
    frmEventList* f = openEditList(0);
    // captionsOf gives "objectName=text" pairs; the & marks each item's access key.
    EXPECT_EQ(captionsOf(f->menuBar()->actions()),
              (QStringList{"mnuFile=&File", "mnuRecord=&Commands", "mnuHelp=&Help"}));
    EXPECT_EQ(captionsOf(f->mnuFile->actions()), QStringList{"mnuExit=E&xit"});
    EXPECT_EQ(captionsOf(f->mnuRecord->actions()),
              (QStringList{"mnuRetrieve=R&etrieve Event", "mnuDelRecord=&Delete Event",
                           "mnuPrevious=&Previous Screen", "mnuMain=&Main Menu"}));
    EXPECT_EQ(captionsOf(f->mnuHelp->actions()),
              (QStringList{"mnuLKPHelp=Lanekeep Help", "mnuAbout=&About"}));
    EXPECT_EQ(f->mnuLKPHelp->shortcut(), QKeySequence(Qt::Key_F1));
    const std::pair<QPushButton*, const char*> buttons[] = {
        {f->cmdGetRecord, "R&etrieve Event|Retrieve an event for editing or reporting"},
        {f->cmdDelRecord, "&Delete Event|Delete the event"},
        {f->cmdPrevious, "&Previous Screen|Return to the previous screen"},
        {f->cmdMain, "&Main Menu|Return to the main menu"},
        {f->cmdExit, "E&xit|Exit Lanekeep"}};
    for (const auto& [b, text] : buttons)
        EXPECT_EQ(b->text() + "|" + b->toolTip(), text);
    EXPECT_EQ(f->fraType->title(), "Report Type");
    EXPECT_EQ(f->fraSyncHH->title(), "Sync to PDA?");
    EXPECT_TRUE(f->dgdEventList->toolTip().startsWith("This lists all of the events"));
    const QList<QWidget*> tabs = {f->dgdEventList, f->cmdGetRecord, f->cmdDelRecord,
                                  f->cmdPrevious,  f->cmdMain,      f->cmdExit};
    // Each widget's next Tab stop must be the one after it in the list.
    for (int i = 0; i + 1 < tabs.size(); ++i)
        EXPECT_EQ(nextTabStop(tabs[i]), tabs[i + 1]) << qPrintable(tabs[i]->objectName());

    f->mnuLKPHelp->trigger();
    // Help is asked for topic 0.
    EXPECT_EQ(dialogs_->helpTopics(), std::vector<int>{0});
    f->mnuAbout->trigger();
    EXPECT_TRUE(Screens::isLoaded("frmAbout"));

    // The menu's navigation items run their buttons: Exit asks and stays on No, Main Menu
    // leaves for a fresh main menu.
    dialogs_->expectBox("Confirm - Exit", MsgAnswer::No, "Exit Lanekeep?")
        .expectBox("Return - Main Menu", MsgAnswer::Yes, "Return to main menu?");
    // Answering No to Exit leaves the program running.
    f->mnuExit->trigger();
    EXPECT_FALSE(dialogs_->programEnded());
    f->mnuMain->trigger();
    processEvents();
    EXPECT_FALSE(Screens::isLoaded("frmEventList"));
    // Main Menu unloads the list and leaves only the main screen on the stack.
    EXPECT_EQ(Screens::stack(), QStringList{"frmMain"});
}

}  // namespace
