// The handheld import with the database check at its end, from generated export files of a
// lifetime (5,000 events, 15,000 games, 150,000 frames) and of four lifetimes, beside the least
// that gives the same rows and logs through SQLite's C API in this process: the same export files
// read line by line with C's stdio, their rows inserted by prepared statements in one
// transaction, the check's corrections as set-based SQL, and the same lines of the run's logs
// and of the check's report, each line in a write of its own as the program writes them. Prints
// the medians of five runs of each, their ratio, and the peak memory of a process that imports
// four lifetimes:
//   import_bench
// or, to profile them, one import of one lifetime and then its baseline, their milliseconds
// printed:
//   import_bench --import-once
// or the duplicate look-up by record id: 24,000 events imported into an empty database and 2,000
// into one of 20,000, with record ids of digits beside ids with s, k and letters beyond ASCII,
// which other writings may match (medians of three runs; the import of the second set alone is
// timed):
//   import_bench --record-ids
// or one import of 24,000 events of either kind, for callgrind:
//   import_bench --record-ids-once digits|letters
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "BenchSupport.h"
#include "ExportFixture.h"
#include "handheld/SyncPDARun.h"
#include "platform/DataFolder.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "shell/LKP_Globals.h"
#include "shell/modDBUtils.h"

namespace {

constexpr int LifetimeEvents = 5000;
constexpr int GamesPerEvent = 3;
constexpr int FramesPerGame = 10;
constexpr int Runs = 5;

// Answers Yes to the deletion question (so the rewrites are written too) and OK to the rest.
class SilentDialogs : public QuietDialogs {
public:
    int messageBox(const MessageBoxRequest& r) override {
        return r.buttons == MsgButtons::YesNo ? MsgAnswer::Yes : MsgAnswer::OK;
    }
};

class NoScreen : public SyncScreen {
    void hideForRun() override {}
    void restorePointer() override {}
    void showAfterRun() override {}
    void closeToMainMenu() override {}
};

// A data folder with an empty database (closed) and, when `exports` is given, the export files
// in its work folder and a configuration that names it.
void prepareFolder(const QString& folder, const QString& exports = QString()) {
    DataFolder::setOverride(folder);
    Database::open(databaseIn(folder));
    Database::close();
    if (exports.isEmpty())
        return;
    QDir().mkpath(SyncPDARun::workFolder());
    for (const char* name : {"tblEvent.cdb", "tblGame.cdb", "tblFrame.cdb"})
        QFile::copy(QDir(exports).filePath(QString::fromLatin1(name)),
                    QDir(SyncPDARun::workFolder()).filePath(QString::fromLatin1(name)));
    lkp.HHType = QStringLiteral("PPC");
    lkp.HHSyncDir = folder;
    Write_Config();
    lkp.HHType.clear();
    lkp.HHSyncDir.clear();
}

// The import of the folder's export files on the program's connection; the milliseconds of
// the run, from its first step to its last box.
double importFolder(const QString& folder) {
    SilentDialogs silent;
    NoScreen screen;
    SyncPDARun run(screen);
    auto outcome = SyncPDARun::Outcome::Failed;
    const double ms = timedInFolder(folder, silent, [&] { outcome = run.run(); });
    if (outcome != SyncPDARun::Outcome::Complete)
        fail("the import did not complete");
    return ms;
}

// The fixed moment both runs read from their clocks, so that their logs can be compared byte for
// byte.
const QDateTime Moment(QDate(2026, 12, 14), QTime(21, 15));

// The baseline's clock: the moment as the logs write it, in their three forms.
struct Stamps {
    char log[40];    // 12/14/2026 9:15:00 PM
    char check[40];  // 12/14/2026, 9:15:00 PM
    char files[24];  // 12-14-2026-2115
};

Stamps stampsNow() {
    const QDate d = Moment.date();
    const int hour = Moment.time().hour();
    const int minute = Moment.time().minute();
    const int h12 = hour % 12 == 0 ? 12 : hour % 12;
    const char* half = hour < 12 ? "AM" : "PM";
    Stamps s;
    std::snprintf(s.log, sizeof s.log, "%d/%d/%d %d:%02d:00 %s", d.month(), d.day(), d.year(), h12,
                  minute, half);
    std::snprintf(s.check, sizeof s.check, "%d/%d/%d, %d:%02d:00 %s", d.month(), d.day(), d.year(),
                  h12, minute, half);
    std::snprintf(s.files, sizeof s.files, "%02d-%02d-%04d-%02d%02d", d.month(), d.day(), d.year(),
                  hour, minute);
    return s;
}

// A log line (or a few, CR LF between them) in one write, as the program writes each of its
// own, so that a process killed keeps every line written before.
[[gnu::format(printf, 2, 3)]] void logLine(int fd, const char* format, ...) {
    char line[1024];
    va_list args;
    va_start(args, format);
    int size = std::vsnprintf(line, sizeof line - 2, format, args);
    va_end(args);
    size = std::min<int>(size, sizeof line - 3);
    line[size++] = '\r';
    line[size++] = '\n';
    if (::write(fd, line, size_t(size)) != size)
        fail("the baseline cannot write its log");
}

int openLog(const std::string& path, int mode) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | mode, 0644);
    if (fd < 0)
        fail("the baseline cannot open its log");
    return fd;
}

// An export file read a line at a time, the line end (CR LF) cut off.
class LineReader {
public:
    explicit LineReader(const std::string& path) : file_(std::fopen(path.c_str(), "rb")) {
        if (!file_)
            fail("the baseline cannot open an export file");
    }
    ~LineReader() { std::fclose(file_); }
    char* next() {
        if (!std::fgets(line_, sizeof line_, file_))
            return nullptr;
        line_[std::strcspn(line_, "\r\n")] = '\0';
        return line_;
    }

private:
    FILE* file_;
    char line_[4096];
};

// Splits a record line in place: a text field runs between double quotes, any other to the next
// comma. The number of fields.
int splitFields(char* line, char** fields, int most) {
    int n = 0;
    char* p = line;
    while (n < most) {
        const bool quoted = *p == '"';
        if (quoted)
            ++p;
        fields[n++] = p;
        char* end = std::strchr(p, quoted ? '"' : ',');
        if (!end)
            break;
        *end = '\0';
        p = end + 1;
        if (quoted) {
            if (*p != ',')
                break;
            ++p;
        }
    }
    return n;
}

bool isDeleted(char* const* fields) {
    return std::strcmp(fields[1], CDB::DeletedMark) == 0;
}

sqlite3_stmt* prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
        fail(sqlite3_errmsg(db));
    return statement;
}

void runInsert(sqlite3* db, sqlite3_stmt* insert) {
    if (sqlite3_step(insert) != SQLITE_DONE)
        fail(sqlite3_errmsg(db));
    sqlite3_reset(insert);
}

void bindText(sqlite3_stmt* statement, int position, const char* text) {
    sqlite3_bind_text(statement, position, text, -1, SQLITE_STATIC);
}

sqlite3_int64 countOf(sqlite3* db, const char* sql) {
    sqlite3_stmt* count = prepare(db, sql);
    if (sqlite3_step(count) != SQLITE_ROW)
        fail(sqlite3_errmsg(db));
    const sqlite3_int64 n = sqlite3_column_int64(count, 0);
    sqlite3_finalize(count);
    return n;
}

struct Tally {
    int processed = 0;
    int added = 0;
    int inError = 0;
};

// The events of the file; the handheld's event id of each gives its new key.
void baselineEvents(sqlite3* db, int log, const std::string& exports,
                    std::unordered_map<std::string, sqlite3_int64>& eventKeys) {
    logLine(log, "%s: Reading events", stampsNow().log);
    sqlite3_stmt* insert = prepare(
        db,
        "INSERT INTO tblEventInfo (fldEventName, fldDateBowled, fldEventType, fldCenterName, "
        "fldCenterLoc, fldComment, fldNumGames, fldSeriesTot, fldSeriesAvg, fldHHRecordID, "
        "fldGmsRecorded) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)");
    LineReader file(exports + "/tblEvent.cdb");
    Tally tally;
    char* fields[12];
    while (char* line = file.next()) {
        if (line[0] == '#') {
            if (std::strstr(line, "RECCNT"))
                logLine(log, "Total of %ld events in file.", std::atol(line + 9));
            continue;
        }
        if (line[0] == '\0')
            continue;
        ++tally.processed;
        if (splitFields(line, fields, 12) < 12)
            fail("the baseline met a short event line");
        if (isDeleted(fields)) {
            logLine(log, "Record ID %s marked for deletion, not processed.", fields[0]);
            ++tally.inError;
            continue;
        }
        // mm/dd/yyyy as the database keeps it: yyyy-mm-dd.
        char date[16];
        std::snprintf(date, sizeof date, "%04d-%02d-%02d", std::atoi(fields[4] + 6),
                      std::atoi(fields[4]), std::atoi(fields[4] + 3));
        for (char* c = fields[5]; *c; ++c)
            *c = char(std::toupper(static_cast<unsigned char>(*c)));
        bindText(insert, 1, fields[3]);
        bindText(insert, 2, date);
        for (int i = 5; i <= 8; ++i)
            bindText(insert, i - 2, fields[i]);
        sqlite3_bind_int(insert, 7, std::atoi(fields[9]));
        sqlite3_bind_int(insert, 8, std::atoi(fields[11]));
        sqlite3_bind_double(insert, 9, std::strtod(fields[10], nullptr));
        bindText(insert, 10, fields[0]);
        runInsert(db, insert);
        const sqlite3_int64 key = sqlite3_last_insert_rowid(db);
        eventKeys.emplace(fields[2], key);
        ++tally.added;
        logLine(log, "Event %s added to database. Key: %lld", fields[0], key);
    }
    sqlite3_finalize(insert);
    logLine(log, "Events processed: %d, Events added: %d, Events in error: %d", tally.processed,
            tally.added, tally.inError);
    logLine(log, "Completed processing events: %s\r\n", stampsNow().log);
}

void baselineGames(sqlite3* db, int log, const std::string& exports,
                   const std::unordered_map<std::string, sqlite3_int64>& eventKeys) {
    logLine(log, "%s: Reading games.", stampsNow().log);
    sqlite3_stmt* insert = prepare(
        db,
        "INSERT INTO tblGameInfo (fldSessionNum, fldGameNum, fldLanePair, fldLeftLane, "
        "fldRightLane, fldStartLane, fldGameScore, fldLaneCond, fldComment, fldScoreType, "
        "fldHHRecordID, fldBowlHand, fldFrmsRecorded) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "'N', 0)");
    LineReader file(exports + "/tblGame.cdb");
    Tally tally;
    char* fields[14];
    while (char* line = file.next()) {
        if (line[0] == '#') {
            if (std::strstr(line, "RECCNT"))
                logLine(log, "Total of %ld games in file.", std::atol(line + 9));
            continue;
        }
        if (line[0] == '\0')
            continue;
        ++tally.processed;
        if (splitFields(line, fields, 14) < 14)
            fail("the baseline met a short game line");
        if (isDeleted(fields)) {
            logLine(log, "Record ID %s marked for deletion, not processed.", fields[0]);
            ++tally.inError;
            continue;
        }
        const auto event = eventKeys.find(fields[3]);
        if (event == eventKeys.end()) {
            logLine(log, "No event found for record ID %s. Event ID: %s", fields[0], fields[3]);
            ++tally.inError;
            continue;
        }
        const int gameNum = std::atoi(fields[4]);
        sqlite3_bind_int64(insert, 1, event->second);
        sqlite3_bind_int(insert, 2, gameNum);
        bindText(insert, 3, fields[10]);
        sqlite3_bind_int(insert, 4, std::atoi(fields[7]));
        sqlite3_bind_int(insert, 5, std::atoi(fields[8]));
        sqlite3_bind_int(insert, 6, std::atoi(fields[9]));
        sqlite3_bind_int(insert, 7, std::atoi(fields[5]));
        bindText(insert, 8, fields[12]);
        bindText(insert, 9, fields[13]);
        bindText(insert, 10, fields[11]);
        bindText(insert, 11, fields[0]);
        runInsert(db, insert);
        ++tally.added;
        logLine(log, "Record ID: %s added to database, Event key: %lld, Game number: %d", fields[0],
                event->second, gameNum);
    }
    sqlite3_finalize(insert);
    logLine(log, "Games processed: %d, Games added: %d, Games in error: %d", tally.processed,
            tally.added, tally.inError);
    logLine(log, "Completed processing games: %s\r\n", stampsNow().log);
}

// Frames find their event key by the event id they name.
void baselineFrames(sqlite3* db, int log, const std::string& exports,
                    const std::unordered_map<std::string, sqlite3_int64>& eventKeys) {
    sqlite3_stmt* insert =
        prepare(db,
                "INSERT INTO tblFrameInfo (fldSessionNum, fldGameNum, fldFrameNum, fldLaneBowled, "
                "fldBallUsed, fldFootPos, fldLaneTgt, fldFirstBallRes, fldSecondBallRes, "
                "fldFillBallRes, fldLineScore, fldComment, fldHHRecordID) VALUES (?, ?, ?, ?, ?, "
                "?, ?, ?, ?, ?, ?, ?, ?)");
    LineReader file(exports + "/tblFrame.cdb");
    Tally tally;
    char* fields[16];
    while (char* line = file.next()) {
        if (line[0] == '#') {
            if (std::strstr(line, "RECCNT"))
                logLine(log, "Total of %ld frames in file.", std::atol(line + 9));
            continue;
        }
        if (line[0] == '\0')
            continue;
        ++tally.processed;
        if (splitFields(line, fields, 16) < 16)
            fail("the baseline met a short frame line");
        if (isDeleted(fields)) {
            logLine(log, "Record ID %s marked for deletion, not processed.", fields[0]);
            ++tally.inError;
            continue;
        }
        const int frameNum = std::atoi(fields[5]);
        const int gameNum = std::atoi(fields[6]);
        const auto event = eventKeys.find(fields[3]);
        if (event == eventKeys.end()) {
            logLine(log,
                    "No event or game found for Record ID %s, will not be added. Frame number: "
                    "%d, Game number: %d",
                    fields[0], frameNum, gameNum);
            ++tally.inError;
            continue;
        }
        sqlite3_bind_int64(insert, 1, event->second);
        sqlite3_bind_int(insert, 2, gameNum);
        sqlite3_bind_int(insert, 3, frameNum);
        sqlite3_bind_int(insert, 4, std::atoi(fields[7]));
        for (int i = 8; i <= 15; ++i)
            bindText(insert, i - 3, fields[i]);
        bindText(insert, 13, fields[0]);
        runInsert(db, insert);
        ++tally.added;
        logLine(log,
                "Record ID: %s added to database, Event key: %lld, Game number: %d, Frame "
                "number: %d",
                fields[0], event->second, gameNum, frameNum);
    }
    sqlite3_finalize(insert);
    logLine(log, "Frames processed: %d, Frames added: %d, Frames in error: %d", tally.processed,
            tally.added, tally.inError);
    logLine(log, "Completed processing frames: %s\r\n", stampsNow().log);
}

// The check's corrections as set-based SQL, with the lines of its report: orphans counted and
// deleted, then each game whose score type or frame count changes and each event whose game
// count changes, games before their event, then every event's series recomputed.
void baselineCheck(sqlite3* db, int report) {
    logLine(report, "%s", std::string(51, '*').c_str());
    logLine(report, "Database check started on %s", stampsNow().check);
    logLine(report, "Checking database integrity.");
    for (const auto& [table, noun] :
         {std::pair{"tblFrameInfo", "frames"}, std::pair{"tblGameInfo", "games"}}) {
        const std::string from = std::string(" FROM ") + table;
        const sqlite3_int64 checked = countOf(db, ("SELECT COUNT(*)" + from).c_str());
        execOrFail(db, ("DELETE" + from +
                        " WHERE NOT EXISTS (SELECT 1 FROM tblEventInfo e WHERE e.fldSessionNum = " +
                        table + ".fldSessionNum)")
                           .c_str());
        logLine(report, "%lld %s checked, %lld %s deleted.", checked, noun,
                sqlite3_int64(sqlite3_changes64(db)), noun);
    }
    logLine(report, "Checking game score types.");
    execOrFail(db, SetBased::FramesOfGames);
    execOrFail(db, SetBased::FramesIndex);
    sqlite3_stmt* changes = prepare(
        db,
        "SELECT 0 AS kind, s, num, k, name, bowled, type, had IS NOT type AS typeDiffers, n, "
        "counted IS NOT n AS countDiffers FROM (SELECT g.fldSessionNum AS s, g.fldGameNum AS "
        "num, g.fldGameKey AS k, e.fldEventName AS name, e.fldDateBowled AS bowled, "
        "g.fldScoreType AS had, CASE WHEN f.n IS NULL THEN 'N' WHEN f.first = '' THEN 'L' ELSE "
        "'P' END AS type, g.fldFrmsRecorded AS counted, COALESCE(f.n, 0) AS n FROM tblGameInfo "
        "g JOIN tblEventInfo e ON e.fldSessionNum = g.fldSessionNum LEFT JOIN frames f ON f.s = "
        "g.fldSessionNum AND f.g = g.fldGameNum) WHERE typeDiffers OR countDiffers UNION ALL "
        "SELECT 1, s, NULL, NULL, name, bowled, NULL, 0, n, 1 FROM (SELECT e.fldSessionNum AS "
        "s, e.fldEventName AS name, e.fldDateBowled AS bowled, e.fldGmsRecorded AS counted, "
        "(SELECT COUNT(*) FROM tblGameInfo g WHERE g.fldSessionNum = e.fldSessionNum) AS n FROM "
        "tblEventInfo e) WHERE counted IS NOT n ORDER BY s, kind, num, k");
    while (sqlite3_step(changes) == SQLITE_ROW) {
        const auto text = [&](int c) {
            return reinterpret_cast<const char*>(sqlite3_column_text(changes, c));
        };
        // yyyy-mm-dd as the report shows it: m/d/yyyy.
        const char* bowled = text(5);
        char event[512];
        std::snprintf(event, sizeof event, "Event: %s, Date: %d/%d/%.4s", text(4),
                      std::atoi(bowled + 5), std::atoi(bowled + 8), bowled);
        const int n = sqlite3_column_int(changes, 8);
        if (sqlite3_column_int(changes, 0) != 0) {
            logLine(report, "%s, games recorded changed to %d", event, n);
            continue;
        }
        const int game = sqlite3_column_int(changes, 2);
        if (sqlite3_column_int(changes, 7) != 0)
            logLine(report, "Game number: %d, %s, score type changed to %s", game, event, text(6));
        if (sqlite3_column_int(changes, 9) != 0)
            logLine(report, "Game number: %d, %s, frames recorded changed to %d", game, event, n);
    }
    sqlite3_finalize(changes);
    for (const char* statement :
         {SetBased::UpdateGames, SetBased::UpdateEvents, SetBased::DropFrames})
        execOrFail(db, statement);
    logLine(report, "Game score type check complete.");
    logLine(report, "Updating event averages.");
    logLine(report, "Event average updates complete");
    logLine(report, "Database check completed on %s", stampsNow().check);
}

// The baseline: the export files of `exports` read line by line and their rows inserted by
// prepared statements in one transaction, the check's corrections as set-based SQL, and the
// lines of the run's logs and of the check's report written as the program writes them, each
// in a write of its own. Into the data folder `folder`; in milliseconds.
double timeBaseline(const QString& folder, const QString& exports) {
    const std::string data = folder.toStdString();
    const std::string source = exports.toStdString();
    const std::string work = data + "/LNKP";
    const std::string archive = work + "/PDA DB Archive";
    sqlite3* db = openLikeTheProgram(databaseIn(folder));
    QElapsedTimer timer;
    timer.start();
    ::mkdir(work.c_str(), 0755);
    ::mkdir(archive.c_str(), 0755);
    const Stamps started = stampsNow();
    const std::string runLog = archive + "/PDA_SyncLog-" + started.files + ".txt";
    const int master = openLog(work + "/PDASyncLog-Master.log", O_APPEND);
    const int log = openLog(runLog, O_TRUNC);
    logLine(master, "%s\r\nLanekeep PDA Sync started at %s\r\nTimestamp: %s\r\nLog file: %s",
            std::string(62, '*').c_str(), started.log, started.files, runLog.c_str());
    logLine(log, "PDA Sync started at %s", started.log);
    logLine(log, "PDA data to be deleted on next sync.");
    logLine(log, "%s: Preparing CDB files", stampsNow().log);
    logLine(log,
            "Event CDB File archived to: %s/tblEvent-%s.cdb\r\nGame CDB File archived to: "
            "%s/tblGame-%s.cdb\r\nFrame CDB File archived to: %s/tblFrame-%s.cdb\r\n",
            archive.c_str(), started.files, archive.c_str(), started.files, archive.c_str(),
            started.files);
    execOrFail(db, "BEGIN");
    std::unordered_map<std::string, sqlite3_int64> eventKeys;
    baselineEvents(db, log, source, eventKeys);
    baselineGames(db, log, source, eventKeys);
    baselineFrames(db, log, source, eventKeys);
    logLine(log, "Starting database reconciliaton at %s", stampsNow().log);
    const int report = openLog(data + "/" + DbReportFileName, O_APPEND);
    baselineCheck(db, report);
    ::close(report);
    logLine(log, "Database reconciliaton complete at %s", stampsNow().log);
    execOrFail(db, "COMMIT");
    ::close(log);
    ::close(master);
    const double ms = milliseconds(timer);
    sqlite3_close(db);
    return ms;
}

// The logs of a run in its data folder: the master log, the run's log and the check's report,
// its folder's name replaced by `as`, so that two runs in two folders can be compared.
QByteArray logsOf(const QString& folder, const QString& as) {
    QByteArray logs;
    const QString archive = folder + QStringLiteral("/LNKP/PDA DB Archive/");
    for (const QString& path :
         {folder + QStringLiteral("/LNKP/PDASyncLog-Master.log"),
          archive + QStringLiteral("PDA_SyncLog-") +
              Moment.toString(QStringLiteral("MM-dd-yyyy-HHmm")) + QStringLiteral(".txt"),
          folder + QLatin1Char('/') + QLatin1String(DbReportFileName)}) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            fail("a log of a run is missing");
        logs += file.readAll() + "\f";
    }
    return logs.replace(folder.toUtf8(), as.toUtf8());
}

// The same rows and the same logs in both folders.
void requireSameResult(const QString& program, const QString& plain) {
    if (rowsDigest(databaseIn(program)) != rowsDigest(databaseIn(plain)))
        fail("the baseline did not store the rows the import stored");
    if (logsOf(program, plain) != logsOf(plain, plain))
        fail("the baseline did not write the logs the import wrote");
}

struct Figures {
    double import = 0;
    double baseline = 0;
    Memory memory;
};

Figures measure(int scale) {
    const int events = LifetimeEvents * scale;
    std::fprintf(stderr, "Importing %d events, %d games and %d frames...\n", events,
                 events * GamesPerEvent, events * GamesPerEvent * FramesPerGame);
    QTemporaryDir exports;
    ExportFixture::write(exports.path(), {events, GamesPerEvent, FramesPerGame});
    Figures figures;
    std::vector<double> imports, baselines;
    for (int run = 0; run < Runs; ++run) {
        QTemporaryDir program;
        prepareFolder(program.path(), exports.path());
        imports.push_back(importFolder(program.path()));
        QTemporaryDir plain;
        prepareFolder(plain.path());
        baselines.push_back(timeBaseline(plain.path(), exports.path()));
        if (run == 0)
            requireSameResult(program.path(), plain.path());
    }
    if (scale == 4) {
        QTemporaryDir alone;
        prepareFolder(alone.path(), exports.path());
        figures.memory = memoryOfChild({alone.path()});
    }
    DataFolder::setOverride(QString());
    figures.import = median(imports);
    figures.baseline = median(baselines);
    return figures;
}

// The export files of `size` in place of those of the folder's work folder.
void placeExports(const ExportFixture::Size& size) {
    QTemporaryDir exports;
    ExportFixture::write(exports.path(), size);
    for (const char* name : {"tblEvent.cdb", "tblGame.cdb", "tblFrame.cdb"}) {
        const QString target = QDir(SyncPDARun::workFolder()).filePath(QString::fromLatin1(name));
        QFile::remove(target);
        if (!QFile::copy(QDir(exports.path()).filePath(QString::fromLatin1(name)), target))
            fail("the export files cannot be placed");
    }
}

// The milliseconds of an import of `imported` events, each with one game of one frame, into a
// database that an import of `stored` events filled first; the record ids of both of one kind.
double importByRecordIds(QString (*recordId)(int), int stored, int imported) {
    QTemporaryDir folder, first;
    ExportFixture::write(first.path(), {stored > 0 ? stored : imported, 1, 1, 1, recordId});
    prepareFolder(folder.path(), first.path());
    if (stored > 0) {
        importFolder(folder.path());
        placeExports({imported, 1, 1, stored + 1, recordId});
    }
    const double ms = importFolder(folder.path());
    DataFolder::setOverride(QString());
    return ms;
}

int recordIdBench() {
    std::printf(
        "Duplicate look-up by record id: events, each with one game of one frame, "
        "imported (medians of 3 runs)\n\n");
    std::printf("%-34s %12s %12s %8s\n", "events", "digits ms", "letters ms", "ratio");
    for (const auto& [stored, imported] : {std::pair{0, 24000}, std::pair{20000, 2000}}) {
        std::vector<double> digits, letters;
        for (int run = 0; run < 3; ++run) {
            digits.push_back(importByRecordIds(ExportFixture::recordId, stored, imported));
            letters.push_back(importByRecordIds(ExportFixture::letteredRecordId, stored, imported));
        }
        const QByteArray what =
            QStringLiteral("%1 into %2 stored").arg(imported).arg(stored).toLatin1();
        std::printf("%-34s %12.1f %12.1f %8.2f\n", what.constData(), median(digits),
                    median(letters), median(letters) / median(digits));
    }
    std::printf("\nletters: %s and the like, %s for the digits\n",
                ExportFixture::letteredRecordId(17).toUtf8().constData(),
                ExportFixture::recordId(17).toUtf8().constData());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    setSyncClock([] { return Moment; });
    setDbCheckClock([] { return Moment; });
    if (argc == 3 && qstrcmp(argv[1], PeakMemoryOption) == 0)
        return printMemoryAround([&] { importFolder(QString::fromLocal8Bit(argv[2])); });
    if (argc == 2 && qstrcmp(argv[1], "--import-once") == 0) {
        QTemporaryDir exports, program;
        ExportFixture::write(exports.path(), {LifetimeEvents, GamesPerEvent, FramesPerGame});
        prepareFolder(program.path(), exports.path());
        std::printf("import ms: %.1f\n", importFolder(program.path()));
        DataFolder::setOverride(QString());
        QTemporaryDir plain;
        prepareFolder(plain.path());
        std::printf("C ms: %.1f\n", timeBaseline(plain.path(), exports.path()));
        DataFolder::setOverride(QString());
        requireSameResult(program.path(), plain.path());
        return 0;
    }
    if (argc == 2 && qstrcmp(argv[1], "--record-ids") == 0)
        return recordIdBench();
    if (argc == 3 && qstrcmp(argv[1], "--record-ids-once") == 0) {
        const bool letters = qstrcmp(argv[2], "letters") == 0;
        std::printf("import ms: %.1f\n", importByRecordIds(letters ? ExportFixture::letteredRecordId
                                                                   : ExportFixture::recordId,
                                                           0, 24000));
        return 0;
    }
    const Figures once = measure(1);
    const Figures four = measure(4);

    std::printf(
        "Handheld import with the database check, beside the export files read with C's stdio, "
        "their rows\ninserted by prepared statements in one transaction, the check's corrections "
        "as set-based SQL and\nthe same log lines each in a write of its own, through SQLite's C "
        "API (medians of %d runs;\na lifetime is %d events, %d games, %d frames)\n\n",
        Runs, LifetimeEvents, LifetimeEvents * GamesPerEvent,
        LifetimeEvents * GamesPerEvent * FramesPerGame);
    std::printf("%-10s %12s %12s %8s\n", "lifetimes", "import ms", "C ms", "ratio");
    for (const auto& [scale, f] : {std::pair{1, once}, std::pair{4, four}})
        std::printf("%-10d %12.1f %12.1f %8.2f\n", scale, f.import, f.baseline,
                    f.import / f.baseline);
    std::printf("\ngrowth from 1 to 4 lifetimes: import %.2fx, C %.2fx\n",
                four.import / once.import, four.baseline / once.baseline);
    std::printf(
        "import peak MiB at 4 lifetimes: %.1f (a process of its own importing once; it held %.1f "
        "MiB before the import)\n",
        four.memory.peakMiB, four.memory.beforeMiB);
    return 0;
}
