// The import reads, copies and replaces only regular files. An export file, a work file or a log
// that is a FIFO, a folder, a socket, or a link to a device (of the test's own where it may make
// one) ends the run with one box that names it and what it is: nothing is stored, nothing hangs,
// and every file stays as it was, a device linked to included.
#include <sys/stat.h>
#include <QDirIterator>

#include "GroupMember.h"
#include "NotRegularFiles.h"
#include "SyncTestSupport.h"
#include "Unprivileged.h"

namespace {

class SyncNotRegularTest : public SyncTest {
protected:
    // What a folder holds, name by name: a regular file's bytes, or what else it is. The run's
    // own logs and archive are left out.
    static QMap<QString, QByteArray> snapshot(const QString& folder) {
        QMap<QString, QByteArray> out;
        for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::System |
                                                          QDir::Hidden | QDir::NoDotAndDotDot)) {
            if (name == QLatin1String("PDASyncLog-Master.log") ||
                name == QLatin1String("PDA DB Archive"))
                continue;
            const QString path = QDir(folder).filePath(name);
            const QString kind = NotRegular::kindOf(path);
            out[name] = kind == QLatin1String("file") ? fileBytes(path) : kind.toUtf8();
        }
        return out;
    }

    // One run with `path` made into `kind` before it starts: the run fails with one error box,
    // at `step`, naming the path and what it is, and changes nothing.
    void expectRefused(const QString& kind, const QString& path, const QString& step,
                       const QStringList& folders) {
        const QString what = NotRegular::make(kind, path, scratch_.path());
        ASSERT_FALSE(what.isEmpty());
        QList<QMap<QString, QByteArray>> before;
        for (const QString& folder : folders)
            before << snapshot(folder);
        SyncPDARun::Outcome outcome;
        {
            FifoGuard guard({path});
            FileSizeLimit limit(4 << 20);
            AnswerAll answers;
            outcome = importAll();
            EXPECT_FALSE(guard.released());
            ASSERT_FALSE(answers.titles.isEmpty());
            EXPECT_EQ(answers.titles.count(QStringLiteral("Database Error")), 1);
            EXPECT_EQ(answers.titles.last(), "Database Error");
            EXPECT_EQ(answers.texts.last(),
                      QStringLiteral("Error Number: 75\nError: Path/File access error: %1 (It is "
                                     "%2, not a regular file)\nModule: Sync PDA, %3.")
                          .arg(path, what, step));
        }
        EXPECT_EQ(outcome, SyncPDARun::Outcome::Failed);
        EXPECT_EQ(stored(), "0|0|0");
        for (int i = 0; i < folders.size(); ++i)
            EXPECT_EQ(snapshot(folders[i]), before[i]) << qPrintable(folders[i]);
        // No archive copy of a run that read nothing.
        EXPECT_TRUE(QDir(SyncPDARun::archiveFolder())
                        .entryList({QStringLiteral("*.cdb")}, QDir::AllEntries | QDir::System)
                        .isEmpty());
        EXPECT_TRUE(NotRegular::devicesIntact(scratch_.path()));
    }

    // A fresh data folder's work folder and database, for the next case.
    void clearWorkFolder() {
        QDir(SyncPDARun::workFolder()).removeRecursively();
        QDir(syncDir_.path()).removeRecursively();
        QDir().mkpath(syncDir_.path());
    }

    QTemporaryDir scratch_;
};

// Each export file of a Pocket PC, in the work folder, and of a Palm, in its synchronisation
// folder, as each kind of file that is not regular, the other two whole.
TEST_F(SyncNotRegularTest, AnExportFileThatIsNotARegularFileIsRefusedAndNothingIsStored) {
    for (const bool palm : {false, true}) {
        for (int i = 0; i < 3; ++i) {
            for (const QString& kind : NotRegular::Kinds) {
                SCOPED_TRACE(qPrintable(
                    QStringLiteral("%1 %2 %3").arg(palm ? "Palm" : "Pocket PC", cdb(i), kind)));
                clearWorkFolder();
                QDir().mkpath(SyncPDARun::workFolder());
                QString folder = SyncPDARun::workFolder();
                if (palm) {
                    configure(QStringLiteral("Palm"), syncDir_.path());
                    placeFiles(syncDir_.path());
                    folder = syncDir_.path();
                } else {
                    pocketPC();
                }
                ASSERT_TRUE(QFile::remove(QDir(folder).filePath(cdb(i))));
                expectRefused(kind, QDir(folder).filePath(cdb(i)), QStringLiteral("Prep_Files"),
                              {SyncPDARun::workFolder(), syncDir_.path()});
                if (HasFailure())
                    return;
            }
        }
    }
}

// The work copies, the rewrites and the master log are the program's own names, but what stands
// there may be anything: it is refused, not read, emptied or replaced.
TEST_F(SyncNotRegularTest, AWorkFileOrLogThatIsNotARegularFileIsRefusedBeforeAnythingIsCopied) {
    const struct {
        const char* file;
        const char* step;
    } cases[] = {{"tblEvent.tmp", "Prep_Files"},
                 {"tblFrame.tmp", "Prep_Files"},
                 {"tblGame.out", "Prep_Files"},
                 {"PDASyncLog-Master.log", "cmdAddPDA"}};
    for (const auto& c : cases) {
        for (const QString& kind : {QStringLiteral("FIFO"), QStringLiteral("link to null")}) {
            SCOPED_TRACE(qPrintable(QLatin1String(c.file) + QLatin1Char(' ') + kind));
            clearWorkFolder();
            pocketPC();
            expectRefused(kind, work(QLatin1String(c.file)), QLatin1String(c.step),
                          {SyncPDARun::workFolder()});
            if (HasFailure())
                return;
        }
    }
}

// A link in the place of a work copy, a rewrite, the notes of the rewrites or a Palm's copy of an
// export file is someone else's: the run would write its copy through it into the file it leads
// to. The run is refused, naming the link and where it leads; that file, the link and the export
// files stay as they were.
TEST_F(SyncNotRegularTest, AWorkFileThatIsALinkIsNotWrittenThrough) {
    const struct {
        const char* file;
        const char* step;
        bool palm;
    } cases[] = {{"tblEvent.tmp", "Prep_Files", false},
                 {"tblFrame.tmp", "Prep_Files", false},
                 {"tblGame.out", "Prep_Files", false},
                 {"tblFrame.out", "Prep_Files", false},
                 {"PDASync-Rewrites.txt", "Sync_Cleanup", false},
                 {"tblEvent.cdb", "Prep_Files", true},
                 {"tblFrame.cdb", "Prep_Files", true}};
    const QString other = QDir(scratch_.path()).filePath(QStringLiteral("letter.txt"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        clearWorkFolder();
        if (c.palm) {
            QDir().mkpath(SyncPDARun::workFolder());
            configure(QStringLiteral("Palm"), syncDir_.path());
            placeFiles(syncDir_.path());
        } else {
            pocketPC();
        }
        writeBytes(other, "Dear bowler,\r\n");
        const QString link = work(QLatin1String(c.file));
        ASSERT_TRUE(QFile::link(other, link));
        const QMap<QString, QByteArray> before = snapshot(SyncPDARun::workFolder());
        const QMap<QString, QByteArray> exports = snapshot(syncDir_.path());
        {
            AnswerAll answers;
            EXPECT_EQ(importAll(), SyncPDARun::Outcome::Failed);
            ASSERT_FALSE(answers.titles.isEmpty());
            EXPECT_EQ(answers.titles.count(QStringLiteral("Database Error")), 1);
            EXPECT_EQ(answers.texts.last(),
                      QStringLiteral("Error Number: 75\nError: Path/File access error: %1 (It is a "
                                     "link to %2: Lanekeep makes this file anew and never writes "
                                     "it through a link, which would replace the file it leads "
                                     "to)\nModule: Sync PDA, %3.")
                          .arg(link, other, QLatin1String(c.step)));
        }
        EXPECT_EQ(stored(), "0|0|0");
        EXPECT_EQ(fileBytes(other), "Dear bowler,\r\n");
        EXPECT_EQ(snapshot(SyncPDARun::workFolder()), before);
        EXPECT_EQ(snapshot(syncDir_.path()), exports);
    }
}

// A link that leads nowhere under the name of the run's log or of an archive copy takes that name
// as a file does: the run takes the next stamp, writes nothing where the link leads and leaves
// it as it was.
TEST_F(SyncNotRegularTest, ALinkThatLeadsNowhereInTheArchiveTakesItsName) {
    setSyncClock([] { return QDateTime(QDate(2005, 12, 22), QTime(14, 35, 27)); });
    const QString away = QDir(scratch_.path()).filePath(QStringLiteral("away.txt"));
    for (const char* name : {"PDA_SyncLog-12-22-2005-1435.txt", "tblGame-12-22-2005-1435.cdb"}) {
        SCOPED_TRACE(name);
        clearWorkFolder();
        pocketPC();
        QDir().mkpath(SyncPDARun::archiveFolder());
        const QString link = QDir(SyncPDARun::archiveFolder()).filePath(QLatin1String(name));
        ASSERT_TRUE(QFile::link(away, link));
        {
            AnswerAll answers;
            EXPECT_EQ(importAll(), SyncPDARun::Outcome::Complete)
                << qPrintable(answers.texts.join('|'));
        }
        EXPECT_FALSE(QFileInfo::exists(away));
        EXPECT_EQ(QFileInfo(link).symLinkTarget(), away);
        EXPECT_TRUE(
            QFileInfo::exists(QDir(SyncPDARun::archiveFolder())
                                  .filePath(QStringLiteral("PDA_SyncLog-12-22-2005-1435-2.txt"))));
        sql("DELETE FROM tblFrameInfo");
        sql("DELETE FROM tblGameInfo");
        sql("DELETE FROM tblEventInfo");
    }
}

// The notes of the program's own rewrites are read before the run's rewrites are noted: a FIFO
// in their place is neither waited on nor replaced, and the run stores nothing.
TEST_F(SyncNotRegularTest, RewriteNotesThatAreAFifoAreNeitherWaitedOnNorReplaced) {
    pocketPC();
    const QString notes = work(QStringLiteral("PDASync-Rewrites.txt"));
    ASSERT_EQ(NotRegular::make(QStringLiteral("FIFO"), notes, scratch_.path()),
              QStringLiteral("a FIFO"));
    const QMap<QString, QByteArray> before = snapshot(SyncPDARun::workFolder());
    SyncPDARun::Outcome outcome;
    {
        FifoGuard guard({notes});
        AnswerAll answers;
        outcome = importAll();
        EXPECT_FALSE(guard.released());
        ASSERT_FALSE(answers.texts.isEmpty());
        EXPECT_EQ(answers.titles.last(), "Database Error");
        EXPECT_TRUE(answers.texts.last().contains(
            QStringLiteral("%1 (It is a FIFO, not a regular file)").arg(notes)))
            << qPrintable(answers.texts.last());
    }
    EXPECT_EQ(outcome, SyncPDARun::Outcome::Failed);
    EXPECT_EQ(stored(), "0|0|0");
    EXPECT_EQ(snapshot(SyncPDARun::workFolder()), before);
}

// The work folder or its archive that is no folder is named for what it is, not as a log that
// cannot be found in it; and a marker that is no file is no marker to wait for: the box gives
// only the way out. Nothing is stored, and the thing in the way stays as it is.
TEST_F(SyncNotRegularTest, AWorkFolderArchiveOrMarkerThatIsNoFileOfItsKindIsNamedForWhatItIs) {
    const struct {
        const char* kind;
        bool archive;
        const char* what;
    } folders[] = {{"FIFO", false, "a FIFO"}, {"FIFO", true, "a FIFO"}, {"file", true, "a file"}};
    for (const auto& c : folders) {
        SCOPED_TRACE(qPrintable(QLatin1String(c.kind) + (c.archive ? " archive" : " work")));
        clearWorkFolder();
        configure(QStringLiteral("PPC"), syncDir_.path());
        const QString folder = c.archive ? SyncPDARun::archiveFolder() : SyncPDARun::workFolder();
        QDir().mkpath(QFileInfo(folder).absolutePath());
        if (QLatin1String(c.kind) == QLatin1String("file"))
            writeBytes(folder, "a file of the user's");
        else
            ASSERT_EQ(::mkfifo(QFile::encodeName(folder).constData(), 0644), 0);
        AnswerAll answers;
        EXPECT_EQ(importAll(), SyncPDARun::Outcome::Failed);
        ASSERT_EQ(answers.texts.size(), 1);
        EXPECT_EQ(answers.texts[0],
                  QStringLiteral("Error Number: 75\nError: Path/File access error: %1 (It is %2, "
                                 "not a folder)\nModule: Sync PDA, cmdAddPDA.")
                      .arg(folder, QLatin1String(c.what)));
        EXPECT_EQ(NotRegular::kindOf(folder), QLatin1String(c.kind));
        EXPECT_EQ(stored(), "0|0|0");
        QFile::remove(folder);
    }

    for (const QString& kind : {QStringLiteral("FIFO"), QStringLiteral("folder")}) {
        SCOPED_TRACE(qPrintable(kind + " marker"));
        clearWorkFolder();
        pocketPC();
        const QString marker = SyncPDARun::pendingPath();
        ASSERT_FALSE(NotRegular::make(kind, marker, scratch_.path()).isEmpty());
        const QString before = stored();
        {
            FifoGuard guard({marker});
            AnswerAll answers;
            EXPECT_EQ(importAll(), SyncPDARun::Outcome::Failed);
            EXPECT_FALSE(guard.released());
            ASSERT_EQ(answers.texts.size(), 1);
            EXPECT_TRUE(answers.texts[0].contains(
                QStringLiteral("It is no marker Lanekeep wrote. To import, move %1 out of its "
                               "folder and import again")
                    .arg(marker)))
                << qPrintable(answers.texts[0]);
            EXPECT_FALSE(answers.texts[0].contains("Once Lanekeep may read the marker"));
        }
        EXPECT_EQ(stored(), before);
        EXPECT_EQ(NotRegular::kindOf(marker), kind);
        QDir().rmdir(marker);
        QFile::remove(marker);
        AnswerAll answers;
        EXPECT_EQ(importAll(), SyncPDARun::Outcome::Complete)
            << qPrintable(answers.texts.join('|'));
    }
}

// An export file of another user that the group may write (0464), imported with deletion by a
// member of the group: its rewrite could not be given to its owner and, as the member's own at
// 0464, would leave him only reading it. The run is refused before anything is stored, naming
// the file, its owner and who would lose what; every export file stays as it was, its owner's.
TEST_F(SyncNotRegularTest, AnExportFileWhoseOwnerWouldLoseAccessIsNotReplacedAndNothingIsStored) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can make a file of another user";
    const uid_t owner = 4243;
    const gid_t group = 4242;
    pocketPC();
    // Everything else of the data folder open to the member; the database stays open.
    QDirIterator all(dataDir_.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                     QDirIterator::Subdirectories);
    ASSERT_EQ(::chmod(QFile::encodeName(dataDir_.path()).constData(), 0777), 0);
    while (all.hasNext()) {
        const QFileInfo entry(all.next());
        ::chmod(QFile::encodeName(entry.filePath()).constData(), entry.isDir() ? 0777 : 0666);
    }
    QList<QByteArray> before;
    for (int i = 0; i < 3; ++i) {
        const QByteArray path = QFile::encodeName(work(cdb(i)));
        ASSERT_EQ(::chown(path.constData(), owner, group), 0);
        ASSERT_EQ(::chmod(path.constData(), 0464), 0);
        before << fileBytes(work(cdb(i)));
    }
    SyncPDARun::Outcome outcome;
    AnswerAll answers;
    {
        GroupMember member(group);
        Unprivileged user;
        outcome = importAll();
    }
    EXPECT_EQ(outcome, SyncPDARun::Outcome::Failed);
    ASSERT_FALSE(answers.texts.isEmpty());
    EXPECT_EQ(answers.titles.last(), "Database Error");
    EXPECT_EQ(answers.texts.last(),
              "Error Number: 75\nError: Path/File access error: " + work(cdb(0)) +
                  " (It belongs to the user 4243; a new file in its place would be nobody's, and "
                  "the user nobody could no longer write it. It is left as it was)\nModule: Sync "
                  "PDA, Sync_Cleanup.");
    EXPECT_EQ(stored(), "0|0|0");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(fileBytes(work(cdb(i))), before[i]);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(work(cdb(i))).constData(), &st), 0);
        EXPECT_EQ(st.st_uid, owner);
        EXPECT_EQ(st.st_mode & 07777, 0464u);
    }
}

}  // namespace
