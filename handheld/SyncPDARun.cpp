#include "handheld/SyncPDARun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

#include "platform/DataFolder.h"
#include "platform/Dialogs.h"
#include "platform/ErrorHandling.h"
#include "platform/Regional.h"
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

// Copies a file over another in one step: the target is either the old file or the whole new
// one, never a half-written copy.
void copyReplacing(const QString& from, const QString& to) {
    if (!QFileInfo(from).isFile())
        throw AppError(ErrNum::FileNotFound, QStringLiteral("File not found: ") + from);
    if (!QFileInfo(to).dir().exists())
        throw AppError(ErrNum::PathNotFound, QStringLiteral("Path not found: ") + to);
    const QString part = to + QStringLiteral(".part");
    QFile::remove(part);
    // The system's own reason (a full disk, a folder that cannot be written) is kept for the box.
    std::error_code ec;
    std::filesystem::copy_file(QFile::encodeName(from).toStdString(),
                               QFile::encodeName(part).toStdString(),
                               std::filesystem::copy_options::overwrite_existing, ec);
    if (!ec)
        std::filesystem::rename(QFile::encodeName(part).toStdString(),
                                QFile::encodeName(to).toStdString(), ec);
    if (ec) {
        QFile::remove(part);
        throw AppError::pathFileAccess(to, QString::fromLocal8Bit(ec.message()));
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
    if (!text.contains(QLatin1Char('\n'))) {
        file.writeLine(text);
        return;
    }
    for (const QString& line : text.split(QLatin1Char('\n')))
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
    failed_ = false;
    SyncStamp.clear();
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

void SyncPDARun::fail(const AppError& error, const QString& stepName) {
    const QString text = ErrorBox::commonText(error, Module + stepName + QLatin1Char('.'), false);
    screen_.restorePointer();
    msgBox(text, MsgButtons::OK, MsgIcon::Critical, QStringLiteral("Database Error"));
    endFailed(text);
}

void SyncPDARun::endFailed(const QString& masterLogText) {
    failed_ = true;
    if (MasterLogFile.isOpen()) {
        // A log that cannot take the lines any more has nothing left to tell.
        try {
            Write_Log(masterLogText, MasterLogFile);
        } catch (const AppError&) {
        }
    }
    closeAllFiles();
    screen_.closeToMainMenu();
}

SyncPDARun::Outcome SyncPDARun::run() {
    resetState();
    const bool started = step(QStringLiteral("cmdAddPDA"), [&] {
        SyncStamp = now().toString(QStringLiteral("MM-dd-yyyy-HHmm"));
        QDir().mkpath(archiveFolder());
        MasterLogFile.open(masterLogPath(), TextFile::Mode::Append);
        RunLogPath = inFolder(archiveFolder(),
                              QStringLiteral("PDA_SyncLog-") + SyncStamp + QStringLiteral(".txt"));
        RunLogFile.open(RunLogPath, TextFile::Mode::Output);
        Get_Time_Stamp();
        Write_Log(QString(62, QLatin1Char('*')) +
                      QStringLiteral("\nLanekeep PDA Sync started at ") + logStamp() +
                      QStringLiteral("\nTimestamp: ") + SyncStamp + QStringLiteral("\nLog file: ") +
                      RunLogPath,
                  MasterLogFile);
        Write_Log(QStringLiteral("PDA Sync started at ") + logStamp(), RunLogFile);
    });
    if (!started)
        return Outcome::Failed;
    msgBox(QStringLiteral("This will synchronize the data from your handheld device to the "
                          "Lanekeep database."),
           MsgButtons::OK, MsgIcon::Information, QStringLiteral("PDA Sync"));
    screen_.hideForRun();

    if (!step(QStringLiteral("Prep_Sync"), [&] { Prep_Sync(); }))
        return Outcome::Failed;
    bool configured = true;
    if (!step(QStringLiteral("Prep_Files"), [&] { configured = Prep_Files(); }))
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

    bool noEvents = false;
    if (!step(QStringLiteral("ReadCDBEvents"), [&] { ReadCDBEvents(noEvents); }))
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

SyncPDARun::Outcome SyncPDARun::endEarly(const QString& message, Outcome outcome) {
    if (!step(QStringLiteral("cmdAddPDA"), [&] { Clean_Work_Files(); }))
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
    const QString work = workFolder();
    const QString archive = archiveFolder();
    const QString dated = QStringLiteral("-") + SyncStamp + QStringLiteral(".cdb");
    EventArchivePath = inFolder(archive, QStringLiteral("tblEvent") + dated);
    GameArchivePath = inFolder(archive, QStringLiteral("tblGame") + dated);
    FrameArchivePath = inFolder(archive, QStringLiteral("tblFrame") + dated);
    EventCDBPath = inFolder(work, EventCDB);
    GameCDBPath = inFolder(work, GameCDB);
    FrameCDBPath = inFolder(work, FrameCDB);

    // Only a Palm's desktop synchronisation leaves the files in its own folder.
    if (lkp.HHType == Palm) {
        copyReplacing(syncFile(EventCDB), EventCDBPath);
        copyReplacing(syncFile(GameCDB), GameCDBPath);
        copyReplacing(syncFile(FrameCDB), FrameCDBPath);
    }
    copyReplacing(EventCDBPath, EventArchivePath);
    copyReplacing(GameCDBPath, GameArchivePath);
    copyReplacing(FrameCDBPath, FrameArchivePath);
    Write_Log(QStringLiteral("Event CDB File archived to: ") + EventArchivePath +
                  QStringLiteral("\nGame CDB File archived to: ") + GameArchivePath +
                  QStringLiteral("\nFrame CDB File archived to: ") + FrameArchivePath +
                  QLatin1Char('\n'),
              RunLogFile);

    EventTmpPath = inFolder(work, QStringLiteral("tblEvent.tmp"));
    GameTmpPath = inFolder(work, QStringLiteral("tblGame.tmp"));
    FrameTmpPath = inFolder(work, QStringLiteral("tblFrame.tmp"));
    copyReplacing(EventCDBPath, EventTmpPath);
    copyReplacing(GameCDBPath, GameTmpPath);
    copyReplacing(FrameCDBPath, FrameTmpPath);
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
    if (!DeletePDAData)
        return;
    // Each rewrite takes its export file's place in one step, so that no moment is left with
    // the export gone and its rewrite not yet there.
    const QString outs[] = {EventOutPath, GameOutPath, FrameOutPath};
    const QString cdbs[] = {EventCDBPath, GameCDBPath, FrameCDBPath};
    const QString names[] = {EventCDB, GameCDB, FrameCDB};
    for (int i = 0; i < 3; ++i)
        copyReplacing(outs[i], cdbs[i]);
    if (lkp.HHType == Palm)
        for (int i = 0; i < 3; ++i)
            copyReplacing(cdbs[i], syncFile(names[i]));
    for (const QString& path : outs)
        deleteFile(path);
}
