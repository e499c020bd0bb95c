// Event reports written from the event list in report mode, compared with the expected files.
#include <QDir>
#include <QTemporaryDir>

#include "ListTestSupport.h"
#include "ReportTestSupport.h"
#include "platform/DataFolder.h"
#include "retrieval/frmEventList.h"

namespace {

// Opens the event list in report mode over a search that found two sample events, and gives the
// path in the reports folder that a report of a given name is written to.
class EventListReportTest : public ReportTest {
protected:
    // The list over a search that found both "Tuesday Night" events, the 3/14/2006 one first.
    frmEventList* openList() {
        // The sample data holds the two "Tuesday Night" events the search must find.
        ReportFixture::fillSample();
        // The search screen is set up as having found these rows, so the list then opens over
        // them.
        searchFound("frmSearchEvents",
                    "SELECT * FROM tblEventInfo WHERE fldEventName = ? ORDER BY fldDateBowled",
                    {"Tuesday Night"});
        // Loading the list raises this count box, so it is scripted before the list is shown.
        dialogs_->expectBox("Lanekeep - Search Results", MsgAnswer::OK,
                            "Based on your search criteria, 2 event(s) were found.");
        auto* f = static_cast<frmEventList*>(Screens::show(QStringLiteral("frmEventList")));
        // Cleared so that shown() and messages() in each test start with the report's own dialogs.
        dialogs_->clear();
        // Row 0 is the 3/14/2006 event, because the search orders by date.
        f->dgdEventList->selectRow(0);
        return f;
    }
    QString reportsFile(const QString& name) const {
        return QDir(DataFolder::reportsFolder()).filePath(name);
    }
};

TEST_F(EventListReportTest, FullReportOfTheHighlightedEvent) {
    frmEventList* f = openList();
    const QString path = reportsFile("Lanekeep - Full Report");
    // The save dialog is answered with this path, and the completion box must repeat that same
    // path.
    dialogs_->expectFile(path).expectBox(
        "Report Complete", MsgAnswer::OK,
        "The report is complete.\nThe report is in the following file: " + path);
    f->cmdGetRecord->click();
    EXPECT_EQ(dialogs_->pending(), 0);
    // The save dialog suggests the report's name without a folder or extension.
    EXPECT_EQ(dialogs_->shown().front().file.fileName, "Lanekeep - Full Report");
    EXPECT_EQ(dialogs_->messages().back().icon, MsgIcon::Information);
    EXPECT_EQ(fileBytes(path), expected("event-full.txt"));
    // The list shows again as it was, without loading anew.
    EXPECT_EQ(Screens::find("frmEventList"), f);
    EXPECT_TRUE(f->isVisible());
    // The screen's file dialog keeps the path the report was written to.
    EXPECT_EQ(f->cdlEventList.fileName, path);
}

TEST_F(EventListReportTest, SummaryReportCopiedToTheHandheldFolder) {
    QTemporaryDir sync;
    // The sync folder is a temporary directory that is removed when this test ends.
    lkp.HHType = "Palm";
    lkp.HHSyncDir = sync.path();
    frmEventList* f = openList();
    // optRpType[1] selects Summary and optSyncPDA[0] turns sync on, as RpType and SyncHH then
    // show.
    f->optRpType[1]->click();
    f->optSyncPDA[0]->click();
    EXPECT_EQ(f->RpType, "Summary");
    EXPECT_TRUE(f->SyncHH);
    const QString path = reportsFile("Lanekeep - Summary Report");
    dialogs_->expectFile(path).expectBox("Report Complete");
    f->mnuRetrieve->trigger();
    EXPECT_EQ(dialogs_->pending(), 0);
    EXPECT_EQ(dialogs_->shown().front().file.fileName, "Lanekeep - Summary Report");
    EXPECT_EQ(fileBytes(path), expected("event-summary.txt"));
    // The copy in the sync folder matches the expected file byte for byte.
    EXPECT_EQ(fileBytes(QDir(sync.path()).filePath("Lanekeep - Summary Report")),
              expected("event-summary.txt"));
}

TEST_F(EventListReportTest, FailedReportShowsOnlyTheWritersBox) {
    frmEventList* f = openList();
    // The folder does not exist, so writing fails and the writer's error box naming Write_Report
    // is the one raised.
    dialogs_->expectFile(dataFile("no such folder/report.txt"))
        .expectBox("Database Error", MsgAnswer::OK, "Write_Report");
    f->cmdGetRecord->click();
    EXPECT_EQ(dialogs_->pending(), 0);
    // Only the error box appears: no "Report Complete" follows a failed write.
    EXPECT_EQ(dialogs_->titles(), QStringList{"Database Error"});
    EXPECT_TRUE(f->isVisible());
}

}  // namespace
