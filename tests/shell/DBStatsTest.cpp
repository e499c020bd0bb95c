/*
 * Checks the statistics box that DB_Stats shows. Each test fills the database through the
 * fixture's helpers or raw SQL, then calls showStats, which queues the expected box, runs DB_Stats
 * and takes the last message recorded. The box text is compared whole: the event, game and frame
 * counts, then the three lines from fileLines. Those lines are computed only after DB_Stats has
 * run, so the size and time match the file as it stands once the box is built.
 */
#include <QFileInfo>

#include "LanekeepTest.h"
#include "platform/Database.h"
#include "platform/Regional.h"
#include "shell/modDBUtils.h"

namespace {

class DBStatsTest : public LanekeepTest {
protected:
    // The three lines that describe the file, as the file system tells them after the box.
    QString fileLines() const {
        const QFileInfo file(Database::path());
        return QStringLiteral("Database location: %1\nDatabase size: %2\nLast modified: %3")
            .arg(Database::path())
            .arg(file.size())
            .arg(Regional::generalDateTime(file.lastModified()));
    }
    // The box is queued before DB_Stats runs. It is taken as the last recorded message because an
    // error box raised during the counts is recorded before it.
    MessageBoxRequest showStats() {
        dialogs_->expectBox(QStringLiteral("Database Statistics"));
        DB_Stats();
        return dialogs_->messages().back();
    }
};

TEST_F(DBStatsTest, EmptyDatabaseCountsZeroAndStillDescribesTheFile) {
    const MessageBoxRequest box = showStats();
    EXPECT_EQ(box.text, QStringLiteral("Number of events: 0\nLeague Events: 0\nPractice Events: 0\n"
                                       "Tournament Events: 0\n\nNumber of games: 0\n"
                                       "Number of frames: 0\n\n") +
                            fileLines());
    EXPECT_EQ(box.buttons, MsgButtons::OK);
    EXPECT_EQ(box.icon, MsgIcon::None);
    // Even with no rows, the file has a size above zero, so the size line is a real size and not a
    // missing file.
    EXPECT_GT(QFileInfo(Database::path()).size(), 0);
}

// Of five events, LEAGUE and league both count as league and OPEN counts only in the total of 5.
// Three games of ten frames each give 30 frames.
TEST_F(DBStatsTest, TypesAreCountedWithoutRegardToCaseAndOtherTypesOnlyInTheTotal) {
    const qint32 e = addEvent("Tuesday Mixed", QDate(2006, 1, 10), "LEAGUE");
    addEvent("Summer", QDate(2006, 6, 10), "league");
    addEvent("Practice", QDate(2006, 1, 12), "PRACTICE");
    addEvent("City Open", QDate(2006, 2, 4), "TOURNAMENT");
    addEvent("Fun night", QDate(2006, 2, 5), "OPEN");
    for (int g = 1; g <= 3; ++g) {
        addGame(e, g, 150);
        for (int f = 1; f <= 10; ++f)
            addFrame(e, g, f, "X");
    }
    const MessageBoxRequest box = showStats();
    EXPECT_EQ(box.text, QStringLiteral("Number of events: 5\nLeague Events: 2\nPractice Events: 1\n"
                                       "Tournament Events: 1\n\nNumber of games: 3\n"
                                       "Number of frames: 30\n\n") +
                            fileLines());
}

// The recursive query inserts 40000 rows in one statement, above 32767, the largest signed 16-bit
// value, so a count kept in 16 bits would show a different number.
TEST_F(DBStatsTest, CountsPastThe16BitRangeAreShownTrue) {
    sql("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40000) "
        "INSERT INTO tblFrameInfo (fldSessionNum, fldGameNum, fldFrameNum) "
        "SELECT 1, 1, 1 FROM n");
    EXPECT_TRUE(showStats().text.contains("\nNumber of frames: 40000\n"));
}

// Dropping tblFrameInfo makes the frame count fail. The error box names DB_Stats, the frame count
// shows 0, and the event counts still appear in the statistics box.
TEST_F(DBStatsTest, FailingCountIsReportedAndTheBoxStillShown) {
    addEvent("Tuesday Mixed", QDate(2006, 1, 10));
    sql("DROP TABLE tblFrameInfo");
    dialogs_->expectBox(QStringLiteral("Database Error"), MsgAnswer::OK,
                        QStringLiteral("Module: DB_Utils, DB_Stats."));
    const MessageBoxRequest box = showStats();
    EXPECT_TRUE(box.text.startsWith("Number of events: 1\nLeague Events: 1\n"));
    EXPECT_TRUE(box.text.contains("\nNumber of frames: 0\n"));
}

}  // namespace
