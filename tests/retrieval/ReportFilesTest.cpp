// Whole reports compared byte for byte with the expected files under tests/data/retrieval.
#include <QDir>
#include <QTemporaryDir>

#include "NotRegularFiles.h"
#include "ReportTestSupport.h"
#include "shell/LKP_Globals.h"

namespace {

// The sample's events are reached as tuesday_, tuesday_ + 1 and tuesday_ + 2. The tests rely on
// fillSample storing Tuesday Night, Seniors' Cup and Spring Practice under consecutive keys.
class ReportFilesTest : public ReportTest {
protected:
    void SetUp() override {
        ReportTest::SetUp();
        tuesday_ = ReportFixture::fillSample();
    }
    qint32 tuesday_ = 0;
};

TEST_F(ReportFilesTest, EventReportFullListsEveryFrame) {
    ASSERT_TRUE(
        Write_Report("Full", "", "Tuesday Night", tuesday_, QDate(), QDate(), reportPath(), false));
    // The written report must match the expected file byte for byte, with no box shown.
    EXPECT_EQ(written(), expected("event-full.txt"));
    EXPECT_TRUE(dialogs_->shown().empty());
}

TEST_F(ReportFilesTest, EventReportSummaryLeavesOutTheFrames) {
    ASSERT_TRUE(Write_Report("Summary", "", "Tuesday Night", tuesday_, QDate(), QDate(),
                             reportPath(), false));
    EXPECT_EQ(written(), expected("event-summary.txt"));
}

// Seniors' Cup holds score-only games and line-score games whose ball results are partly kept.
TEST_F(ReportFilesTest, EventReportOfScoreOnlyAndPartlyKeptLineScoreGames) {
    ASSERT_TRUE(Write_Report("Full", "", "Seniors' Cup", tuesday_ + 1, QDate(), QDate(),
                             reportPath(), false));
    EXPECT_EQ(written(), expected("event-seniors-cup-full.txt"));
}

TEST_F(ReportFilesTest, EventReportOfAnEventWithoutGames) {
    ASSERT_TRUE(Write_Report("Summary", "", "Spring Practice", tuesday_ + 2, QDate(), QDate(),
                             reportPath(), false));
    EXPECT_EQ(written(), expected("event-no-games.txt"));
}

TEST_F(ReportFilesTest, StatisticsOverAllEvents) {
    ASSERT_TRUE(statistics("All Events"));
    EXPECT_EQ(written(), expected("stats-all-events.txt"));
    EXPECT_TRUE(dialogs_->shown().empty());
}

TEST_F(ReportFilesTest, StatisticsOfLeagueEventsInADateRange) {
    // Only League events dated within March 2006 are included.
    ASSERT_TRUE(statistics("League", QString(), QDate(2006, 3, 1), QDate(2006, 3, 31)));
    EXPECT_EQ(written(), expected("stats-league-march.txt"));
}

TEST_F(ReportFilesTest, StatisticsOfAnEventNamedWithAnApostrophe) {
    ASSERT_TRUE(statistics("All Events", "Seniors' Cup"));
    EXPECT_EQ(written(), expected("stats-seniors-cup.txt"));
}

// Filters that select no event still write a whole report, compared to its own file.
TEST_F(ReportFilesTest, StatisticsOfFiltersThatSelectNothing) {
    ASSERT_TRUE(statistics("Practice", QString(), QDate(2007, 1, 1), QDate(2007, 1, 31)));
    EXPECT_EQ(written(), expected("stats-nothing.txt"));
}

// The copy for the handheld meets, under the report's name in the synchronisation folder, a FIFO,
// a folder, a socket or a link to a device: the driver's box names it and what it is, nothing
// is written there or blocks, and the report itself is whole where it was written.
TEST_F(ReportFilesTest, ACopyOverWhatIsNotARegularFileIsRefusedNamingIt) {
    QTemporaryDir scratch;
    const QString sync = dataFile("Sync");
    for (const QString& kind : NotRegular::Kinds) {
        SCOPED_TRACE(qPrintable(kind));
        // The sync folder is rebuilt for every kind, so the object made for the previous kind
        // cannot carry over.
        QDir(sync).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(sync));
        const QString copy = QDir(sync).filePath("report.txt");
        const QString what = NotRegular::make(kind, copy, scratch.path());
        ASSERT_FALSE(what.isEmpty());
        // A handheld type with a sync folder, together with the final true argument, makes
        // Write_Report also copy the report there.
        lkp.HHType = "PPC";
        lkp.HHSyncDir = sync;
        dialogs_->clear();
        dialogs_->expectBox("Database Error");
        {
            // FifoGuard watches the copy path while the report is written, and released() must
            // stay false for the write not to have reached the object.
            FifoGuard guard({copy});
            EXPECT_FALSE(Write_Report("Summary", "", "Tuesday Night", tuesday_, QDate(), QDate(),
                                      reportPath(), true));
            EXPECT_FALSE(guard.released());
        }
        ASSERT_EQ(dialogs_->messages().size(), 1u);
        EXPECT_EQ(dialogs_->messages()[0].text,
                  "Error Number: 75\nError: Path/File access error: " + copy + " (It is " + what +
                      ", not a regular file)\nModule: LKP Reports, Write_Report.\nIf this "
                      "persists, please send email to support@lanekeep.org with this error "
                      "information.");
        // The report at its own path is still whole, even though the copy failed.
        EXPECT_EQ(written(), expected("event-summary.txt"));
        // The object is left as it was; every link kind reads back simply as "link".
        EXPECT_EQ(NotRegular::kindOf(copy), kind.startsWith("link") ? "link" : kind);
        EXPECT_EQ(QDir(sync).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
                  QStringList{"report.txt"});
    }
    // Checks, through NotRegular::devicesIntact, that whatever the kinds made in the scratch
    // folder is still intact.
    EXPECT_TRUE(NotRegular::devicesIntact(scratch.path()));
}

}  // namespace
