#pragma once
// The import of what the handheld exported, from the two logs to the clean-up: the folders and
// files of a run, its steps, the three record readers and the tables of the rows they added.
// No widgets: the screen that starts a run hides, shows and closes itself through SyncScreen.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <functional>
#include <optional>
#include <vector>

#include "handheld/CDBFormat.h"
#include "handheld/ImportedRows.h"
#include "handheld/SyncPending.h"
#include "platform/Database.h"
#include "platform/FileReplacement.h"
#include "platform/Statement.h"
#include "platform/TextFile.h"

// What a run asks of the screen that started it.
class SyncScreen {
public:
    virtual ~SyncScreen() = default;
    // The screen goes away under the hourglass while the run works.
    virtual void hideForRun() = 0;
    // The normal pointer again, before a run's last box.
    virtual void restorePointer() = 0;
    // The screen again, at the end of a run that did not fail.
    virtual void showAfterRun() = 0;
    // A failed run closes the screen and shows the main menu.
    virtual void closeToMainMenu() = 0;
};

// The clock of the run's stamp and log lines; an empty function restores the system clock.
void setSyncClock(std::function<QDateTime()> clock);

class SyncPDARun {
public:
    enum class Outcome { Complete, NoEvents, NoGames, Failed };

    explicit SyncPDARun(SyncScreen& screen) : screen_(screen) {}

    // The work folder "LNKP" in the data folder and its archive; created by each run when
    // missing.
    static QString workFolder();
    static QString archiveFolder();
    static QString masterLogPath();

    // Why a Palm's synchronisation folder cannot serve: it is the work folder, or lies inside
    // it (the archive among others), so that the handheld's export files and the run's copies
    // and replacements of them would be the same files. Empty when it can serve.
    static QString palmFolderClash(const QString& folder);

    // The whole run. Every step that fails shows its box, logs it, closes every file, removes
    // the work copies and rewrites and closes the screen; no later step runs, and nothing the
    // run read is stored.
    Outcome run();

    // Writes the text and a line end; line ends inside the text become lines of their own.
    // The lines reach the file at once, so that a crash of the program loses none of them.
    void Write_Log(const QString& text, TextFile& file);
    // Writes one line of a rewrite file as it stands: a line feed in it is a record's data.
    static void Write_Rewrite(const QString& line, TextFile& file);
    // LogDate and LogTime from the clock, the time cut to the minute.
    void Get_Time_Stamp();
    // LogDate and LogTime as log lines show them.
    QString logStamp() const;
    void Prep_Sync();
    // False when no configuration file exists (the run then ends with its own message). A Palm
    // folder that cannot serve leaves its reason in palmFolderRefused, and nothing is copied.
    bool Prep_Files();
    void ReadCDBEvents(bool& noEvents);
    void ReadCDBGames(bool& noGames);
    void ReadCDBFrames();
    void Sync_Cleanup();

    // One line of each file, as its reader handles it; `number` is the line's number in the
    // file. False when the reader stops there (a file declaring no records).
    // One line read alone; the readers hold their insert statement, prepared at its first row,
    // for the whole file.
    bool eventLine(const QString& line, int number, bool& noEvents);
    bool gameLine(const QString& line, int number, bool& noGames);
    void frameLine(const QString& line, int number);
    bool eventLine(const QString& line, int number, bool& noEvents,
                   std::optional<Statement>& insert);
    bool gameLine(const QString& line, int number, bool& noGames, std::optional<Statement>& insert);
    void frameLine(const QString& line, int number, std::optional<Statement>& insert);

    // The marker of a run between storing its rows and putting its last file in place: it names
    // the staged files, the files they replace and what the run read there, and the events
    // whose presence shows that the rows were stored. Removed once every file is in place.
    static QString pendingPath();
    // Puts in place what a run cut short had staged when its rows were stored, or drops it when
    // they were not; then removes the marker and what runs killed on their way left behind.
    // What keeps it from being finished now is returned, and then nothing is changed.
    SyncPending::Finished finishCutShortRun();

    // True while any file of the run is open.
    bool anyFileOpen() const;

    // Form-level state of the run.
    QString SyncStamp;
    // The stamp of this run's log and archive copies: SyncStamp, or SyncStamp with "-2", "-3",
    // ... when a run of the same minute has taken its names.
    QString ArchiveStamp;
    TextFile MasterLogFile;
    TextFile RunLogFile;
    QString RunLogPath;
    QDate LogDate;
    QTime LogTime;
    bool DeletePDAData = false;
    QString EventCDBPath, GameCDBPath, FrameCDBPath;
    QString EventTmpPath, GameTmpPath, FrameTmpPath;
    TextFile EventTmpFile, GameTmpFile, FrameTmpFile;
    QString EventOutPath, GameOutPath, FrameOutPath;
    TextFile EventOutFile, GameOutFile, FrameOutFile;
    QString EventArchivePath, GameArchivePath, FrameArchivePath;
    // Why the Palm's folder was refused; empty when it was not.
    QString palmFolderRefused;

    qint32 EventsAdded = 0;
    qint32 GamesAdded = 0;
    ImportedRows<ImportedEvent> ImportedEvents;
    ImportedRows<ImportedGame> ImportedGames;

    // The counters of the file being read.
    struct Counts {
        qint32 processed = 0;
        qint32 added = 0;
        qint32 inError = 0;
    };
    Counts counts;

private:
    // Runs one step under its name; on failure the error path has run and false is returned.
    bool step(const QString& name, const std::function<void()>& body);
    // The error box and the end of a failed run.
    void fail(const AppError& error, const QString& stepName);
    // Logs the failure, closes every file and leaves the main menu.
    void endFailed(const QString& masterLogText);
    void closeAllFiles();
    // The work copies, rewrites and a marker of rows not stored, after a failure.
    void removeWorkFiles();
    // Fails the run before any row is read when a work copy has no whole count line or is cut
    // inside its header lines, unless the three are rewrites of the program's own.
    void requireCountLines() const;
    // Fails the reader when its file holds fewer records than its count lines declare, unless
    // the three files read are rewrites of the program's own, which keep their exports' counts.
    void requireWholeFile(const char* file) const;
    // The record line a reader met last.
    struct LastRecord {
        QString line;
        int number = 0;
    };
    // Fails the reader, once the file proves to end, when its last record line is not a whole
    // record.
    static void requireWholeLastLine(TextFile& in, const QString& line, int number, CDB::Kind kind,
                                     const char* file, LastRecord& last);
    // A run's end with a box of its own, logged in the master log.
    void endWithBox(const QString& text, const QString& title);
    // Ends the run when the Palm's folder was refused; true then.
    bool refusedPalmFolder();
    // Ends a run that found an earlier one cut short after its commit and completed it.
    Outcome endCompletedEarlierRun();
    // Tells the user what keeps a run cut short from being finished (and ends this run) or which
    // files it could not replace; false when the run ended.
    bool toldOfCutShortRun(const SyncPending::Finished& finished);
    // The end of a run after a file that declared no records.
    Outcome endEarly(const QString& message, Outcome outcome);
    void Clean_Work_Files();
    void resetState();
    // Stores the rows the readers added, which one transaction holds from the first reader on.
    // After a failed commit they count as stored when the file opened again holds them and they
    // are synced into it; throws when they are not stored, and when the disk cannot confirm
    // them (a marker written is then left waiting).
    void storeRows();

    // The rows of the readers, until they are stored.
    std::optional<Database::Transaction> rows_;

    SyncScreen& screen_;
    bool failed_ = false;
    // Whether the marker is written, and whether the rows it speaks of are stored, or were read
    // back after a failed commit without the disk confirming them.
    enum class Pending { None, Written, Stored, Unconfirmed };
    Pending pending_ = Pending::None;
    // The largest record count that the file being read declares, -1 when none.
    qint64 declaredRecords_ = -1;
    // The digests of the export files as the run read them: event, game, frame.
    QByteArray readDigests_[3];
    // Whether the files read are the program's own rewrites, which the handheld has not yet taken:
    // known once their work copies are made, for every check that exempts them.
    bool ownRewrites_ = false;
};
