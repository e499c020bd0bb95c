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

}  // namespace
