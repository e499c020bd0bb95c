// The shared routines of LKP_Globals, with the worked values of the series update.
#include "LanekeepTest.h"
#include "shell/LKP_Globals.h"

namespace {

class SharedRoutinesTest : public LanekeepTest {
protected:
    // Adds one event and one game per score, with games numbered from 1 in list order.
    qint32 eventWithScores(const QList<int>& scores) {
        const qint32 e = addEvent("Tuesday Mixed", QDate(2006, 3, 14), "LEAGUE", 9);
        int n = 0;
        for (int s : scores)
            addGame(e, ++n, s);
        return e;
    }
    // The column name is pasted into the SQL text, while the session number is bound as a
    // parameter.
    QVariant eventField(qint32 e, const char* field) {
        return scalar(QStringLiteral("SELECT %1 FROM tblEventInfo WHERE fldSessionNum = ?")
                          .arg(QLatin1String(field)),
                      {e});
    }
};

TEST_F(SharedRoutinesTest, UpdateSeriesStoresTotalAverageAndGameCount) {
    const struct {
        QList<int> scores;
        int total;
        double average;
    } cases[] = {
        {{180, 201, 199}, 580, 193.33},
        {{150, 151}, 301, 150.5},
        {{125, 125, 125, 125, 125, 125, 125, 126}, 1001, 125.13},
        {{}, 0, 0.0},
    };
    for (const auto& c : cases) {
        const qint32 e = eventWithScores(c.scores);
        // Seeding every field with 9 makes a run that left a field untouched fail the checks.
        sql("UPDATE tblEventInfo SET fldSeriesTot = 9, fldSeriesAvg = 9, fldGmsRecorded = 9 "
            "WHERE fldSessionNum = ?",
            {e});
        Update_Series(e);
        EXPECT_EQ(lkp.SeriesTotal, c.total);
        EXPECT_DOUBLE_EQ(lkp.SeriesAverage, c.average);
        EXPECT_EQ(lkp.GamesRecorded, c.scores.size());
        EXPECT_EQ(eventField(e, "fldSeriesTot").toInt(), c.total);
        EXPECT_DOUBLE_EQ(eventField(e, "fldSeriesAvg").toDouble(), c.average);
        EXPECT_EQ(eventField(e, "fldGmsRecorded").toInt(), c.scores.size());
    }
}

TEST_F(SharedRoutinesTest, UpdateSeriesCountsOnlyTheEventsOwnGamesAndSkipsNullScores) {
    const qint32 e = eventWithScores({180, 200});
    const qint32 other = eventWithScores({300});
    addGame(e, 3);
    // Game 3 keeps a NULL score. It counts as a game (3) but adds nothing to the total, so the
    // average is 380/3 = 126.67.
    sql("UPDATE tblGameInfo SET fldGameScore = NULL WHERE fldGameNum = 3");
    Update_Series(e);
    EXPECT_EQ(eventField(e, "fldSeriesTot").toInt(), 380);
    EXPECT_EQ(eventField(e, "fldGmsRecorded").toInt(), 3);
    EXPECT_DOUBLE_EQ(eventField(e, "fldSeriesAvg").toDouble(), 126.67);
    // The other event's stored total stays 0, so only the named event's games are summed and
    // stored.
    EXPECT_EQ(eventField(other, "fldSeriesTot").toInt(), 0);
}

TEST_F(SharedRoutinesTest, UpdateSeriesForAMissingEventStoresAndShowsNothing) {
    const qint32 e = eventWithScores({180});
    sql("DELETE FROM tblEventInfo");
    lkp.SeriesTotal = 5;
    lkp.GamesRecorded = 5;
    // With the event row gone, the globals still take the values from the games (180, 180.0, 1)
    // and no event row is made again.
    Update_Series(e);  // any box would fail the test
    EXPECT_EQ(lkp.SeriesTotal, 180);
    EXPECT_DOUBLE_EQ(lkp.SeriesAverage, 180.0);
    EXPECT_EQ(lkp.GamesRecorded, 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblEventInfo").toInt(), 0);

    Update_Series(987654);  // no games and no event
    EXPECT_EQ(lkp.SeriesTotal, 0);
    EXPECT_EQ(lkp.GamesRecorded, 0);
}

TEST_F(SharedRoutinesTest, UpdateSeriesStoresATotalPastSixteenBitsAsItsTrueValue) {
    // The total 40300 is above 32767. The average 40300/3 = 13433.33 is stored to two decimals.
    const qint32 e = eventWithScores({20000, 20000, 300});
    Update_Series(e);
    EXPECT_EQ(lkp.SeriesTotal, 40300);
    EXPECT_EQ(eventField(e, "fldSeriesTot").toInt(), 40300);
    EXPECT_DOUBLE_EQ(eventField(e, "fldSeriesAvg").toDouble(), 13433.33);
}

TEST_F(SharedRoutinesTest, CheckNullReplacesOnlyNull) {
    // Null becomes an empty string when the flag is false and a value convertible to 0 when it is
    // true. Any non-null value comes back as given.
    EXPECT_EQ(Check_Null(QVariant(), false), QVariant(QString()));
    EXPECT_EQ(Check_Null(QVariant(), true).toInt(), 0);
    EXPECT_TRUE(Check_Null(QVariant(), true).canConvert<int>());
    EXPECT_EQ(Check_Null(QVariant(QString("")), true), QVariant(QString("")));  // not 0
    EXPECT_EQ(Check_Null(QVariant(QString("Hammer")), true), QVariant(QString("Hammer")));
    EXPECT_EQ(Check_Null(QVariant(180), false), QVariant(180));
    EXPECT_EQ(Check_Null(QVariant(QDate(2006, 3, 14)), false), QVariant(QDate(2006, 3, 14)));
}

TEST_F(SharedRoutinesTest, ProcChgGmScoreTurnsABallResultIntoAPinCount) {
    const struct {
        const char* ball;
        const char* whichBall;
        const char* result;
    } cases[] = {
        {"2-4-10", "First", "7"},   {"2-4-10", "Second", "3"},
        {"7", "First", "9"},        {"7", "Fill", "1"},
        {"X", "First", "X"},        {"X", "Second", "X"},
        {"/", "Second", "/"},       {"1-2-3-4-5-6-7-8-9-10", "First", "0"},
        {"2-4-10", "first", "3"},  // only "First" itself is the first ball
        {"", "First", "unchanged"},
    };
    for (const auto& c : cases) {
        QString result = QStringLiteral("unchanged");
        Proc_ChgGmScore(QString::fromLatin1(c.ball), result, QString::fromLatin1(c.whichBall));
        EXPECT_EQ(result, QString::fromLatin1(c.result)) << c.ball << " " << c.whichBall;
    }
    QString result = QStringLiteral("unchanged");
    // A null QString is treated like the empty one and leaves the result unchanged.
    Proc_ChgGmScore(QString(), result, QStringLiteral("First"));
    EXPECT_EQ(result, "unchanged");
}

TEST_F(SharedRoutinesTest, ConfirmExitDefaultsToNoAndEndsTheProgramOnYes) {
    dialogs_->expectBox("Confirm - Exit", MsgAnswer::No, "Exit Lanekeep?");
    int answer = 0;
    Confirm_Exit(answer);
    EXPECT_EQ(answer, MsgAnswer::No);
    EXPECT_FALSE(dialogs_->programEnded());
    const MessageBoxRequest box = dialogs_->messages().back();
    EXPECT_EQ(box.text, "Exit Lanekeep?");
    EXPECT_EQ(box.buttons, MsgButtons::YesNo);
    EXPECT_EQ(box.icon, MsgIcon::Question);
    // The second button, No, is the default, so a plain Enter does not end the program.
    EXPECT_EQ(box.defaultButton, MsgDefault::Second);

    dialogs_->expectBox("Confirm - Exit", MsgAnswer::Yes);
    Confirm_Exit(answer);
    EXPECT_EQ(answer, MsgAnswer::Yes);
    EXPECT_TRUE(dialogs_->programEnded());
}

TEST_F(SharedRoutinesTest, ConfirmResetAsksWithYesAsDefaultAndOnlyAnswers) {
    // Queued boxes are answered in order, first Yes and then No.
    dialogs_->expectBox("Confirm - Form Reset", MsgAnswer::Yes)
        .expectBox("Confirm - Form Reset", MsgAnswer::No);
    int answer = 0;
    Confirm_Reset(answer);
    EXPECT_EQ(answer, MsgAnswer::Yes);
    Confirm_Reset(answer);
    EXPECT_EQ(answer, MsgAnswer::No);
    EXPECT_FALSE(dialogs_->programEnded());
    const MessageBoxRequest box = dialogs_->messages().back();
    EXPECT_EQ(box.text, "Resetting the form will erase the data in the form\nContinue?");
    EXPECT_EQ(box.icon, MsgIcon::Question);
    EXPECT_EQ(box.defaultButton, MsgDefault::First);
}

}  // namespace
