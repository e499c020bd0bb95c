#include "handheld/SyncPDARun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <vector>

#include "platform/DataFolder.h"
#include "platform/Dialogs.h"
#include "platform/ErrorHandling.h"
#include "platform/FileReplacement.h"
#include "platform/Regional.h"
#include "platform/RegularFile.h"
#include "shell/LKP_Globals.h"
#include "shell/modDBUtils.h"

namespace {

const QString Module = QStringLiteral("Sync PDA, ");
const QString Palm = QStringLiteral("Palm");
const QString EventCDB = QStringLiteral("tblEvent.cdb");
const QString GameCDB = QStringLiteral("tblGame.cdb");
const QString FrameCDB = QStringLiteral("tblFrame.cdb");

std::function<QDateTime()>& clockFunction() {
    static std::function<QDateTime()> clock;
    return clock;
}

QDateTime now() {
    return clockFunction() ? clockFunction()() : QDateTime::currentDateTime();
}

QString inFolder(const QString& folder, const QString& name) {
    return QDir(folder).filePath(name);
}

QString runLogName(const QString& stamp) {
    return QStringLiteral("PDA_SyncLog-") + stamp + QStringLiteral(".txt");
}

QString archiveName(const char* table, const QString& stamp) {
    return QLatin1String(table) + QLatin1Char('-') + stamp + QStringLiteral(".cdb");
}

const char* const Tables[] = {"tblEvent", "tblGame", "tblFrame"};

// The stamp of a run's log and archive copies: the run's own, or with "-2", "-3", ... the first
// whose four names are free, so that a second run in the same minute keeps the first one's.
QString freeStamp(const QString& archive, const QString& syncStamp) {
    // A link that leads nowhere takes its name too: the run log would be written through it into
    // wherever it leads, and an archive copy refused by it.
    const auto taken = [&](const QString& name) {
        const QFileInfo file(inFolder(archive, name));
        return file.exists() || file.isSymLink();
    };
    for (int n = 1;; ++n) {
        const QString stamp =
            n == 1 ? syncStamp : syncStamp + QLatin1Char('-') + QString::number(n);
        bool used = taken(runLogName(stamp));
        for (const char* table : Tables)
            used = used || taken(archiveName(table, stamp));
        if (!used)
            return stamp;
    }
}

// A file of the handheld's synchronisation folder.
QString syncFile(const QString& name) {
    // An empty folder would name a file of whatever folder the program was started in.
    if (lkp.HHSyncDir.isEmpty())
        throw AppError(ErrNum::PathNotFound,
                       QStringLiteral("Path not found: no synchronization folder is set up"));
    return inFolder(lkp.HHSyncDir, name);
}

// The work folder and its archive, made when missing: what stands in their place and is no
// folder is named for what it is, not as a log that cannot be found in it.
void requireFolder(const QString& folder) {
    if (QFileInfo(folder).isDir())
        return;
    if (!QFileInfo::exists(folder))
        throw AppError::fileError(ErrNum::PathNotFound, QStringLiteral("Path not found"), folder);
    QString what = RegularFile::whatItIs(folder);
    if (what.isEmpty())
        what = QStringLiteral("a file");
    throw AppError::pathFileAccess(folder, QStringLiteral("It is %1, not a folder").arg(what));
}

void deleteFile(const QString& path) {
    if (!QFileInfo::exists(path))
        throw AppError(ErrNum::FileNotFound, QStringLiteral("File not found: ") + path);
    QFile file(path);
    if (!file.remove())
        throw AppError::pathFileAccess(path, file.errorString());
}

}  // namespace

void setSyncClock(std::function<QDateTime()> clock) {
    clockFunction() = std::move(clock);
}

QString SyncPDARun::workFolder() {
    return DataFolder::file(QStringLiteral("LNKP"));
}

QString SyncPDARun::archiveFolder() {
    return inFolder(workFolder(), QStringLiteral("PDA DB Archive"));
}

QString SyncPDARun::masterLogPath() {
    return inFolder(workFolder(), QStringLiteral("PDASyncLog-Master.log"));
}

void SyncPDARun::Write_Log(const QString& text, TextFile& file) {
    if (!text.contains(QLatin1Char('\n')))
        file.writeLine(text);
    else
        for (const QString& line : text.split(QLatin1Char('\n')))
            file.writeLine(line);
    file.flush();
}

void SyncPDARun::Write_Rewrite(const QString& line, TextFile& file) {
    file.writeLine(line);
}

void SyncPDARun::Get_Time_Stamp() {
    const QDateTime t = now();
    LogDate = t.date();
    LogTime = QTime(t.time().hour(), t.time().minute());
}

QString SyncPDARun::logStamp() const {
    return Regional::shortDate(LogDate) + QLatin1Char(' ') + Regional::timeText(LogTime);
}

bool SyncPDARun::anyFileOpen() const {
    for (const TextFile* f : {&MasterLogFile, &RunLogFile, &EventTmpFile, &GameTmpFile,
                              &FrameTmpFile, &EventOutFile, &GameOutFile, &FrameOutFile})
        if (f->isOpen())
            return true;
    return false;
}

void SyncPDARun::closeAllFiles() {
    for (TextFile* f : {&EventTmpFile, &GameTmpFile, &FrameTmpFile, &EventOutFile, &GameOutFile,
                        &FrameOutFile, &RunLogFile, &MasterLogFile})
        f->close();
}

void SyncPDARun::resetState() {
    closeAllFiles();
    rows_.reset();
    failed_ = false;
    pending_ = Pending::None;
    declaredRecords_ = -1;
    ownRewrites_ = false;
    for (QByteArray& d : readDigests_)
        d.clear();
    palmFolderRefused.clear();
    SyncStamp.clear();
    ArchiveStamp.clear();
    RunLogPath.clear();
    DeletePDAData = false;
    for (QString* p : {&EventCDBPath, &GameCDBPath, &FrameCDBPath, &EventTmpPath, &GameTmpPath,
                       &FrameTmpPath, &EventOutPath, &GameOutPath, &FrameOutPath, &EventArchivePath,
                       &GameArchivePath, &FrameArchivePath})
        p->clear();
    EventsAdded = 0;
    GamesAdded = 0;
    ImportedEvents.clear();
    ImportedGames.clear();
    counts = Counts{};
}

bool SyncPDARun::step(const QString& name, const std::function<void()>& body) {
    if (failed_)
        return false;
    ErrorScope err(Module + name + QLatin1Char('.'), ErrorScope::Variant::Leave);
    err.setHandler([this, &name](const AppError& e) {
        // The scanner's failures are reported under its own name, whichever reader called it.
        const bool scanner = dynamic_cast<const ScanError*>(&e) != nullptr;
        fail(e, scanner ? QStringLiteral("ParseDBLine") : name);
    });
    return err(body);
}

void SyncPDARun::fail(const AppError& failure, const QString& stepName) {
    // A run that fails before its rows are stored removes the files it wrote: one whose folder
    // could not be synced is not said to be written, only the folder is named.
    const auto* notSynced = dynamic_cast<const FolderNotSynced*>(&failure);
    const AppError error = notSynced && pending_ != Pending::Stored
                               ? AppError::pathFileAccess(notSynced->folder(), notSynced->reason())
                               : failure;
    const QString text = ErrorBox::commonText(error, Module + stepName + QLatin1Char('.'), false);
    screen_.restorePointer();
    // The rows stored, or written and not confirmed: the run has not failed as a whole, and its
    // marker leaves the rest to the next import.
    const auto endAfterRows = [&](const QString& lead, const QString& tail, MsgIcon icon,
                                  const QString& logLead) {
        msgBox(lead + text + tail, MsgButtons::OK, icon, QStringLiteral("PDA Sync"));
        endFailed(logLead + text);
    };
    if (pending_ == Pending::Stored && notSynced)
        return endAfterRows(
            QStringLiteral("The records were imported and the export files replaced, but "
                           "Lanekeep could not make sure that the replacements last:\n"),
            QStringLiteral("\nThe next import makes sure of them before it reads anything. Do "
                           "not sync your PDA until then."),
            MsgIcon::Exclamation,
            QStringLiteral("Records imported and export files replaced; their folders left for "
                           "the next import to sync: "));
    if (pending_ == Pending::Stored)
        return endAfterRows(
            QStringLiteral("The records were imported, but the export files could not all be "
                           "replaced yet:\n"),
            QStringLiteral("\nThe next import replaces them before it reads anything. Do not "
                           "sync your PDA until then."),
            MsgIcon::Exclamation,
            QStringLiteral("Records imported; export files left for the next import to "
                           "replace: "));
    if (pending_ == Pending::Unconfirmed)
        return endAfterRows(
            QStringLiteral("The records were written to the database, but the disk did not "
                           "confirm that they reached it:\n"),
            QStringLiteral("\nNo export file was replaced. Once the disk works again, the next "
                           "import finishes this one if its records are stored, or undoes it if "
                           "they are not, before it reads anything. Do not sync your PDA until "
                           "then."),
            MsgIcon::Critical,
            QStringLiteral("Records not confirmed on disk; export files left for the next "
                           "import to replace or drop: "));
    msgBox(text, MsgButtons::OK, MsgIcon::Critical, QStringLiteral("Database Error"));
    endFailed(text);
}

void SyncPDARun::storeRows() {
    if (!rows_)
        return;
    try {
        rows_->commit();
    } catch (const AppError& failure) {
        // A commit that failed may have reached the file all the same (its log written, only
        // its sync failed): the file, opened again, tells whether the rows are there.
        rows_.reset();
        if (!SyncPending::anyEventStored(ImportedEvents.rows())) {
            // The file opened again holds none of them: nothing is stored, for certain.
            if (const auto* doubt = dynamic_cast<const Database::UnconfirmedCommit*>(&failure))
                throw AppError(doubt->number(), doubt->engineWords());
            throw;
        }
        // Rows read back may come from a log the disk never took: they count as stored only
        // once the database file that holds them is synced.
        try {
            Database::checkpoint();
        } catch (const AppError&) {
            if (pending_ == Pending::Written)
                pending_ = Pending::Unconfirmed;
            throw failure;
        }
    }
    rows_.reset();
}

void SyncPDARun::endFailed(const QString& masterLogText) {
    failed_ = true;
    // A failed run stores nothing: the export files stay as they were, and the next run must find
    // none of their records stored, or it would ask about each event and drop its games.
    rows_.reset();
    if (MasterLogFile.isOpen()) {
        // A log that cannot take the lines any more has nothing left to tell.
        try {
            Write_Log(masterLogText, MasterLogFile);
        } catch (const AppError&) {
        }
    }
    closeAllFiles();
    removeWorkFiles();
    screen_.closeToMainMenu();
}

void SyncPDARun::removeWorkFiles() {
    for (const QString& path :
         {EventTmpPath, GameTmpPath, FrameTmpPath, EventOutPath, GameOutPath, FrameOutPath})
        if (!path.isEmpty())
            QFile::remove(path);
    // Rows undone: the marker names nothing the next run must finish.
    if (pending_ == Pending::Written) {
        QFile::remove(pendingPath());
        pending_ = Pending::None;
    }
}

SyncPDARun::Outcome SyncPDARun::run() {
    resetState();
    SyncPending::Finished waiting;
    const bool started = step(QStringLiteral("cmdAddPDA"), [&] {
        SyncStamp = now().toString(QStringLiteral("MM-dd-yyyy-HHmm"));
        QDir().mkpath(archiveFolder());
        requireFolder(workFolder());
        requireFolder(archiveFolder());
        MasterLogFile.open(masterLogPath(), TextFile::Mode::Append);
        ArchiveStamp = freeStamp(archiveFolder(), SyncStamp);
        RunLogPath = inFolder(archiveFolder(), runLogName(ArchiveStamp));
        RunLogFile.open(RunLogPath, TextFile::Mode::Output);
        Get_Time_Stamp();
        Write_Log(QString(62, QLatin1Char('*')) +
                      QStringLiteral("\nLanekeep PDA Sync started at ") + logStamp() +
                      QStringLiteral("\nTimestamp: ") + SyncStamp + QStringLiteral("\nLog file: ") +
                      RunLogPath,
                  MasterLogFile);
        Write_Log(QStringLiteral("PDA Sync started at ") + logStamp(), RunLogFile);
        // A folder that would make the handheld's files and the run's copies one is refused
        // before anything is asked or read.
        if (lkp.HHType == Palm)
            palmFolderRefused = palmFolderClash(lkp.HHSyncDir);
        // A run cut short is finished or undone before anything of this one is read.
        if (palmFolderRefused.isEmpty())
            waiting = finishCutShortRun();
    });
    if (!started || refusedPalmFolder() || !toldOfCutShortRun(waiting))
        return Outcome::Failed;
    // The export files now hold the rewrites of the run cut short: read again, its records
    // would all be marked deleted, and their rewrite would drop the marks the handheld needs.
    if (waiting.completed)
        return endCompletedEarlierRun();
    msgBox(QStringLiteral("This will synchronize the data from your handheld device to the "
                          "Lanekeep database."),
           MsgButtons::OK, MsgIcon::Information, QStringLiteral("PDA Sync"));
    screen_.hideForRun();

    if (!step(QStringLiteral("Prep_Sync"), [&] { Prep_Sync(); }))
        return Outcome::Failed;
    bool configured = true;
    if (!step(QStringLiteral("Prep_Files"), [&] { configured = Prep_Files(); }))
        return Outcome::Failed;
    if (refusedPalmFolder())
        return Outcome::Failed;
    if (!configured) {
        screen_.restorePointer();
        msgBox(QStringLiteral("No PDA configuration was read. Click OK to return to the main "
                              "menu, and from the main menu select 'File -> Handheld Setup' to "
                              "set up your PDA for use with Lanekeep."),
               MsgButtons::OK, MsgIcon::Critical, QStringLiteral("PDA Configuration Error"));
        endFailed(QStringLiteral("No PDA configuration file."));
        return Outcome::Failed;
    }

    // A file cut inside its header declares nothing to hold the rest to: all three are known
    // whole there before a row is read, so that no file leaves the rows of the others stored.
    if (!step(QStringLiteral("Prep_Files"), [&] { requireCountLines(); }))
        return Outcome::Failed;
    // One transaction holds the rows of the three readers and the check's corrections of them
    // until the rewrites are ready to replace the export files: a crash before then leaves no
    // row that the next run would meet as a duplicate of a record still to import.
    bool noEvents = false;
    if (!step(QStringLiteral("ReadCDBEvents"), [&] {
            rows_.emplace();
            ReadCDBEvents(noEvents);
        }))
        return Outcome::Failed;
    if (noEvents)
        return endEarly(QStringLiteral("There were no events to process."), Outcome::NoEvents);
    bool noGames = false;
    if (!step(QStringLiteral("ReadCDBGames"), [&] { ReadCDBGames(noGames); }))
        return Outcome::Failed;
    if (noGames)
        return endEarly(QStringLiteral("There were no games to process."), Outcome::NoGames);
    if (!step(QStringLiteral("ReadCDBFrames"), [&] { ReadCDBFrames(); }))
        return Outcome::Failed;

    if (!step(QStringLiteral("cmdAddPDA"), [&] {
            Get_Time_Stamp();
            Write_Log(QStringLiteral("Starting database reconciliaton at ") + logStamp(),
                      RunLogFile);
        }))
        return Outcome::Failed;
    DB_Check();
    if (!step(QStringLiteral("cmdAddPDA"), [&] {
            Get_Time_Stamp();
            Write_Log(QStringLiteral("Database reconciliaton complete at ") + logStamp(),
                      RunLogFile);
        }))
        return Outcome::Failed;
    if (!step(QStringLiteral("Sync_Cleanup"), [&] { Sync_Cleanup(); }))
        return Outcome::Failed;

    screen_.showAfterRun();
    msgBox(QStringLiteral("Sync is complete. Details can be viewed in: \n") + RunLogPath +
               QStringLiteral(".\nYou should sync your PDA at this time to update your PDA "
                              "database."),
           MsgButtons::OK, MsgIcon::Information, QStringLiteral("Sync Complete"));
    closeAllFiles();
    return Outcome::Complete;
}

bool SyncPDARun::refusedPalmFolder() {
    if (palmFolderRefused.isEmpty())
        return false;
    endWithBox(palmFolderRefused +
                   QStringLiteral("\nNothing was imported. From the main menu select 'File -> "
                                  "Handheld Setup' to choose another folder."),
               QStringLiteral("PDA Configuration Error"));
    return true;
}

SyncPDARun::Outcome SyncPDARun::endCompletedEarlierRun() {
    const QString logLine =
        QStringLiteral("Completed an earlier import that was cut short; nothing else read.");
    if (!step(QStringLiteral("cmdAddPDA"), [&] {
            Write_Log(logLine, MasterLogFile);
            Write_Log(logLine, RunLogFile);
        }))
        return Outcome::Failed;
    msgBox(QStringLiteral("An earlier import was cut short after its records were stored. It is "
                          "now complete: the export files have been replaced, and nothing else "
                          "was read.\nYou should sync your PDA at this time to update your PDA "
                          "database."),
           MsgButtons::OK, MsgIcon::Information, QStringLiteral("Sync Complete"));
    closeAllFiles();
    return Outcome::Complete;
}

bool SyncPDARun::toldOfCutShortRun(const SyncPending::Finished& finished) {
    if (!finished.waitingFor.isEmpty()) {
        endWithBox(QStringLiteral("An earlier import was cut short, and what it left cannot be "
                                  "finished now:\n") +
                       finished.waitingFor.join(QLatin1Char('\n')) +
                       QStringLiteral("\nNothing was imported. ") + finished.whatToDo,
                   QStringLiteral("PDA Sync"));
        return false;
    }
    if (finished.notReplaced.isEmpty() && finished.changed.isEmpty())
        return true;
    QString text = QStringLiteral("An earlier import was cut short after its records were stored.");
    if (!finished.notReplaced.isEmpty())
        text += QStringLiteral(
                    " These files still hold the records it read, since what was to "
                    "replace them is gone:\n") +
                finished.notReplaced.join(QLatin1Char('\n')) +
                QStringLiteral(
                    "\nThe handheld keeps those records; answer No when this import "
                    "asks about them.");
    // A newer export in the place of one it read may hold those records again, never marked
    // for deletion on the handheld.
    if (!finished.changed.isEmpty())
        text += (finished.notReplaced.isEmpty() ? QStringLiteral(" ") : QStringLiteral("\n")) +
                QStringLiteral(
                    "These files have changed since it read them (a newer export, "
                    "say), and were left as they are:\n") +
                finished.changed.join(QLatin1Char('\n')) +
                QStringLiteral(
                    "\nWhere they hold records of that import again, this import "
                    "asks about each: answer No, so that each is stored once.");
    msgBox(text, MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("PDA Sync"));
    return step(QStringLiteral("cmdAddPDA"), [&] { Write_Log(text, MasterLogFile); });
}

void SyncPDARun::endWithBox(const QString& text, const QString& title) {
    screen_.restorePointer();
    msgBox(text, MsgButtons::OK, MsgIcon::Critical, title);
    endFailed(text);
}

SyncPDARun::Outcome SyncPDARun::endEarly(const QString& message, Outcome outcome) {
    if (!step(QStringLiteral("cmdAddPDA"), [&] {
            storeRows();
            Clean_Work_Files();
        }))
        return Outcome::Failed;
    screen_.showAfterRun();
    msgBox(message, MsgButtons::OK, MsgIcon::Information, QStringLiteral("Sync Complete"));
    closeAllFiles();
    return outcome;
}

void SyncPDARun::Clean_Work_Files() {
    for (TextFile* f : {&EventTmpFile, &GameTmpFile, &FrameTmpFile})
        f->close();
    for (const QString& path : {EventTmpPath, GameTmpPath, FrameTmpPath})
        deleteFile(path);
    if (!DeletePDAData)
        return;
    for (TextFile* f : {&EventOutFile, &GameOutFile, &FrameOutFile})
        f->close();
    for (const QString& path : {EventOutPath, GameOutPath, FrameOutPath})
        deleteFile(path);
}

void SyncPDARun::Prep_Sync() {
    DeletePDAData = msgBox(QStringLiteral("Delete data from PDA on the next synchronization?"),
                           MsgButtons::YesNo, MsgIcon::Question, QStringLiteral("Delete PDA Data"),
                           MsgDefault::First) == MsgAnswer::Yes;
    Write_Log(DeletePDAData ? QStringLiteral("PDA data to be deleted on next sync.")
                            : QStringLiteral("PDA data to be retained."),
              RunLogFile);
}

bool SyncPDARun::Prep_Files() {
    Get_Time_Stamp();
    Write_Log(logStamp() + QStringLiteral(": Preparing CDB files"), RunLogFile);
    if (lkp.HHType.isEmpty() || lkp.HHSyncDir.isEmpty()) {
        bool found = false;
        Read_Config(found);
        if (!found)
            return false;
    }
    if (lkp.HHType == Palm && !(palmFolderRefused = palmFolderClash(lkp.HHSyncDir)).isEmpty())
        return true;
    const QString work = workFolder();
    const QString archive = archiveFolder();
    EventArchivePath = inFolder(archive, archiveName(Tables[0], ArchiveStamp));
    GameArchivePath = inFolder(archive, archiveName(Tables[1], ArchiveStamp));
    FrameArchivePath = inFolder(archive, archiveName(Tables[2], ArchiveStamp));
    EventCDBPath = inFolder(work, EventCDB);
    GameCDBPath = inFolder(work, GameCDB);
    FrameCDBPath = inFolder(work, FrameCDB);

    // Every file this step copies from or replaces is a regular file, or none yet, before any is
    // copied: a FIFO, a device or a folder in the place of one ends the run with every file as
    // it was, named with what it is.
    QStringList files{EventCDBPath, GameCDBPath, FrameCDBPath};
    QStringList workFiles;
    if (lkp.HHType == Palm) {
        files << syncFile(EventCDB) << syncFile(GameCDB) << syncFile(FrameCDB);
        // A Palm's files are copied into the work folder anew: there they are the run's own.
        workFiles << EventCDBPath << GameCDBPath << FrameCDBPath;
    }
    for (const char* name : {"tblEvent.tmp", "tblGame.tmp", "tblFrame.tmp"})
        workFiles << inFolder(work, QLatin1String(name));
    if (DeletePDAData)
        for (const char* name : {"tblEvent.out", "tblGame.out", "tblFrame.out"})
            workFiles << inFolder(work, QLatin1String(name));
    for (const QString& file : files + workFiles)
        RegularFile::requireDescribed(file);
    // The work copies and rewrites are the run's own, made anew: a link in the place of one is
    // someone else's, and a copy or a rewrite would replace the file it leads to.
    for (const QString& file : std::as_const(workFiles))
        RegularFile::requireNoLink(file);

    // Only a Palm's desktop synchronisation leaves the files in its own folder.
    if (lkp.HHType == Palm) {
        copyFileReplacing(syncFile(EventCDB), EventCDBPath);
        copyFileReplacing(syncFile(GameCDB), GameCDBPath);
        copyFileReplacing(syncFile(FrameCDB), FrameCDBPath);
    }
    copyFileKeeping(EventCDBPath, EventArchivePath);
    copyFileKeeping(GameCDBPath, GameArchivePath);
    copyFileKeeping(FrameCDBPath, FrameArchivePath);
    // What the run read, against which the next run tells a target it may replace after a
    // crash from a newer export.
    const QString archived[] = {EventArchivePath, GameArchivePath, FrameArchivePath};
    for (int i = 0; i < 3; ++i)
        if ((readDigests_[i] = SyncPending::fileDigest(archived[i])).isEmpty())
            throw AppError::pathFileAccess(archived[i], QStringLiteral("cannot be read back"));
    Write_Log(QStringLiteral("Event CDB File archived to: ") + EventArchivePath +
                  QStringLiteral("\nGame CDB File archived to: ") + GameArchivePath +
                  QStringLiteral("\nFrame CDB File archived to: ") + FrameArchivePath +
                  QLatin1Char('\n'),
              RunLogFile);

    EventTmpPath = inFolder(work, QStringLiteral("tblEvent.tmp"));
    GameTmpPath = inFolder(work, QStringLiteral("tblGame.tmp"));
    FrameTmpPath = inFolder(work, QStringLiteral("tblFrame.tmp"));
    copyFileReplacing(EventCDBPath, EventTmpPath);
    copyFileReplacing(GameCDBPath, GameTmpPath);
    copyFileReplacing(FrameCDBPath, FrameTmpPath);
    ownRewrites_ = SyncPending::areOwnRewrites(work, {EventTmpPath, GameTmpPath, FrameTmpPath});
    if (DeletePDAData) {
        EventOutPath = inFolder(work, QStringLiteral("tblEvent.out"));
        GameOutPath = inFolder(work, QStringLiteral("tblGame.out"));
        FrameOutPath = inFolder(work, QStringLiteral("tblFrame.out"));
    }

    EventTmpFile.open(EventTmpPath, TextFile::Mode::Input);
    GameTmpFile.open(GameTmpPath, TextFile::Mode::Input);
    FrameTmpFile.open(FrameTmpPath, TextFile::Mode::Input);
    if (DeletePDAData) {
        EventOutFile.open(EventOutPath, TextFile::Mode::Output);
        GameOutFile.open(GameOutPath, TextFile::Mode::Output);
        FrameOutFile.open(FrameOutPath, TextFile::Mode::Output);
    }
    return true;
}

void SyncPDARun::Sync_Cleanup() {
    for (const QString& path : {EventTmpPath, GameTmpPath, FrameTmpPath})
        deleteFile(path);
    // The program's own rewrites read again before the handheld took them: every record in them
    // is marked deleted and none was added, so their rewrite would hold the header lines alone
    // and the handheld would lose the marks that tell it what to delete. They stay as they are.
    const bool keepRewrites = ownRewrites_ && ImportedEvents.rows().empty();
    if (!DeletePDAData || keepRewrites) {
        storeRows();
        if (DeletePDAData)
            for (const QString& path : {EventOutPath, GameOutPath, FrameOutPath})
                deleteFile(path);
        return;
    }
    // Every replacement is written whole beside the file it replaces before the rows are stored:
    // a full disk fails the run with every export file as it was. What lies between the rows
    // stored and the last file put in place is written down first, so that the next run
    // finishes it after a crash. A Palm reads its copies in the synchronisation folder, which
    // go last: until they are in place a new run would meet the same records again.
    const QString outs[] = {EventOutPath, GameOutPath, FrameOutPath};
    const QString cdbs[] = {EventCDBPath, GameCDBPath, FrameCDBPath};
    const QString names[] = {EventCDB, GameCDB, FrameCDB};
    QByteArray rewritten[3];
    for (int i = 0; i < 3; ++i)
        if ((rewritten[i] = SyncPending::fileDigest(outs[i])).isEmpty())
            throw AppError::pathFileAccess(outs[i], QStringLiteral("cannot be read back"));
    FileReplacement replacements;
    std::vector<SyncPending::StagedFile> files;
    const auto stage = [&](int i, const QString& target) {
        replacements.stageCopy(outs[i], target);
        const FileReplacement::Staged& s = replacements.staged().back();
        files.push_back({s.staged, s.target, readDigests_[i], rewritten[i]});
    };
    for (int i = 0; i < 3; ++i)
        stage(i, cdbs[i]);
    if (lkp.HHType == Palm)
        for (int i = 0; i < 3; ++i)
            stage(i, syncFile(names[i]));
    SyncPending::noteRewrites(workFolder(), {rewritten[0], rewritten[1], rewritten[2]});
    // The staged files' names last before the marker that names them.
    replacements.syncFolders();
    // From the marker on, a failure before the rows are stored removes it: one put in place
    // whose folder could not be synced would name rows never stored.
    pending_ = Pending::Written;
    SyncPending::writeMarker(workFolder(), ImportedEvents.rows(), files);
    try {
        storeRows();
    } catch (const AppError&) {
        // Rows the disk did not confirm: the marker and the staged files wait for the next
        // import, which finishes or undoes the run.
        if (pending_ == Pending::Unconfirmed)
            replacements.release();
        throw;
    }
    pending_ = Pending::Stored;
    // From here on the staged files belong to the marker: a failure leaves them for the next run.
    const std::vector<FileReplacement::Staged> staged = replacements.staged();
    replacements.release();
    // A folder that cannot be synced after a rename leaves that file in place, its name not yet
    // sure to last: the rest go in place too, and the marker stays for the next import, which
    // makes sure of their folders before it reads anything.
    std::optional<FolderNotSynced> notSynced;
    for (const FileReplacement::Staged& file : staged) {
        try {
            FileReplacement::putInPlace(file);
        } catch (const FolderNotSynced& e) {
            if (!notSynced)
                notSynced = e;
        }
    }
    if (notSynced)
        throw *notSynced;
    // The run is whole: what follows only tidies up. A marker that outlives a failure here is met
    // by the next import with every file in place, and the rewrites it leaves are its leftovers.
    pending_ = Pending::None;
    try {
        SyncPending::removeMarker(workFolder());
        for (const QString& path : outs)
            deleteFile(path);
    } catch (const AppError&) {
    }
}

QString SyncPDARun::pendingPath() {
    return SyncPending::markerPath(workFolder());
}

SyncPending::Finished SyncPDARun::finishCutShortRun() {
    SyncPending::Finished finished = SyncPending::finishMarker(workFolder());
    if (!finished.waitingFor.isEmpty())
        return finished;
    // The Palm's folder holds leftovers too: the settings are read here, as Prep_Files would read
    // them, where no start-up has; a file that cannot be read is Prep_Files' to report.
    if (lkp.HHType.isEmpty() || lkp.HHSyncDir.isEmpty()) {
        try {
            bool found = false;
            Read_Config(found);
        } catch (const AppError&) {
        }
    }
    SyncPending::removeLeftovers(workFolder(), archiveFolder(),
                                 lkp.HHType == Palm ? lkp.HHSyncDir : QString());
    return finished;
}

namespace {

// A folder as the system finds it: links followed where it exists, its path made plain where
// it does not.
QString resolved(const QString& folder) {
    const QFileInfo info(QDir::fromNativeSeparators(folder));
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

}  // namespace

QString SyncPDARun::palmFolderClash(const QString& folder) {
    if (folder.trimmed().isEmpty())
        return QString();
    const QString work = resolved(workFolder());
    const QString palm = resolved(folder);
    if (palm != work && !palm.startsWith(work + QLatin1Char('/')))
        return QString();
    return QStringLiteral(
               "The synchronization folder %1 is Lanekeep's own work folder %2, or "
               "lies inside it: the handheld's files and Lanekeep's copies of them "
               "would be the same files.")
        .arg(QDir::toNativeSeparators(folder), QDir::toNativeSeparators(workFolder()));
}
