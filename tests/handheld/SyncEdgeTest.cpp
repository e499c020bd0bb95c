// The import at the edges of its files: a file cut inside its last record, a cut file whose
// records are all marked deleted, a Palm folder that is the work folder, and replaced files that
// keep their mode.
#include <sys/stat.h>
#include <QTemporaryDir>

#include "ExportFixture.h"
#include "SyncTestSupport.h"
#include "handheld/frmHHSetup.h"
#include "platform/DataFolder.h"

namespace {

// 2 events, 4 games, 8 frames: small enough to run once for every byte of a line.
const ExportFixture::Size Few{2, 2, 2};

class SyncEdgeTest : public SyncTest {
protected:
    void SetUp() override {
        SyncTest::SetUp();
        configure(QStringLiteral("PPC"), syncDir_.path());
        whole_ = generated(Few);
    }
    void place(const QString& folder, const QList<QByteArray>& files) {
        for (int i = 0; i < 3; ++i)
            writeBytes(QDir(folder).filePath(cdb(i)), files[i]);
    }
    QList<QByteArray> filesIn(const QString& folder) const {
        QList<QByteArray> files;
        for (int i = 0; i < 3; ++i)
            files << fileBytes(QDir(folder).filePath(cdb(i)));
        return files;
    }
    void clearRows() {
        for (const char* table : {"tblFrameInfo", "tblGameInfo", "tblEventInfo"})
            sql(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    }
    // A failed run: its box last, no completion, nothing stored, the export files as they were.
    void expectNothingStored(const AnswerAll& answers, const QString& title,
                             const QList<QByteArray>& exports, const QString& folder) {
        ASSERT_FALSE(answers.titles.isEmpty());
        EXPECT_EQ(answers.titles.last(), title);
        EXPECT_FALSE(answers.titles.contains("Sync Complete"));
        EXPECT_EQ(stored(), "0|0|0");
        EXPECT_EQ(filesIn(folder), exports);
        EXPECT_FALSE(QFileInfo::exists(SyncPDARun::pendingPath()));
    }

    // A data folder on a file system in memory, where a sync costs nothing, for a test that runs
    // the import hundreds of times.
    void onMemoryDisk() {
        if (!memory_.isValid())
            return;
        Database::close();
        DataFolder::setOverride(memory_.path());
        Database::open(DataFolder::file(QString::fromLatin1(DataFolder::DatabaseFileName)));
        configure(QStringLiteral("PPC"), syncDir_.path());
    }

    QList<QByteArray> whole_;
    QTemporaryDir memory_{QFileInfo(QStringLiteral("/dev/shm")).isDir()
                              ? QStringLiteral("/dev/shm/lanekeep-XXXXXX")
                              : QString()};
};

// Each export file cut after every byte of its last record line, its line end included: only a
// line that is whole imports. A game or frame line ends in a text, whose closing quote shows it
// whole without its line end, and shows it cut when a line end or blank lines follow the cut; an
// event line ends in a number, which a cut leaves a number, so only its line end shows it whole.
TEST_F(SyncEdgeTest, AFileCutInsideItsLastRecordStoresNothingAndLeavesTheExportFiles) {
    onMemoryDisk();
    for (int file = 0; file < 3; ++file) {
        const QByteArray& full = whole_[file];
        const qsizetype start = full.lastIndexOf("\r\n", full.size() - 3) + 2;
        const qsizetype length = full.size() - start - 2;  // without CR LF
        for (const QByteArray& after : {QByteArray(), QByteArray("\r\n"), QByteArray("\r\n\r\n")}) {
            if (file == 0 && !after.isEmpty())
                continue;
            int complete = 0;
            for (qsizetype kept = 1; kept <= length + 2; ++kept) {
                SCOPED_TRACE(QStringLiteral("%1 cut after %2 of %3 bytes of its last line, then %4 "
                                            "line ends")
                                 .arg(QLatin1String(Names[file]))
                                 .arg(kept)
                                 .arg(length)
                                 .arg(after.count('\n'))
                                 .toStdString());
                QList<QByteArray> exports = whole_;
                exports[file] = full.left(start + kept) + after;
                place(SyncPDARun::workFolder(), exports);
                AnswerAll answers(MsgAnswer::Yes);
                const SyncPDARun::Outcome outcome = importAll();
                const bool whole = kept > length || (kept == length && file > 0);
                if (whole) {
                    ++complete;
                    EXPECT_EQ(outcome, SyncPDARun::Outcome::Complete)
                        << qPrintable(answers.texts.join('|'));
                    EXPECT_EQ(stored(), "2|4|8");
                    clearRows();
                } else {
                    EXPECT_EQ(outcome, SyncPDARun::Outcome::Failed);
                    expectNothingStored(answers, QStringLiteral("Database Error"), exports,
                                        SyncPDARun::workFolder());
                    ASSERT_FALSE(answers.texts.isEmpty());
                    EXPECT_TRUE(answers.texts.last().startsWith("Error Number: "))
                        << qPrintable(answers.texts.last());
                }
                if (HasFailure())
                    return;
            }
            EXPECT_EQ(complete, file == 0 ? 2 : 3);
        }
    }
    // The message of a cut that leaves every field.
    QList<QByteArray> exports = whole_;
    exports[2].chop(4);
    place(SyncPDARun::workFolder(), exports);
    AnswerAll answers(MsgAnswer::Yes);
    EXPECT_EQ(importAll(), SyncPDARun::Outcome::Failed);
    EXPECT_EQ(answers.texts.last(),
              "Error Number: 62\nError: Input past end of file: Line 9 of tblFrame.cdb ends "
              "inside its record\nModule: Sync PDA, ReadCDBFrames.");
}

// A file holding fewer records than it declares is cut, whatever its records are marked; only a
// rewrite of the program's own, which keeps its export's count, is read again without failing,
// the header-only rewrite of a run that added nothing included.
TEST_F(SyncEdgeTest, OnlyTheProgramsOwnRewriteMayHoldFewerRecordsThanItDeclares) {
    QList<QByteArray> exports = whole_;
    exports[0] =
        "# RECCNT=3\r\n0000000001,0x0002,1,\"League night 1\",\"01/02/2000\",\"League\","
        "\"Main Street Lanes\",\"Centerville\",\"\",3,185.33,556\r\n";
    place(SyncPDARun::workFolder(), exports);
    {
        AnswerAll answers(MsgAnswer::Yes);
        EXPECT_EQ(importAll(), SyncPDARun::Outcome::Failed);
        expectNothingStored(answers, QStringLiteral("Database Error"), exports,
                            SyncPDARun::workFolder());
        EXPECT_EQ(answers.texts.last(),
                  "Error Number: 62\nError: Input past end of file: tblEvent.cdb declares 3 "
                  "records and holds 1\nModule: Sync PDA, ReadCDBEvents.");
    }

    place(SyncPDARun::workFolder(), whole_);
    QList<QByteArray> rewrites;
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        AnswerAll answers;
        EXPECT_EQ(importAll(), SyncPDARun::Outcome::Complete)
            << qPrintable(answers.texts.join('|'));
        EXPECT_EQ(stored(), "2|4|8");
        rewrites << filesIn(SyncPDARun::workFolder())[0];
    }
    // The export's count kept over its records, marked deleted. Read again before the handheld
    // took them, the rewrites stay as they are: a rewrite of them would hold the header lines
    // alone, and the handheld would lose the marks that tell it what to delete.
    EXPECT_TRUE(rewrites[0].startsWith("# RECCNT=2\r\n") && rewrites[0].count("\r\n") == 3);
    EXPECT_EQ(rewrites[1], rewrites[0]);
    EXPECT_EQ(rewrites[2], rewrites[0]);
    // The export itself imported again, its events declined as duplicates: nothing added, and a
    // rewrite of the header lines alone.
    place(SyncPDARun::workFolder(), whole_);
    {
        AnswerAll answers;
        EXPECT_EQ(importAll(), SyncPDARun::Outcome::Complete)
            << qPrintable(answers.texts.join('|'));
        EXPECT_EQ(stored(), "2|4|8");
    }
    const QByteArray headerOnly = filesIn(SyncPDARun::workFolder())[0];
    EXPECT_EQ(headerOnly, "# RECCNT=2\r\n");
    // A handheld's export that happens to hold only the count line is cut all the same, also
    // when it holds the very bytes of a rewrite of the program's own: only all three files of
    // one run's rewrites are.
    for (const QByteArray& events : {QByteArray("# RECCNT=5\r\n"), headerOnly}) {
        place(SyncPDARun::workFolder(), {events, whole_[1], whole_[2]});
        AnswerAll answers;
        EXPECT_EQ(importAll(), SyncPDARun::Outcome::Failed);
        EXPECT_EQ(answers.texts.last(),
                  QStringLiteral("Error Number: 62\nError: Input past end of file: tblEvent.cdb "
                                 "declares %1 records and holds 0\nModule: Sync PDA, "
                                 "ReadCDBEvents.")
                      .arg(QString::fromLatin1(events.mid(9, 1))));
    }
}

// A Palm folder that is the work folder, lies inside it or leads to it is refused at the start of
// the run, before anything is read, and by the setup screen before anything is asked.
TEST_F(SyncEdgeTest, APalmFolderThatIsTheWorkFolderIsRefusedBeforeAnythingIsRead) {
    place(SyncPDARun::workFolder(), whole_);
    QDir().mkpath(SyncPDARun::archiveFolder());
    const QString link = QDir(syncDir_.path()).filePath(QStringLiteral("work-link"));
    ASSERT_TRUE(QFile::link(SyncPDARun::workFolder(), link));
    for (const QString& folder : {SyncPDARun::workFolder(), SyncPDARun::workFolder() + "/",
                                  SyncPDARun::archiveFolder(), link}) {
        SCOPED_TRACE(folder.toStdString());
        configure(QStringLiteral("Palm"), folder);
        AnswerAll answers(MsgAnswer::Yes);
        EXPECT_EQ(importAll(), SyncPDARun::Outcome::Failed);
        expectNothingStored(answers, QStringLiteral("PDA Configuration Error"), whole_,
                            SyncPDARun::workFolder());
        EXPECT_TRUE(answers.texts.last().startsWith("The synchronization folder " +
                                                    QDir::toNativeSeparators(folder) +
                                                    " is Lanekeep's own work folder"))
            << qPrintable(answers.texts.last());
        EXPECT_TRUE(answers.texts.last().contains("Nothing was imported."));
        EXPECT_FALSE(answers.titles.contains("Delete PDA Data"));
        const QStringList master = TextFile::readAllLines(SyncPDARun::masterLogPath());
        EXPECT_TRUE(
            master.contains("Nothing was imported. From the main menu select 'File -> "
                            "Handheld Setup' to choose another folder."));
    }
    // A folder beside the work folder, named like it, is another folder.
    EXPECT_EQ(SyncPDARun::palmFolderClash(SyncPDARun::workFolder() + "2"), QString());

    // The setup screen refuses it for a Palm, and keeps the file as it was.
    QTemporaryDir volume;
    frmHHSetup::setVolumeSource([&] {
        return QList<frmHHSetup::Volume>{{volume.path(), QStringLiteral("DISK")}};
    });
    configure(QStringLiteral("Palm"), syncDir_.path());
    const QByteArray config = fileBytes(dataFile(QString::fromLatin1(ConfigFileName)));
    Screens::load<frmMain>(QStringLiteral("frmMain"))->mnuHHSetup->trigger();
    processEvents();
    auto* setup = Screens::find<frmHHSetup>(QStringLiteral("frmHHSetup"));
    setup->txtHHDir->setText(SyncPDARun::workFolder());
    dialogs_->expectBox(QStringLiteral("Handheld Configuration"), MsgAnswer::OK,
                        QStringLiteral("The synchronization folder ") + SyncPDARun::workFolder() +
                            QStringLiteral(" is Lanekeep's own work folder"));
    setup->cmdSaveChg->click();
    EXPECT_EQ(dialogs_->pending(), 0);
    EXPECT_EQ(fileBytes(dataFile(QString::fromLatin1(ConfigFileName))), config);
    EXPECT_EQ(lkp.HHSyncDir, syncDir_.path());
    frmHHSetup::setVolumeSource({});
}

// The configuration file and a Palm's export files keep their mode when they are replaced; an
// export file the user may not write is not replaced, and the run stores nothing.
TEST_F(SyncEdgeTest, ReplacedFilesKeepTheirModeAndAReadOnlyOneIsNotReplaced) {
    const QString config = dataFile(QString::fromLatin1(ConfigFileName));
    ASSERT_TRUE(::chmod(QFile::encodeName(config).constData(), 0600) == 0);
    configure(QStringLiteral("Palm"), syncDir_.path());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(config).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);

    place(syncDir_.path(), whole_);
    const mode_t modes[] = {0640, 0600, 0664};
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(::chmod(QFile::encodeName(sync(cdb(i))).constData(), modes[i]), 0);
    {
        AnswerAll answers;
        ASSERT_EQ(importAll(), SyncPDARun::Outcome::Complete)
            << qPrintable(answers.texts.join('|'));
    }
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(::stat(QFile::encodeName(sync(cdb(i))).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, modes[i]) << Names[i];
        EXPECT_NE(fileBytes(sync(cdb(i))), whole_[i]) << Names[i];
    }

    clearRows();
    place(syncDir_.path(), whole_);
    ASSERT_EQ(::chmod(QFile::encodeName(sync(cdb(1))).constData(), 0444), 0);
    AnswerAll answers;
    EXPECT_EQ(importAll(), SyncPDARun::Outcome::Failed);
    expectNothingStored(answers, QStringLiteral("Database Error"), whole_, syncDir_.path());
    EXPECT_EQ(answers.texts.last(),
              "Error Number: 75\nError: Path/File access error: " + sync(cdb(1)) +
                  " (Permission denied)\nModule: Sync PDA, Sync_Cleanup.");
    ::chmod(QFile::encodeName(sync(cdb(1))).constData(), 0644);
}

}  // namespace
