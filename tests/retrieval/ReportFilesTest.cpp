// Whole reports compared byte for byte with the expected files under tests/data/retrieval.
#include "ReportTestSupport.h"

namespace {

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
    EXPECT_EQ(written(), expected("event-full.txt"));
    EXPECT_TRUE(dialogs_->shown().empty());
}

TEST_F(ReportFilesTest, EventReportSummaryLeavesOutTheFrames) {
    ASSERT_TRUE(Write_Report("Summary", "", "Tuesday Night", tuesday_, QDate(), QDate(),
                             reportPath(), false));
    EXPECT_EQ(written(), expected("event-summary.txt"));
}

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
    ASSERT_TRUE(statistics("League", QString(), QDate(2006, 3, 1), QDate(2006, 3, 31)));
    EXPECT_EQ(written(), expected("stats-league-march.txt"));
}

TEST_F(ReportFilesTest, StatisticsOfAnEventNamedWithAnApostrophe) {
    ASSERT_TRUE(statistics("All Events", "Seniors' Cup"));
    EXPECT_EQ(written(), expected("stats-seniors-cup.txt"));
}

TEST_F(ReportFilesTest, StatisticsOfFiltersThatSelectNothing) {
    ASSERT_TRUE(statistics("Practice", QString(), QDate(2007, 1, 1), QDate(2007, 1, 31)));
    EXPECT_EQ(written(), expected("stats-nothing.txt"));
}

}  // namespace
