/*
 * Drives the event screen through its boxes, buttons and menu items, and checks both what it shows
 * and what it stores in tblEventInfo. Each test opens the screen over a hidden main menu, with the
 * entry mode and session number set in lkp. It queues through dialogs_ the message boxes it
 * expects, each with its answer, then acts and inspects fields, focus, the screen stack and
 * database rows. The boxes are queued before the action that raises them, because the answer given
 * there decides whether the save, the game screen and the navigation that follow take place. The
 * last test goes from a new event to its games and back to the main menu.
 */
#include <QApplication>
#include <QMenuBar>

#include "FoldingTexts.h"
#include "LanekeepTest.h"
#include "RecordingTestSupport.h"
#include "platform/Regional.h"
#include "platform/Screen.h"
#include "recording/frmEvent.h"
#include "recording/frmGame.h"
#include "shell/LKP_Globals.h"

namespace {

class EventScreenTest : public LanekeepTest {
protected:
    // Opens the event screen over the main menu, as Add From Form and the event list do.
    frmEvent* openEvent(qint16 mode, qint32 session = 0) {
        // The main menu is loaded and hidden first, so the event screen has a screen below it on
        // the stack for the Previous and Main commands to return to.
        Screens::load(QStringLiteral("frmMain"));
        Screens::hide(QStringLiteral("frmMain"));
        // Mode and session are set before the load because the screen reads them as it opens: Add
        // clears the session, and Edit shows the stored row with that key.
        lkp.EntryMode = mode;
        lkp.CurrentSessionNum = session;
        return Screens::load<frmEvent>(QStringLiteral("frmEvent"));
    }
    int eventCount() { return scalar("SELECT COUNT(*) FROM tblEventInfo").toInt(); }
    // Month, day and year without leading zeros, such as 3/14/2006 or 1/2/2006, which is how the
    // screen fills its date box.
    static QString shortDate(const QDate& d) {
        return QStringLiteral("%1/%2/%3").arg(d.month()).arg(d.day()).arg(d.year());
    }
    // Saves through the Next Event command and stays on the event.
    void saveAndStay(frmEvent* f) {
        // Answering Yes to the save and No to a new event makes the screen keep the saved event,
        // so lkp.CurrentSessionNum keeps its key.
        dialogs_->expectBox("Save Event", MsgAnswer::Yes).expectBox("Add New Event", MsgAnswer::No);
        f->cmdNextEvent->click();
    }
};

TEST_F(EventScreenTest, AddModeOpensWithTheDefaultsOfANewEvent) {
    // Both are preset to nonzero values to show that opening in add mode resets them to 0.
    lkp.CurrentSessionNum = 99;
    lkp.GamesRecorded = 5;
    frmEvent* f = openEvent(EntryModes::Add, 99);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->windowTitle(), "Event Information");
    EXPECT_EQ(f->txtEvent->text(), "");
    EXPECT_EQ(f->txtDateBowled->text(), shortDate(lkp.TodayDate));
    EXPECT_EQ(f->txtNumGames->text(), "3");
    EXPECT_TRUE(f->optLeague->isChecked());
    EXPECT_EQ(f->EventType, "LEAGUE");
    EXPECT_EQ(f->HHRecordID, "NONE");
    EXPECT_TRUE(f->cmdReset->isEnabled());
    EXPECT_TRUE(f->mnuReset->isEnabled());
    EXPECT_EQ(f->focusWidget(), f->txtEvent);
    EXPECT_EQ(lkp.CurrentSessionNum, 0);
    EXPECT_EQ(lkp.GamesRecorded, 0);
    EXPECT_EQ(eventCount(), 0);
}

TEST_F(EventScreenTest, NewEventIsStoredOnceAndLaterSavesUpdateTheSameRow) {
    frmEvent* f = openEvent(EntryModes::Add);
    // The apostrophe in the name and the line break in the comment show that the stored values
    // come back exactly as typed.
    f->txtEvent->setText("O'Brien's Classic");
    f->txtCenter->setText("Sunset Bowl");
    f->txtLoc->setText("Carson City");
    f->txtComment->setText("first night\nnew ball");
    f->optTourn->click();
    saveAndStay(f);
    ASSERT_EQ(eventCount(), 1);
    // This is the key given by the first save; the second save must reuse it rather than insert a
    // second row.
    const qint32 key = lkp.CurrentSessionNum;
    QVariantMap row = eventRow(key);
    ASSERT_FALSE(row.isEmpty());
    EXPECT_EQ(row["fldEventName"].toString(), "O'Brien's Classic");
    EXPECT_EQ(row["fldDateBowled"].toDate(), lkp.TodayDate);
    EXPECT_EQ(row["fldEventType"].toString(), "TOURNAMENT");
    EXPECT_EQ(row["fldCenterName"].toString(), "Sunset Bowl");
    EXPECT_EQ(row["fldCenterLoc"].toString(), "Carson City");
    EXPECT_EQ(row["fldNumGames"].toInt(), 3);
    EXPECT_EQ(row["fldComment"].toString(), "first night\nnew ball");
    EXPECT_EQ(row["fldHHRecordID"].toString(), "NONE");
    // A new event with no games stores zero for the total, the average and the recorded games.
    EXPECT_EQ(row["fldSeriesTot"].toInt(), 0);
    EXPECT_DOUBLE_EQ(row["fldSeriesAvg"].toDouble(), 0.0);
    EXPECT_EQ(row["fldGmsRecorded"].toInt(), 0);

    f->txtEvent->setText("Renamed");
    f->txtNumGames->setText("4");
    saveAndStay(f);
    EXPECT_EQ(eventCount(), 1);
    EXPECT_EQ(lkp.CurrentSessionNum, key);
    row = eventRow(key);
    EXPECT_EQ(row["fldEventName"].toString(), "Renamed");
    EXPECT_EQ(row["fldNumGames"].toInt(), 4);
}

TEST_F(EventScreenTest, LeavingTheCentreBoxLooksUpItsStoredLocation) {
    const qint32 known = addEvent("Earlier", QDate(2006, 1, 10));
    sql("UPDATE tblEventInfo SET fldCenterName = ?, fldCenterLoc = ? WHERE fldSessionNum = ?",
        {"O'Neil Lanes", "Springfield", known});
    const qint32 noLoc = addEvent("No location", QDate(2006, 1, 11));
    sql("UPDATE tblEventInfo SET fldCenterName = ? WHERE fldSessionNum = ?", {"Bare Bowl", noLoc});
    // Each case types a centre name, leaves the box, and checks the location then shown and where
    // the focus ends.
    struct Case {
        const char* centre;
        const char* location;  // shown afterwards
        const char* focus;
    };
    // An exact or other-case name brings its stored location and moves on to the games box. A
    // stored centre without a location blanks the box. An unknown centre blanks it and sends the
    // focus to the location box. An empty name leaves the location alone and keeps the focus in
    // the centre box.
    const Case cases[] = {{"O'Neil Lanes", "Springfield", "txtNumGames"},
                          {"o'neil LANES", "Springfield", "txtNumGames"},
                          {"Bare Bowl", "", "txtNumGames"},
                          {"Nowhere Lanes", "", "txtLoc"},
                          {"", "typed before", "txtCenter"}};
    frmEvent* f = openEvent(EntryModes::Add);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.centre);
        // The location is refilled each round, so a case that leaves it untouched can be told
        // apart from one that clears it.
        f->txtLoc->setText("typed before");
        f->txtCenter->setFocus();
        f->txtCenter->setText(QString::fromLatin1(c.centre));
        // The handler is called directly, so the lookup runs whether or not a real focus change
        // happened.
        f->txtCenter_LostFocus();
        EXPECT_EQ(f->txtLoc->text(), c.location);
        EXPECT_EQ(f->focusWidget()->objectName(), c.focus);
    }
}

// The stored centre is found whatever the letter case of its name, beyond A-Z too.
TEST_F(EventScreenTest, TheCentreLookUpIgnoresLetterCaseBeyondAsciiToo) {
    for (const FoldingText& t : FoldingTexts) {
        // One stored event for each folding pair; its location carries the stored spelling, so the
        // test can tell which row was found.
        const qint32 key = addEvent("Earlier", QDate(2006, 1, 10));
        sql("UPDATE tblEventInfo SET fldCenterName = ?, fldCenterLoc = ? WHERE fldSessionNum = ?",
            {u8(t.stored), QStringLiteral("Near ") + u8(t.stored), key});
    }
    frmEvent* f = openEvent(EntryModes::Add);
    for (const FoldingText& t : FoldingTexts) {
        SCOPED_TRACE(t.sameText);
        f->txtLoc->clear();
        f->txtCenter->setFocus();
        // The other spelling of the pair is typed, so only a comparison that ignores case beyond
        // A-Z finds the stored row.
        f->txtCenter->setText(u8(t.sameText));
        f->txtCenter_LostFocus();
        EXPECT_EQ(f->txtLoc->text(), QStringLiteral("Near ") + u8(t.stored));
    }
}

TEST_F(EventScreenTest, BoxesAreCheckedWhenTheFocusLeavesThemAndNotWhenTheScreenCloses) {
    frmEvent* f = openEvent(EntryModes::Add);
    processEvents();  // the window becomes active
    f->txtCenter->setFocus();
    f->txtCenter->setText("Nowhere Lanes");
    // This is a real focus move: leaving the centre box with an unknown centre sends the focus to
    // the location box instead of the comment box.
    f->txtComment->setFocus();
    processEvents();
    EXPECT_EQ(QApplication::focusWidget(), f->txtLoc);

    f->txtNumGames->setFocus();
    f->txtNumGames->setText("0");
    // A count of 0 raises one Invalid Data box when the focus leaves, and the focus is put back in
    // the games box.
    dialogs_->expectBox("Invalid Data");
    f->txtEvent->setFocus();
    processEvents();
    EXPECT_EQ(QApplication::focusWidget(), f->txtNumGames);

    // Leaving with the bad count still in the box: the save refuses it, the screen closes
    // without checking the box again.
    f->txtEvent->setText("Closing");
    // The boxes come in this order: the save question, the save's refusal of the count, then the
    // return question. No box from a second focus check is queued.
    dialogs_->expectBox("Save Event", MsgAnswer::Yes)
        .expectBox("Invalid Data")
        .expectBox("Return to Main", MsgAnswer::Yes);
    f->mnuMain->trigger();
    processEvents();
    // The refused save stores nothing, and Yes to returning unloads the event screen, leaving only
    // the main menu.
    EXPECT_EQ(eventCount(), 0);
    EXPECT_EQ(Screens::stack(), QStringList{"frmMain"});
}

TEST_F(EventScreenTest, ASaveMovingTheFocusRunsNoCheckOfTheBoxItLeaves) {
    frmEvent* f = openEvent(EntryModes::Add);
    processEvents();  // the window becomes active
    // Saved from the menu while the focus is still in the centre box: the name check takes
    // the focus, but no lookup empties the location typed for a new centre.
    f->txtCenter->setFocus();
    processEvents();
    f->txtCenter->setText("Nowhere Lanes");
    f->txtLoc->setText("Reno");
    f->txtEvent->setText("");
    dialogs_->expectBox("Required Field");
    // Update Games from the menu with an empty name raises only Required Field. The location Reno
    // stays, and the focus goes to the name box.
    f->mnuUpdGames->trigger();
    processEvents();
    EXPECT_EQ(f->txtLoc->text(), "Reno");
    EXPECT_EQ(QApplication::focusWidget(), f->txtEvent);

    // The same with a bad count in the games box: its message comes once, from the save.
    f->txtNumGames->setFocus();
    processEvents();
    f->txtNumGames->setText("0");
    // Earlier boxes are cleared so that titles() lists only this save's boxes: Required Field,
    // then one Invalid Data, with none from the games box losing the focus.
    dialogs_->clear();
    dialogs_->expectBox("Required Field").expectBox("Invalid Data");
    f->mnuUpdGames->trigger();
    processEvents();
    EXPECT_EQ(dialogs_->titles(), (QStringList{"Required Field", "Invalid Data"}));
    EXPECT_EQ(QApplication::focusWidget(), f->txtNumGames);
    EXPECT_EQ(eventCount(), 0);
}

TEST_F(EventScreenTest, GamesBoxRefusesCountsBelowOneOrPastTheLargestCount) {
    frmEvent* f = openEvent(EntryModes::Add);
    // The list holds entries that are empty, not numeric, fractional below one or negative. It
    // also holds counts past 32767, values beyond a double's range and a 400-digit number, and
    // every one of them must be refused.
    const std::string digits400(400, '9');
    for (const char* typed : {"0", "", "abc", "0.5", "-2", "40000", "32767.5", "1e309", "1e400",
                              "-1e400", digits400.c_str()}) {
        SCOPED_TRACE(typed);
        // It is set to 7 before each try, so the test can see that a refusal leaves it unchanged.
        lkp.EventNumGames = 7;
        f->txtNumGames->setText(QString::fromLatin1(typed));
        f->txtEvent->setFocus();
        dialogs_->expectBox("Invalid Data", MsgAnswer::OK,
                            "Number of games must be greater than 0. Please re-enter.");
        f->txtNumGames_LostFocus();
        EXPECT_EQ(dialogs_->messages().back().icon, MsgIcon::Exclamation);
        EXPECT_EQ(f->focusWidget(), f->txtNumGames);
        EXPECT_EQ(lkp.EventNumGames, 7);
    }
    struct Case {
        const char* typed;
        int games;
    };
    // Fractions are rounded half to even: 2.5 goes down to 2 and 1.5 up to 2. A number followed by
    // text keeps its leading number, so "3 games" gives 3.
    for (const Case c :
         {Case{"2", 2}, Case{"2.5", 2}, Case{"3 games", 3}, Case{"1.5", 2}, Case{"32767", 32767}}) {
        SCOPED_TRACE(c.typed);
        f->txtNumGames->setText(QString::fromLatin1(c.typed));
        f->txtNumGames_LostFocus();
        EXPECT_EQ(lkp.EventNumGames, c.games);
    }
}

TEST_F(EventScreenTest, GamesBoxStoresTheWholeNumberItsCheckComputed) {
    frmEvent* f = openEvent(EntryModes::Add);
    f->txtEvent->setText("League");
    // The stored count is the whole number the check made from the text, such as 3 from "3 games",
    // not the text itself.
    f->txtNumGames->setText("3 games");
    saveAndStay(f);
    EXPECT_EQ(eventRow(lkp.CurrentSessionNum)["fldNumGames"].toInt(), 3);
    f->txtNumGames->setText("2.5");
    saveAndStay(f);
    EXPECT_EQ(eventRow(lkp.CurrentSessionNum)["fldNumGames"].toInt(), 2);
    // A count that never passed its check is not stored, whichever way the save was asked for.
    f->txtNumGames->setText("0");
    dialogs_->expectBox("Invalid Data");
    // Triggered from the menu instead of the button: the refused count leaves the stored 2, and
    // the game screen is not opened.
    f->mnuUpdGames->trigger();
    EXPECT_EQ(eventRow(lkp.CurrentSessionNum)["fldNumGames"].toInt(), 2);
    EXPECT_FALSE(Screens::isLoaded("frmGame"));
}

TEST_F(EventScreenTest, DatesInTheFutureOrThatDoNotExistAreRefused) {
    struct Case {
        QString typed;
        bool accepted;
    };
    // Tomorrow, a date that does not exist, a word and an empty box are refused; today and a real
    // past date are accepted.
    const Case cases[] = {{shortDate(lkp.TodayDate.addDays(1)), false},
                          {"2/30/2006", false},
                          {"yesterday", false},
                          {"", false},
                          {shortDate(lkp.TodayDate), true},
                          {"3/14/2006", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Each case gets a fresh screen, and the cleanup at the end of the loop unloads it and
        // empties the table.
        frmEvent* f = openEvent(EntryModes::Add);
        f->txtEvent->setText("Dates");
        f->txtDateBowled->setText(c.typed);
        if (c.accepted) {
            saveAndStay(f);
            ASSERT_EQ(eventCount(), 1);
            // The stored date equals the typed text as read by the regional date parser.
            EXPECT_EQ(eventRow(lkp.CurrentSessionNum)["fldDateBowled"].toDate(),
                      *Regional::parseDate(c.typed));
        } else {
            dialogs_->expectBox("Invalid Date", MsgAnswer::OK,
                                "Invalid date.\nDate must be of the format mm/dd/yyyy and "
                                "cannot be in the future.");
            f->cmdUpdGames->click();
            EXPECT_EQ(dialogs_->messages().size(), 1u);  // no error box, no question
            EXPECT_EQ(f->focusWidget(), f->txtDateBowled);
            EXPECT_EQ(eventCount(), 0);
        }
        // Unload the screens, let pending events run, empty the table and clear the queued boxes,
        // so the next case starts like the first.
        Screens::unloadAll();
        processEvents();
        sql("DELETE FROM tblEventInfo");
        dialogs_->clear();
    }
}

TEST_F(EventScreenTest, EmptyNameAndFutureDateGiveBothMessagesNameFirst) {
    frmEvent* f = openEvent(EntryModes::Add);
    f->txtEvent->setText("");
    f->txtDateBowled->setText(shortDate(lkp.TodayDate.addDays(3)));
    // Required Field comes first, with OK and Cancel. After Cancel the date check still runs and
    // shows its box, and the focus ends in the date box, the last check that failed.
    dialogs_->expectBox("Required Field", MsgAnswer::Cancel, "Event name is required.")
        .expectBox("Invalid Date");
    f->cmdUpdGames->click();
    EXPECT_EQ(dialogs_->messages().front().buttons, MsgButtons::OKCancel);
    EXPECT_EQ(dialogs_->messages().front().icon, MsgIcon::Exclamation);
    EXPECT_EQ(f->focusWidget(), f->txtDateBowled);
    EXPECT_EQ(eventCount(), 0);
    EXPECT_FALSE(Screens::isLoaded("frmGame"));
}

TEST_F(EventScreenTest, EmptyNameAloneStopsUpdateGamesWithoutAQuestion) {
    frmEvent* f = openEvent(EntryModes::Add);
    f->txtEvent->setText("");
    // With only the name wrong, the box has a single OK button, and the update stops before the
    // Update Games question.
    dialogs_->expectBox("Required Field", MsgAnswer::OK, "Event name is required.");
    f->cmdUpdGames->click();
    EXPECT_EQ(f->focusWidget(), f->txtEvent);
    EXPECT_EQ(eventCount(), 0);
    EXPECT_TRUE(f->isVisible());
    EXPECT_FALSE(Screens::isLoaded("frmGame"));
}

TEST_F(EventScreenTest, DecliningGamesStillStoresTheEvent) {
    frmEvent* f = openEvent(EntryModes::Add);
    f->txtEvent->setText("Thursday Seniors");
    // No to the games question still keeps the saved event, which an information box confirms, and
    // the screen stays open.
    dialogs_->expectBox("Update Games", MsgAnswer::No, "Add or update games for this event?")
        .expectBox("Game Update Cancelled.", MsgAnswer::OK,
                   "Game update cancelled, current event record was saved.");
    f->cmdUpdGames->click();
    EXPECT_EQ(dialogs_->messages().back().icon, MsgIcon::Information);
    EXPECT_EQ(eventCount(), 1);
    EXPECT_TRUE(f->isVisible());
    EXPECT_FALSE(Screens::isLoaded("frmGame"));
}

TEST_F(EventScreenTest, UpdateGamesOpensTheGameScreenAndComesBackAsItWas) {
    frmEvent* f = openEvent(EntryModes::Add);
    f->txtEvent->setText("Thursday Seniors");
    f->txtNumGames->setText("2");
    dialogs_->expectBox("Update Games", MsgAnswer::Yes);
    f->cmdUpdGames->click();
    // The key is read after the click because Update Games stores the new event first, giving it a
    // key above 0.
    const qint32 key = lkp.CurrentSessionNum;
    EXPECT_GT(key, 0);
    EXPECT_FALSE(f->isVisible());
    auto* game = Screens::find<frmGame>("frmGame");
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->isVisible());
    EXPECT_EQ(game->txtEventName->text(), "Thursday Seniors");
    // The game screen counts games against the event's declared number, 2 here.
    EXPECT_EQ(game->txtGameNum->text(), "1 of 2");

    game->txtStartLane->setText("17");
    game->txtGameScore->setText("210");
    // Leaving the game screen stores its game and brings back the event screen with its fields as
    // they were.
    dialogs_->expectBox("Previous Screen", MsgAnswer::Yes);
    game->cmdPrevious->click();
    processEvents();
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->txtEvent->text(), "Thursday Seniors");
    EXPECT_EQ(gameRow(key, 1)["fldGameScore"].toInt(), 210);

    // The next save updates the same row and recomputes the series from its game.
    saveAndStay(f);
    EXPECT_EQ(eventCount(), 1);
    const QVariantMap row = eventRow(key);
    EXPECT_EQ(row["fldGmsRecorded"].toInt(), 1);
    EXPECT_EQ(row["fldSeriesTot"].toInt(), 210);
    // One game of 210 gives a total of 210 and an average of 210 / 1.
    EXPECT_DOUBLE_EQ(row["fldSeriesAvg"].toDouble(), 210.0);
}

TEST_F(EventScreenTest, AnsweringNoToSaveSaysSoAndStillAsksTheQuestion) {
    frmEvent* f = openEvent(EntryModes::Add);
    f->txtEvent->setText("Not kept");
    // No to the save raises an exclamation box saying the event was not saved, and the navigation
    // question is still asked; No to it keeps the screen and the typed name.
    dialogs_->expectBox("Save Event", MsgAnswer::No, "Save the current event?")
        .expectBox("Action Cancelled", MsgAnswer::OK, "Event not saved.")
        .expectBox("Previous Screen", MsgAnswer::No, "Return to previous screen?");
    f->cmdPrevious->click();
    EXPECT_EQ(dialogs_->messages()[1].icon, MsgIcon::Exclamation);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->txtEvent->text(), "Not kept");
    EXPECT_EQ(eventCount(), 0);

    // The dropped event is stored as a new row by the next save.
    saveAndStay(f);
    EXPECT_EQ(eventCount(), 1);

    // This time Yes to the return question unloads the event screen and shows the main menu again.
    dialogs_->expectBox("Save Event", MsgAnswer::No)
        .expectBox("Action Cancelled")
        .expectBox("Previous Screen", MsgAnswer::Yes);
    f->mnuPrevious->trigger();
    processEvents();
    EXPECT_FALSE(Screens::isLoaded("frmEvent"));
    EXPECT_TRUE(Screens::find("frmMain")->isVisible());
}

TEST_F(EventScreenTest, DecliningToSaveAStoredEventKeepsItsStoredValues) {
    const qint32 e = addEvent("Stored", QDate(2006, 3, 14), "LEAGUE", 3);
    // Recorded games equal the declared 3, so opening in edit mode raises no incomplete notice.
    sql("UPDATE tblEventInfo SET fldGmsRecorded = 3 WHERE fldSessionNum = ?", {e});
    frmEvent* f = openEvent(EntryModes::Edit, e);
    f->txtEvent->setText("Changed");
    dialogs_->expectBox("Save Event", MsgAnswer::No)
        .expectBox("Action Cancelled")
        .expectBox("Add New Event", MsgAnswer::No);
    // Declining the save leaves the stored name, and the typed change is dropped.
    f->cmdNextEvent->click();
    EXPECT_EQ(eventRow(e)["fldEventName"].toString(), "Stored");
    EXPECT_EQ(eventCount(), 1);
}

TEST_F(EventScreenTest, NextEventAfterARefusedSaveBeginsAfreshWithNothingStored) {
    frmEvent* f = openEvent(EntryModes::Add);
    f->txtEvent->setText("");
    f->txtCenter->setText("Sunset Bowl");
    // The save is refused for the empty name. Yes to a new event then clears every box, the centre
    // included, and restores the default count of 3.
    dialogs_->expectBox("Save Event", MsgAnswer::Yes)
        .expectBox("Required Field")
        .expectBox("Add New Event", MsgAnswer::Yes, "Add a new event?");
    f->cmdNextEvent->click();
    EXPECT_EQ(eventCount(), 0);
    EXPECT_EQ(f->txtCenter->text(), "");
    EXPECT_EQ(f->txtNumGames->text(), "3");
    f->txtEvent->setText("Second try");
    // The refused save got no key, so this save inserts a new row.
    saveAndStay(f);
    EXPECT_EQ(eventCount(), 1);
}

// A new event whose key would pass the largest key: one Overflow box, nothing stored, and the
// event stays pending, so a later save once keys are free again stores it once.
TEST_F(EventScreenTest, RefusedSaveAtTheKeyLimitShowsOneOverflowBox) {
    // Inserting and deleting a row at 2147483647 leaves the table empty, while SQLite's
    // AUTOINCREMENT sequence stays at the largest qint32 key, so the next new event has no key
    // left.
    sql("INSERT INTO tblEventInfo (fldSessionNum, fldEventName) VALUES (2147483647, 'Last')");
    sql("DELETE FROM tblEventInfo");
    frmEvent* f = openEvent(EntryModes::Add);
    f->txtEvent->setText("One too many");
    // The failure is shown as error 6, Overflow, from Update_Event, in one box between the save
    // question and the new-event question.
    dialogs_->expectBox("Save Event", MsgAnswer::Yes)
        .expectBox("Database Error", MsgAnswer::OK,
                   "Error Number: 6\nError: Overflow\nModule: Event Information, Update_Event.")
        .expectBox("Add New Event", MsgAnswer::No);
    f->cmdNextEvent->click();
    EXPECT_EQ(dialogs_->titles().join('|'), "Save Event|Database Error|Add New Event");
    EXPECT_EQ(eventCount(), 0);

    // Lowering the sequence to 10 frees keys again, so the still-pending event is stored once,
    // with key 11.
    sql("UPDATE sqlite_sequence SET seq = 10 WHERE name = 'tblEventInfo'");
    saveAndStay(f);
    EXPECT_EQ(eventCount(), 1);
    EXPECT_EQ(lkp.CurrentSessionNum, 11);
    EXPECT_EQ(eventRow(11)["fldEventName"].toString(), "One too many");
}

TEST_F(EventScreenTest, ResetFormClearsANewEventButKeepsTheCentre) {
    frmEvent* f = openEvent(EntryModes::Add);
    f->txtEvent->setText("Half done");
    f->txtDateBowled->setText("1/2/2006");
    f->txtCenter->setText("Sunset Bowl");
    f->txtLoc->setText("Carson City");
    f->txtNumGames->setText("5");
    f->txtComment->setText("note");
    // Practice is chosen so the test can show that the reset restores League.
    f->optPractice->click();
    // No to the confirmation changes nothing.
    dialogs_->expectBox("Confirm - Form Reset", MsgAnswer::No);
    f->cmdReset->click();
    EXPECT_EQ(f->txtEvent->text(), "Half done");

    // Yes clears the name and comment, sets the date to today, the count to 3 and the type to
    // League, but keeps the centre and location.
    dialogs_->expectBox("Confirm - Form Reset", MsgAnswer::Yes,
                        "Resetting the form will erase the data in the form\nContinue?");
    f->mnuReset->trigger();
    EXPECT_EQ(f->txtEvent->text(), "");
    EXPECT_EQ(f->txtComment->text(), "");
    EXPECT_EQ(f->txtDateBowled->text(), shortDate(lkp.TodayDate));
    EXPECT_EQ(f->txtNumGames->text(), "3");
    EXPECT_TRUE(f->optLeague->isChecked());
    EXPECT_FALSE(f->optPractice->isChecked());
    EXPECT_EQ(f->EventType, "LEAGUE");
    EXPECT_EQ(f->txtCenter->text(), "Sunset Bowl");
    EXPECT_EQ(f->txtLoc->text(), "Carson City");
    EXPECT_EQ(f->focusWidget(), f->txtEvent);
    EXPECT_EQ(eventCount(), 0);
}

TEST_F(EventScreenTest, ResetFromTheMenuKeepsTheCentreAndLocationTheFocusIsIn) {
    const qint32 known = addEvent("Earlier", QDate(2006, 1, 10));
    sql("UPDATE tblEventInfo SET fldCenterName = 'Sunset Bowl', fldCenterLoc = 'Carson City' "
        "WHERE fldSessionNum = ?",
        {known});
    frmEvent* f = openEvent(EntryModes::Add);
    processEvents();  // the window becomes active
    // The focus is in the centre box when the menu reset runs, so a lookup on leaving would
    // replace Reno with Carson City; keeping Reno shows the reset runs no lookup.
    f->txtCenter->setFocus();
    processEvents();
    f->txtCenter->setText("Sunset Bowl");
    f->txtLoc->setText("Reno");
    dialogs_->expectBox("Confirm - Form Reset", MsgAnswer::Yes);
    f->mnuReset->trigger();
    processEvents();
    EXPECT_EQ(f->txtCenter->text(), "Sunset Bowl");
    EXPECT_EQ(f->txtLoc->text(), "Reno");
    EXPECT_EQ(QApplication::focusWidget(), f->txtEvent);
}

TEST_F(EventScreenTest, EditModeShowsTheStoredEventWithResetDisabled) {
    const qint32 e = addEvent("Tuesday Mixed", QDate(2006, 3, 14), "TOURNAMENT", 3);
    // Stored values, including HHRecordID and the series figures, that the screen must load
    // unchanged into its boxes and into lkp.
    sql("UPDATE tblEventInfo SET fldCenterName = 'Sunset Bowl', fldGmsRecorded = 3, "
        "fldSeriesTot = 580, fldSeriesAvg = 193.33, fldHHRecordID = 'AB12345678' "
        "WHERE fldSessionNum = ?",
        {e});
    frmEvent* f = openEvent(EntryModes::Edit, e);
    EXPECT_EQ(f->txtEvent->text(), "Tuesday Mixed");
    EXPECT_EQ(f->txtDateBowled->text(), "3/14/2006");
    EXPECT_EQ(f->txtCenter->text(), "Sunset Bowl");
    // No location was stored, so the box stays empty instead of being looked up from the centre.
    EXPECT_EQ(f->txtLoc->text(), "");
    EXPECT_EQ(f->txtNumGames->text(), "3");
    EXPECT_TRUE(f->optTourn->isChecked());
    EXPECT_EQ(f->HHRecordID, "AB12345678");
    EXPECT_FALSE(f->cmdReset->isEnabled());
    EXPECT_FALSE(f->mnuReset->isEnabled());
    EXPECT_EQ(lkp.EventNumGames, 3);
    EXPECT_EQ(lkp.SeriesTotal, 580);
    EXPECT_DOUBLE_EQ(lkp.SeriesAverage, 193.33);

    // The handheld id survives a save; Next Event then begins a new event in add mode.
    dialogs_->expectBox("Save Event", MsgAnswer::Yes).expectBox("Add New Event", MsgAnswer::Yes);
    f->cmdNextEvent->click();
    EXPECT_EQ(eventRow(e)["fldHHRecordID"].toString(), "AB12345678");
    EXPECT_EQ(lkp.EntryMode, EntryModes::Add);
    EXPECT_TRUE(f->cmdReset->isEnabled());
    EXPECT_TRUE(f->mnuReset->isEnabled());
    EXPECT_EQ(f->txtEvent->text(), "");
    EXPECT_EQ(f->txtNumGames->text(), "3");
    EXPECT_TRUE(f->optLeague->isChecked());
    // Starting a new event resets HHRecordID to NONE and the session to 0, so the next save adds a
    // row instead of overwriting the edited one.
    EXPECT_EQ(f->HHRecordID, "NONE");
    EXPECT_EQ(lkp.CurrentSessionNum, 0);
    f->txtEvent->setText("Another");
    saveAndStay(f);
    EXPECT_EQ(eventCount(), 2);
    EXPECT_EQ(eventRow(e)["fldEventName"].toString(), "Tuesday Mixed");
}

TEST_F(EventScreenTest, IncompleteEventNoticeOnlyWhenGamesAreMissing) {
    struct Case {
        int declared, recorded;
        bool notice;
    };
    // The notice appears only when fewer games are recorded than declared: 2 or 0 of 3 raise it,
    // while 3 or 4 do not.
    for (const Case c :
         {Case{3, 2, true}, Case{3, 0, true}, Case{3, 3, false}, Case{3, 4, false}}) {
        SCOPED_TRACE(c.recorded);
        const qint32 e = addEvent("Incomplete", QDate(2006, 3, 14), "LEAGUE", c.declared);
        sql("UPDATE tblEventInfo SET fldGmsRecorded = ? WHERE fldSessionNum = ?", {c.recorded, e});
        if (c.notice)
            dialogs_->expectBox("Incomplete event.", MsgAnswer::OK,
                                QStringLiteral("Incomplete event record, only %1 of %2 entered.")
                                    .arg(c.recorded)
                                    .arg(c.declared));
        openEvent(EntryModes::Edit, e);
        if (c.notice) {
            EXPECT_EQ(dialogs_->messages().back().icon, MsgIcon::Information);
        }
        // No queued box is left unanswered, and the cases without a notice raise no box at all.
        EXPECT_EQ(dialogs_->pending(), 0);
        Screens::unloadAll();
        processEvents();
        dialogs_->clear();
    }
}

TEST_F(EventScreenTest, StoredTypeInOtherLetterCaseShowsAsPractice) {
    struct Case {
        const char* stored;
        const char* option;
        const char* saved;
    };
    // Only the exact upper-case types LEAGUE and TOURNAMENT select their own options. League,
    // PRACTICE and an empty type show Practice, and the save then writes PRACTICE.
    for (const Case c :
         {Case{"League", "optPractice", "PRACTICE"}, Case{"LEAGUE", "optLeague", "LEAGUE"},
          Case{"TOURNAMENT", "optTourn", "TOURNAMENT"}, Case{"PRACTICE", "optPractice", "PRACTICE"},
          Case{"", "optPractice", "PRACTICE"}}) {
        SCOPED_TRACE(c.stored);
        const qint32 e = addEvent("Types", QDate(2006, 3, 14), c.stored, 1);
        sql("UPDATE tblEventInfo SET fldGmsRecorded = 1 WHERE fldSessionNum = ?", {e});
        frmEvent* f = openEvent(EntryModes::Edit, e);
        EXPECT_TRUE(f->findChild<QRadioButton*>(QString::fromLatin1(c.option))->isChecked());
        saveAndStay(f);
        EXPECT_EQ(scalar("SELECT fldEventType FROM tblEventInfo WHERE fldSessionNum = ?", {e})
                      .toString()
                      .toStdString(),
                  c.saved);
        Screens::unloadAll();
        processEvents();
    }
}

TEST_F(EventScreenTest, SavingAnEventWithGamesRecomputesItsSeries) {
    const qint32 e = addEvent("Series", QDate(2006, 3, 14), "LEAGUE", 3);
    // Scores of 180, 201 and 199 give a series of 580 and an average of 580 / 3 = 193.333...,
    // stored as 193.33.
    for (int g = 1; g <= 3; ++g)
        addGame(e, g, QList<int>{180, 201, 199}[g - 1]);
    sql("UPDATE tblEventInfo SET fldGmsRecorded = 3 WHERE fldSessionNum = ?", {e});
    frmEvent* f = openEvent(EntryModes::Edit, e);
    saveAndStay(f);
    const QVariantMap row = eventRow(e);
    EXPECT_EQ(row["fldSeriesTot"].toInt(), 580);
    EXPECT_DOUBLE_EQ(row["fldSeriesAvg"].toDouble(), 193.33);
    EXPECT_EQ(row["fldGmsRecorded"].toInt(), 3);
    // The recount is also copied to lkp.GamesRecorded, not only to the row.
    EXPECT_EQ(lkp.GamesRecorded, 3);
}

TEST_F(EventScreenTest, ExitAsksToSaveThenTheSharedExitQuestion) {
    frmEvent* f = openEvent(EntryModes::Add);
    f->txtEvent->setText("Leaving");
    // Exit asks to save first and then asks the exit question; No to the exit leaves the program
    // running, with the event saved.
    dialogs_->expectBox("Save Event", MsgAnswer::Yes)
        .expectBox("Confirm - Exit", MsgAnswer::No, "Exit Lanekeep?");
    f->cmdExit->click();
    EXPECT_FALSE(dialogs_->programEnded());
    EXPECT_EQ(eventCount(), 1);
    // No to the save still leads to the exit question, and Yes to it ends the program.
    dialogs_->expectBox("Save Event", MsgAnswer::No)
        .expectBox("Action Cancelled")
        .expectBox("Confirm - Exit", MsgAnswer::Yes);
    f->mnuExit->trigger();
    EXPECT_TRUE(dialogs_->programEnded());
}

TEST_F(EventScreenTest, MainMenuCommandReturnsToAFreshMainMenu) {
    frmEvent* f = openEvent(EntryModes::Add);
    f->txtEvent->setText("Back to main");
    dialogs_->expectBox("Save Event", MsgAnswer::Yes)
        .expectBox("Return to Main", MsgAnswer::Yes, "Return to main menu?");
    // Yes to both questions saves the event and leaves only the main menu on the stack.
    f->cmdMain->click();
    processEvents();
    EXPECT_EQ(Screens::stack(), QStringList{"frmMain"});
    EXPECT_EQ(eventCount(), 1);
}

TEST_F(EventScreenTest, MenusTabOrderAndAccessKeysAreTheScreensOwn) {
    frmEvent* f = openEvent(EntryModes::Add);
    // Each entry is objectName=caption, where & marks the access key.
    EXPECT_EQ(captionsOf(f->menuBar()->actions()),
              (QStringList{"mnuFile=&File", "mnuCommands=&Commands", "mnuEventHelp=&Help"}));
    EXPECT_EQ(captionsOf(f->mnuFile->actions()), QStringList{"mnuExit=E&xit"});
    EXPECT_EQ(captionsOf(f->mnuCommands->actions()),
              (QStringList{"mnuNextEvent=&Next Event", "mnuUpdGames=Update &Games",
                           "mnuReset=Reset &Form", "mnuPrevious=&Previous Screen",
                           "mnuMain=Return to &Main"}));
    EXPECT_EQ(captionsOf(f->mnuEventHelp->actions()),
              (QStringList{"mnuLKPHelp=Lanekeep Help", "mnuAbout=&About"}));

    // The expected order is the six boxes, then the six buttons, then the type options from
    // Practice to League.
    const QList<QWidget*> tabs = {f->txtEvent,    f->txtDateBowled, f->txtCenter,    f->txtLoc,
                                  f->txtNumGames, f->txtComment,    f->cmdNextEvent, f->cmdUpdGames,
                                  f->cmdReset,    f->cmdPrevious,   f->cmdMain,      f->cmdExit,
                                  f->optPractice, f->optTourn,      f->optLeague};
    // Each widget's next tab stop must be the following one in the list; nothing is checked after
    // the last.
    for (int i = 0; i + 1 < tabs.size(); ++i)
        EXPECT_EQ(nextTabStop(tabs[i]), tabs[i + 1]) << qPrintable(tabs[i]->objectName());

    // Each label's access key moves the focus to its box.
    EXPECT_EQ(f->lblEvent->buddy(), f->txtEvent);
    EXPECT_EQ(f->lblDateBowled->buddy(), f->txtDateBowled);
    EXPECT_EQ(f->lblCenter->buddy(), f->txtCenter);
    EXPECT_EQ(f->lblLoc->buddy(), f->txtLoc);
    EXPECT_EQ(f->lblNumGames->buddy(), f->txtNumGames);
    EXPECT_EQ(f->lblComment->buddy(), f->txtComment);
    // The type label's access key goes to the Practice option.
    EXPECT_EQ(f->lblType->buddy(), f->optPractice);
}

TEST_F(EventScreenTest, AboutOpensOverTheScreen) {
    frmEvent* f = openEvent(EntryModes::Add);
    // About opens above the event screen, which stays visible.
    f->mnuAbout->trigger();
    ASSERT_NE(Screens::find("frmAbout"), nullptr);
    EXPECT_TRUE(Screens::find("frmAbout")->isVisible());
    EXPECT_TRUE(f->isVisible());
}

TEST_F(EventScreenTest, HelpItemsOpenTheHelp) {
    frmEvent* f = openEvent(EntryModes::Add);
    f->mnuLKPHelp->trigger();
    // Exactly one help request is made, for topic 0, and F1 is the item's shortcut.
    EXPECT_EQ(dialogs_->helpTopics(), std::vector<int>{0});
    EXPECT_EQ(f->mnuLKPHelp->shortcut(), QKeySequence(Qt::Key_F1));
}

}  // namespace

namespace {

// Runs the recording screens end to end, without the event-screen helpers.
class RecordingRoadTest : public LanekeepTest {};

TEST_F(RecordingRoadTest, EventThenItsGamesFromTheMainMenuAndBackAgain) {
    Screens::load(QStringLiteral("frmMain"));
    Screens::hide(QStringLiteral("frmMain"));
    lkp.EntryMode = EntryModes::Add;
    auto* event = Screens::load<frmEvent>(QStringLiteral("frmEvent"));
    event->txtEvent->setText("Friday Fours");
    event->txtDateBowled->setText("3/14/2006");
    event->txtCenter->setText("Sunset Bowl");
    event->txtLoc->setText("Carson City");
    event->txtNumGames->setText("2");
    event->optPractice->click();
    // Yes to the games question stores the event and opens the game screen on top of it.
    dialogs_->expectBox("Update Games", MsgAnswer::Yes);
    event->mnuUpdGames->trigger();
    const qint32 key = lkp.CurrentSessionNum;

    auto* game = Screens::find<frmGame>(QStringLiteral("frmGame"));
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(Screens::stack(), (QStringList{"frmMain", "frmEvent", "frmGame"}));
    game->txtStartLane->setText("11");
    game->txtGameScore->setText("188");
    // Next Game stores the first game, lane 11 and score 188, and moves to game 2.
    game->cmdNextGame->click();
    game->txtStartLane->setText("12");
    game->txtGameScore->setText("212");
    // Leaving stores the second game and returns to the event screen.
    dialogs_->expectBox("Previous Screen", MsgAnswer::Yes);
    game->mnuPrevious->trigger();
    processEvents();
    EXPECT_TRUE(event->isVisible());

    // The event screen's own Previous saves again, which recomputes the series, and returns to the
    // main menu.
    dialogs_->expectBox("Save Event", MsgAnswer::Yes).expectBox("Previous Screen", MsgAnswer::Yes);
    event->cmdPrevious->click();
    processEvents();
    EXPECT_EQ(Screens::stack(), QStringList{"frmMain"});

    const QVariantMap row = eventRow(key);
    EXPECT_EQ(row["fldEventName"].toString(), "Friday Fours");
    EXPECT_EQ(row["fldEventType"].toString(), "PRACTICE");
    EXPECT_EQ(row["fldNumGames"].toInt(), 2);
    EXPECT_EQ(row["fldGmsRecorded"].toInt(), 2);
    // 188 + 212 = 400 over two games, for an average of 200.
    EXPECT_EQ(row["fldSeriesTot"].toInt(), 400);
    EXPECT_DOUBLE_EQ(row["fldSeriesAvg"].toDouble(), 200.0);
    // The start lane 11 is stored as the pair 11-12.
    EXPECT_EQ(gameRow(key, 1)["fldLanePair"].toString(), "11-12");
    EXPECT_EQ(gameRow(key, 2)["fldGameScore"].toInt(), 212);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblEventInfo").toInt(), 1);
}

}  // namespace
