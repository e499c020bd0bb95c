// The database check on a disk that keeps failing every sync: a step whose commit the disk did
// not confirm says so in its log line and its box, never that nothing was deleted or corrected.
#include "FailingSyncs.h"
#include "LanekeepTest.h"
#include "ShellTestSupport.h"
#include "platform/DataFolder.h"
#include "platform/Database.h"
#include "platform/TextFile.h"
#include "shell/LKP_Globals.h"
#include "shell/modDBUtils.h"

namespace {

class DBCheckUnconfirmedTest : public LanekeepTest {};

TEST_F(DBCheckUnconfirmedTest, AStepTheDiskDoesNotConfirmIsLoggedAsNeitherStoredNorUndone) {
    const QString db = dataFile(QString::fromLatin1(DataFolder::DatabaseFileName));
    Database::close();
    FailingSyncs disk(false);
    Database::open(db);
    const qint32 e = addEvent("Tuesday Mixed", QDate(2006, 1, 10));
    addGame(e, 1, 180, "N");
    for (int f = 1; f <= 3; ++f)
        addFrame(e + 1, 1, f, "7", "/", "7/");
    disk.setFailing(true);
    for (const char* module : {"DB_Integ", "Check_ScType", "Upd_Avg"})
        dialogs_->expectBox(QStringLiteral("Database Error"), MsgAnswer::OK,
                            QStringLiteral("The disk did not confirm the save: it may be stored "
                                           "or not.\nModule: DB_Utils, %1.")
                                .arg(QLatin1String(module)));
    dialogs_->expectBox(QStringLiteral("Check Complete"));
    DB_Check();
    const QStringList log = TextFile::readAllLines(dataFile(QString::fromLatin1(DbReportFileName)));
    EXPECT_TRUE(
        log.contains("3 frames checked, 3 frames deleted; the disk did not confirm the "
                     "deletions, which may be stored or not."))
        << qPrintable(log.join('\n'));
    EXPECT_TRUE(
        log.contains("Score types and counts corrected; the disk did not confirm the "
                     "corrections, which may be stored or not."))
        << qPrintable(log.join('\n'));
    EXPECT_FALSE(log.contains("3 frames checked, 0 frames deleted."));
}

}  // namespace
