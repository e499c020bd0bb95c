// The statistical report "All Events" over a lifetime of records (5,000 events, 15,000 games,
// 150,000 frames) and over four lifetimes, beside a plain C program in this process that writes
// the same bytes through SQLite's C API (every run checks that they are the same). Prints the
// medians of five runs of each, their ratio, and the peak memory of a process that writes the
// report over four lifetimes:
//   report_bench
// or, to profile them, the report and the C report once over a lifetime kept in a folder:
//   report_bench --report-once FOLDER
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "BenchSupport.h"
#include "ReportFixture.h"
#include "platform/DataFolder.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "retrieval/modLKPReports.h"
#include "retrieval/modLKPReportsInternal.h"

namespace {

// Times the program's own "All Events" report against a C rewrite of it and checks that both
// produce identical bytes. measure fills a scratch database, then each run calls timeReport and
// timeCReport in turn and compares the two files with requireSameBytes. The C rewrite works in
// three steps: walk reads one ordered join into a Counts, write turns those counts and a second
// listing query into text in an Out buffer, and release frees what walk allocated. The fixed
// report clock set in main and the Dated passed to the C report give both reports the same date
// line. Peak memory is taken from a child process, which main sends to writeReportAlone when it
// sees PeakMemoryOption.
constexpr int LifetimeEvents = 5000;
constexpr int GamesPerEvent = 3;
constexpr int FramesPerGame = 10;
constexpr int Runs = 5;
// Both reports are dated alike, so that their bytes can be compared.
const QDateTime Dated(QDate(2026, 12, 14), QTime(21, 15));

// No box is expected; one that shows is a failed report.
class NoDialogs : public QuietDialogs {
public:
    // Any box ends the whole process with status 1, so a report that needed one can never be timed
    // or compared.
    int messageBox(const MessageBoxRequest& request) override {
        std::fprintf(stderr, "Unexpected box: %s\n%s\n", qPrintable(request.title),
                     qPrintable(request.text));
        std::exit(1);
    }
    bool startEditor(const QString&) override { return false; }
};

// The report, on the program's own connection; in milliseconds.
double timeReport(const QString& database, const QString& reportFile) {
    // The connection is opened before the timer starts and closed after it is read, so only
    // Write_Report is timed.
    Database::open(database);
    QElapsedTimer timer;
    timer.start();
    // A false return is fatal through fail; nothing here checks the written file except
    // requireSameBytes later.
    if (!Write_Report(QStringLiteral("Statistics"), QStringLiteral("All Events"), QString(), 0,
                      QDate(), QDate(), reportFile, false))
        fail("the report failed");
    const double ms = milliseconds(timer);
    Database::close();
    return ms;
}

// The baseline: the same report, its bytes included, written by a plain C program over SQLite's
// C API in this process. It reads the rows the report's counts use in one ordered join (events,
// their games in number order, their frames in number order: the order the report meets them,
// given by the joins' indexes), counts as the report does, reads the listing in date order,
// and writes the file in the report's code page, lines ended by CR LF.
namespace creport {

// The LEFT JOINs keep an event with no games, and a game with no frames, as a row whose game or
// frame columns are Null. walk tests columns 4 and 7 for exactly these cases. Ordering by session
// and then game keeps each event's rows, and each game's frames, next to each other. walk depends
// on that to spot a new event or game by a change of key. The column positions 0 to 11 are fixed
// by the indexes walk and countFrame read.
const char* const WalkRows =
    "SELECT e.fldSessionNum, e.fldDateBowled, e.fldNumGames, e.fldSeriesTot, g.fldGameKey, "
    "g.fldGameScore, g.fldScoreType, f.fldFrameNum, f.fldFirstBallRes, f.fldSecondBallRes, "
    "f.fldFillBallRes, f.fldLineScore FROM tblEventInfo e LEFT JOIN tblGameInfo g ON "
    "g.fldSessionNum = e.fldSessionNum LEFT JOIN tblFrameInfo f ON f.fldSessionNum = "
    "g.fldSessionNum AND f.fldGameNum = g.fldGameNum ORDER BY e.fldSessionNum, g.fldGameNum, "
    "g.fldGameKey, f.fldFrameNum, f.fldFrameKey";
// Columns 0 to 6 are printed by write in this order; column 1 is the only one formatted as a date.
const char* const ListingRows =
    "SELECT fldEventName, fldDateBowled, fldEventType, fldNumGames, fldSeriesTot, fldSeriesAvg, "
    "fldComment FROM tblEventInfo ORDER BY fldDateBowled";

// A zero-initialised Out works as an empty buffer, since realloc of a null pointer allocates.
struct Out {
    char* data;
    size_t size, capacity;
};
void put(Out* o, const char* s, size_t n) {
    if (o->size + n > o->capacity) {
        // Growth goes to twice the size needed. For example, 100 bytes held plus 20 more gives a
        // capacity of 240, so the many one-byte puts from blanks and hyphens rarely reallocate.
        o->capacity = (o->size + n) * 2;
        o->data = static_cast<char*>(realloc(o->data, o->capacity));
    }
    memcpy(o->data + o->size, s, n);
    o->size += n;
}
void puts_(Out* o, const char* s) {
    put(o, s, strlen(s));
}
// Formats into a 128-byte stack buffer and appends as many bytes as vsnprintf reports.
void putf(Out* o, const char* format, ...) {
    char buffer[128];
    va_list args;
    va_start(args, format);
    const int n = vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    put(o, buffer, size_t(n));
}
// Appends CR LF, the report's line ending. Strings passed with their own "\r\n" inside produce
// extra lines.
void line(Out* o, const char* s) {
    puts_(o, s);
    put(o, "\r\n", 2);
}
void blanks(Out* o, int n) {
    for (int i = 0; i < n; ++i)
        put(o, " ", 1);
}
void hyphens(Out* o, int n) {
    for (int i = 0; i < n; ++i)
        put(o, "-", 1);
}

// UTF-8 in the Windows-1252 code page, as the report file holds text; the number of UTF-16
// units it stands for (what the spare table pads by).
const unsigned short High[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
int putText(Out* o, const unsigned char* s, int n) {
    int units = 0;
    for (int i = 0; i < n;) {
        unsigned c = s[i];
        if (c < 0x80) {
            put(o, reinterpret_cast<const char*>(s + i), 1);
            ++i;
            ++units;
            continue;
        }
        const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
        // Keeps only the lead byte's payload bits: 0x1F for two-byte, 0x0F for three-byte, 0x07
        // for four-byte sequences.
        c &= 0x3F >> extra;
        // The bound on i + k stops a sequence cut short at the end of the text from reading past
        // n. Because i still advances by extra + 1, the outer loop then ends.
        for (int k = 1; k <= extra && i + k < n; ++k)
            c = (c << 6) | (s[i + k] & 0x3F);
        i += extra + 1;
        if (c > 0xFFFF) {
            put(o, "??", 2);
            units += 2;
            continue;
        }
        // Unmappable code points fall back to '?'. Values 0xA0..0xFF are their own byte. Values
        // 0x80..0x9F pass through only where the table slot holds 0xFFFD. Otherwise, a table match
        // gives the byte 0x80 plus its index, and the c != 0xFFFD test keeps U+FFFD itself as '?'.
        char b = '?';
        if (c >= 0xA0 && c <= 0xFF)
            b = char(c);
        else if (c >= 0x80 && c < 0xA0 && High[c - 0x80] == 0xFFFD)
            b = char(c);
        for (int k = 0; k < 32; ++k)
            if (High[k] == c && c != 0xFFFD)
                b = char(0x80 + k);
        put(o, &b, 1);
        ++units;
    }
    return units;
}

// Rounded on the value's 15 significant digits, halves away from zero.
double roundAway(double value, int decimals) {
    char buffer[64];
    snprintf(buffer, sizeof buffer, "%.14e", value);
    const double scale = pow(10.0, decimals);
    snprintf(buffer, sizeof buffer, "%.14e", strtod(buffer, nullptr) * scale);
    double scaled = strtod(buffer, nullptr);
    scaled = scaled < 0 ? -floor(-scaled + 0.5) : floor(scaled + 0.5);
    snprintf(buffer, sizeof buffer, "%.*f", decimals, scaled / scale);
    return strtod(buffer, nullptr);
}
void putFixed(Out* o, double value, int decimals) {
    double r = roundAway(value, decimals);
    // Negative zero compares equal to 0.0, so this assignment replaces it with positive zero and
    // "-0.00" is never printed.
    if (r == 0.0)
        r = 0.0;
    putf(o, "%.*f", decimals, r);
}
// Whole values below 1e15 print with no decimal point, for example 200.0 as "200". Anything else
// uses up to 15 significant digits, for example 187.5 as "187.5".
void putNumber(Out* o, double value) {
    if (value == floor(value) && fabs(value) < 1e15)
        putf(o, "%lld", static_cast<long long>(value));
    else
        putf(o, "%.15g", value);
}
// A whole of zero gives 0 instead of dividing; otherwise one decimal, for example 1 of 3 gives
// 33.3.
double percentOf(int part, int whole) {
    return whole > 0 ? roundAway(double(part) / whole * 100.0, 1) : 0.0;
}
// nearbyint uses the current rounding mode. Under the default to-nearest-even mode, 5 over 2 games
// is 2.5 and gives 2.
int perGame(int count, int games) {
    return games == 0 ? 0 : int(nearbyint(double(count) / games));
}
// An ISO date as month/day/year.
void putDate(Out* o, int date) {
    if (date)
        putf(o, "%d/%d/%d", date / 100 % 100, date % 100, date / 10000);
}
// Reads "yyyy-mm-dd" at offsets 0, 5 and 8. Each atoi stops at the next '-', and anything after
// the day digits is ignored.
int dateOf(const unsigned char* iso) {
    return iso ? atoi(reinterpret_cast<const char*>(iso)) * 10000 +
                     atoi(reinterpret_cast<const char*>(iso) + 5) * 100 +
                     atoi(reinterpret_cast<const char*>(iso) + 8)
               : 0;
}

// A ball result: absent for Null.
struct Ball {
    const char* s;
    int n;
};
Ball ballOf(sqlite3_stmt* row, int column) {
    const char* s = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
    return {s, s ? sqlite3_column_bytes(row, column) : 0};
}
// Requires an exact length as well as equal bytes, so "X" does not match "XX".
bool same(Ball b, const char* text) {
    return b.s && b.n == int(strlen(text)) && memcmp(b.s, text, size_t(b.n)) == 0;
}
// is and isNot both need a non-null ball, so a Null ball is neither "X" nor "not X". classify
// depends on this to reach Nothing.
bool is(Ball b, const char* text) {
    return b.s && same(b, text);
}
bool isNot(Ball b, const char* text) {
    return b.s && !same(b, text);
}
// True for a non-empty ball that is neither a strike nor a spare mark.
bool leavesPins(Ball b) {
    return b.s && b.n > 0 && !same(b, "X") && !same(b, "/");
}
// n counts from 1. Past the end of the marks it gives 0, and markValue turns that, or any
// non-digit mark, into 0 pins.
char markOf(Ball marks, int n) {
    return n <= marks.n ? marks.s[n - 1] : 0;
}
int markValue(Ball marks, int n) {
    const char m = markOf(marks, n);
    return m >= '0' && m <= '9' ? m - '0' : 0;
}

// The enumerator order indexes the rows of countFrame's Table, so reordering these means
// reordering that table too.
enum Tenth {
    ThreeStrikes,
    TwoStrikesOpenFill,
    StrikeThenSpare,
    SpareThenStrike,
    SpareOpenFill,
    Open,
    StrikeThenOpen,
    Nothing
};
// Tests run in order and the first match wins. The line-score marks are checked for "XXX" before
// the separate balls, and a frame that fits no pattern, for example one with a Null first ball, is
// Nothing.
Tenth classify(Ball F, Ball S, Ball B, Ball M) {
    if (is(M, "XXX"))
        return ThreeStrikes;
    if (is(F, "X") && is(S, "X") && isNot(B, "X"))
        return TwoStrikesOpenFill;
    if (is(F, "X") && isNot(S, "X") && is(B, "/"))
        return StrikeThenSpare;
    if (isNot(F, "X") && is(S, "/") && is(B, "X"))
        return SpareThenStrike;
    if (isNot(F, "X") && is(S, "/") && isNot(B, "X"))
        return SpareOpenFill;
    if (isNot(F, "X") && isNot(S, "X") && isNot(S, "/") && isNot(B, "X") && isNot(B, "/"))
        return Open;
    if (is(F, "X") && leavesPins(S) && leavesPins(B))
        return StrikeThenOpen;
    return Nothing;
}

// text is a malloc'd copy of n bytes, always used together with n and freed by release.
struct Leave {
    char* text;
    int n, attempts, conversions;
};
// The caller zero-fills it and sets lowGame to 301 before walk. ranges[1..14] are the printed
// score bands, and index 0 collects scores above 300, which are never printed. The series arrays
// are parallel and indexed by an event's game count.
struct Counts {
    int pinfallGames, lineGames, scoreOnlyGames;
    int strikeChances, strikes, spareChances, spares, opens;
    int firstBalls, firstBallPins, singleAttempts, singleConversions;
    Leave* leaves;  // in the order first met
    int leaveCount, leaveCapacity;
    int* table;  // open addressing: leave index + 1, 0 when free
    int slotCount;
    int ranges[15];
    int highGame, lowGame, highGameDate, lowGameDate;
    int seriesRows;  // rows 0 .. seriesRows - 1
    int *highSeries, *highSeriesDate, *lowSeries, *lowSeriesDate;
    int events, gamesTotal, pinfallTotal;
};

// 32-bit FNV-1a over the leave's bytes.
unsigned hashOf(const char* s, int n) {
    unsigned h = 2166136261u;
    for (int i = 0; i < n; ++i)
        h = (h ^ static_cast<unsigned char>(s[i])) * 16777619u;
    return h;
}
// The table is kept under half full. Before it reaches half, it is reallocated at 256 slots or
// double the current count, and every leave is rehashed from its stored text. Linear probing over
// a power-of-two slot count uses h & (slotCount - 1). A free slot appends a new leave with one
// attempt; a matching text adds an attempt. Leaves therefore stay in first-met order, the order
// the spare table prints them.
void addLeave(Counts* c, const char* s, int n, bool converted) {
    // On the first call both counts are 0, so 0 >= 0 allocates the table before any probe.
    if (c->leaveCount * 2 >= c->slotCount) {
        free(c->table);
        c->slotCount = c->slotCount ? c->slotCount * 2 : 256;
        c->table = static_cast<int*>(calloc(size_t(c->slotCount), sizeof(int)));
        for (int i = 0; i < c->leaveCount; ++i) {
            unsigned h = hashOf(c->leaves[i].text, c->leaves[i].n);
            while (c->table[h & unsigned(c->slotCount - 1)])
                ++h;
            c->table[h & unsigned(c->slotCount - 1)] = i + 1;
        }
    }
    unsigned h = hashOf(s, n);
    for (;; ++h) {
        int& slot = c->table[h & unsigned(c->slotCount - 1)];
        if (!slot) {
            if (c->leaveCount == c->leaveCapacity) {
                c->leaveCapacity = c->leaveCapacity ? c->leaveCapacity * 2 : 64;
                c->leaves = static_cast<Leave*>(
                    realloc(c->leaves, size_t(c->leaveCapacity) * sizeof(Leave)));
            }
            Leave& l = c->leaves[c->leaveCount];
            l.text = static_cast<char*>(malloc(size_t(n) + 1));
            memcpy(l.text, s, size_t(n));
            l.n = n;
            l.attempts = 1;
            l.conversions = converted;
            slot = ++c->leaveCount;
            return;
        }
        Leave& l = c->leaves[slot - 1];
        if (l.n == n && memcmp(l.text, s, size_t(n)) == 0) {
            ++l.attempts;
            l.conversions += converted;
            return;
        }
    }
}

// Columns 8, 9 and 10 hold the balls, 11 the line-score marks and 7 the frame number. Frames 1 to
// 9 count one strike chance, and a non-strike adds one spare chance that ends as a spare or an
// open. First-ball figures are kept only in pinfall and line-score games. Leaves are recorded only
// in pinfall games, keyed by the first ball's own text.
void countFrame(Counts* c, sqlite3_stmt* row, bool byPins, bool pinfall) {
    const Ball first = ballOf(row, 8);
    const Ball marks = ballOf(row, 11);
    Ball F = first, S = ballOf(row, 9), B = ballOf(row, 10);
    bool fromMarks = false;
    // A ball that is Null and one that is empty text both have n 0, so either lets the marks stand
    // in for the balls.
    if (F.n == 0 && S.n == 0 && B.n == 0 && marks.s) {
        // Kept by line score: its marks stand for the balls.
        const Ball none = {"", 0};
        F = marks.n >= 1 ? Ball{marks.s, 1} : none;
        S = marks.n >= 2 ? Ball{marks.s + 1, 1} : none;
        B = marks.n >= 3 ? Ball{marks.s + 2, 1} : none;
        fromMarks = true;
    }
    // The frame number is read as a double; 10 and anything higher are treated as the tenth frame.
    const bool tenth = sqlite3_column_double(row, 7) >= 10;
    if (!tenth) {
        ++c->strikeChances;
        if (is(F, "X")) {
            ++c->strikes;
        } else {
            ++c->spareChances;
            // The conditional yields the member to increment, so exactly one of spares or opens
            // grows.
            ++(is(S, "/") ? c->spares : c->opens);
        }
        if (!byPins)
            return;
        if (!first.s || !marks.s)
            fail("a Null ball or line score");
        ++c->firstBalls;
        if (is(F, "X")) {
            c->firstBallPins += 10;
            return;
        }
        c->firstBallPins += markValue(marks, 1);
        const bool converted = markOf(marks, 2) == '/';
        // A first mark of '9' leaves one pin, so it counts as a single-pin attempt, converted when
        // the second mark is '/'.
        if (markOf(marks, 1) == '9') {
            ++c->singleAttempts;
            c->singleConversions += converted;
        }
        if (pinfall)
            addLeave(c, first.s, first.n, converted);
        return;
    }
    // Each row, indexed by Tenth, adds strike chances, strikes, spare chances, spares and opens.
    // For example, StrikeThenSpare adds 2 chances, 1 strike, 1 spare chance and 1 spare.
    static const int Table[8][5] = {{3, 3, 0, 0, 0}, {3, 2, 0, 0, 0}, {2, 1, 1, 1, 0},
                                    {2, 1, 1, 1, 0}, {2, 0, 1, 1, 0}, {1, 0, 1, 0, 1},
                                    {2, 1, 1, 0, 1}, {0, 0, 0, 0, 0}};
    const Tenth t = classify(F, S, B, marks);
    c->strikeChances += Table[t][0];
    c->strikes += Table[t][1];
    c->spareChances += Table[t][2];
    c->spares += Table[t][3];
    c->opens += Table[t][4];
    if (!byPins)
        return;
    if (!first.s || !marks.s)
        fail("a Null ball or line score");
    // When the balls came from the marks, or the second ball is Null, this is empty but not null,
    // so a StrikeThenSpare or StrikeThenOpen frame still records a zero-length leave.
    const Ball second = fromMarks || !S.s ? Ball{"", 0} : S;
    int balls = 0, pins = 0;
    Ball leave = {nullptr, 0};
    bool converted = false;
    // balls is how many first balls the tenth frame held, and pins their pinfall. For example,
    // TwoStrikesOpenFill with marks "XX7" adds 3 balls and 27 pins.
    switch (t) {
        case ThreeStrikes:
            balls = 3;
            pins = 30;
            break;
        case TwoStrikesOpenFill:
            balls = 3;
            pins = 20 + markValue(marks, 3);
            break;
        case StrikeThenSpare:
            balls = 2;
            pins = 10 + markValue(marks, 2);
            leave = second;
            converted = true;
            break;
        case SpareThenStrike:
            balls = 2;
            pins = 10 + markValue(marks, 1);
            leave = first;
            converted = true;
            break;
        case SpareOpenFill:
            balls = 2;
            pins = markValue(marks, 1) + markValue(marks, 3);
            leave = first;
            converted = true;
            break;
        case Open:
            balls = 1;
            pins = markValue(marks, 1);
            leave = first;
            break;
        case StrikeThenOpen:
            balls = 2;
            pins = 10 + markValue(marks, 2);
            leave = second;
            break;
        case Nothing:
            break;
    }
    c->firstBalls += balls;
    c->firstBallPins += pins;
    if (pinfall && leave.s)
        addLeave(c, leave.s, leave.n, converted);
}

// Grows the four series arrays to n + 1 rows, or returns if they are already that long. New rows
// start with high at -1, which write skips as unused, and low at m * 300 + 1, above any series of
// m games.
void seriesRow(Counts* c, int n) {
    if (n < c->seriesRows)
        return;
    const size_t size = size_t(n + 1) * sizeof(int);
    c->highSeries = static_cast<int*>(realloc(c->highSeries, size));
    c->highSeriesDate = static_cast<int*>(realloc(c->highSeriesDate, size));
    c->lowSeries = static_cast<int*>(realloc(c->lowSeries, size));
    c->lowSeriesDate = static_cast<int*>(realloc(c->lowSeriesDate, size));
    for (int m = c->seriesRows; m <= n; ++m) {
        c->highSeries[m] = -1;
        c->lowSeries[m] = m * 300 + 1;
        c->highSeriesDate[m] = c->lowSeriesDate[m] = 0;
    }
    c->seriesRows = n + 1;
}

// A change of session starts a new event: its game count, pinfall and date are taken once, and its
// series goes into the row for its game count. A change of game key starts a new game: its score
// type chooses the mode counter, and its score updates the high and low game and a score band. The
// event's date goes with the high and low figures.
void walk(sqlite3* db, Counts* c) {
    sqlite3_stmt* row = nullptr;
    if (sqlite3_prepare_v2(db, WalkRows, -1, &row, nullptr) != SQLITE_OK)
        fail(sqlite3_errmsg(db));
    sqlite3_int64 event = -1, game = -1;
    int bowled = 0;
    bool byPins = false, pinfall = false;
    int step;
    while ((step = sqlite3_step(row)) == SQLITE_ROW) {
        const sqlite3_int64 session = sqlite3_column_int64(row, 0);
        if (session != event) {
            event = session;
            bowled = dateOf(sqlite3_column_text(row, 1));
            const int n = sqlite3_column_int(row, 2);
            const int total = sqlite3_column_int(row, 3);
            ++c->events;
            c->gamesTotal += n;
            c->pinfallTotal += total;
            // Events with no games get no series row.
            if (n >= 1) {
                seriesRow(c, n);
                if (total > c->highSeries[n]) {
                    c->highSeries[n] = total;
                    c->highSeriesDate[n] = bowled;
                }
                if (total < c->lowSeries[n]) {
                    c->lowSeries[n] = total;
                    c->lowSeriesDate[n] = bowled;
                }
            }
        }
        // Skipping here also skips frame counting, since such a row has no frame either.
        if (sqlite3_column_type(row, 4) == SQLITE_NULL)
            continue;  // an event without games
        // game starts at -1, so the first game is always counted; the row order keeps each game's
        // frames together.
        if (sqlite3_column_int64(row, 4) != game) {
            game = sqlite3_column_int64(row, 4);
            const Ball type = ballOf(row, 6);
            pinfall = is(type, "P");
            byPins = pinfall || is(type, "L");
            ++(pinfall ? c->pinfallGames : byPins ? c->lineGames : c->scoreOnlyGames);
            const int s = sqlite3_column_int(row, 5);
            if (s > c->highGame) {
                c->highGame = s;
                c->highGameDate = bowled;
            }
            if (s < c->lowGame) {
                c->lowGame = s;
                c->lowGameDate = bowled;
            }
            // For example, 185 falls in band 2 + 85 / 20 = 6, "180 - 199"; 299 in band 13; any
            // score above 300 in band 0.
            const int range = s < 100    ? 1
                              : s <= 279 ? 2 + (s - 100) / 20
                              : s <= 297 ? 11
                              : s <= 300 ? 12 + (s - 298)
                                         : 0;
            ++c->ranges[range];
        }
        if (sqlite3_column_type(row, 7) != SQLITE_NULL)
            countFrame(c, row, byPins, pinfall);
    }
    // Stepping stops at SQLITE_DONE or at an error, and an error is fatal.
    if (step != SQLITE_DONE)
        fail(sqlite3_errmsg(db));
    sqlite3_finalize(row);
}

// A listing field as the report prints it: nothing for Null, dates month/day/year.
void putField(Out* o, sqlite3_stmt* row, int column, bool date = false) {
    switch (sqlite3_column_type(row, column)) {
        case SQLITE_NULL:
            return;
        case SQLITE_INTEGER:
            putf(o, "%lld", static_cast<long long>(sqlite3_column_int64(row, column)));
            return;
        case SQLITE_FLOAT:
            putNumber(o, sqlite3_column_double(row, column));
            return;
        default:
            if (date)
                putDate(o, dateOf(sqlite3_column_text(row, column)));
            else
                putText(o, sqlite3_column_text(row, column), sqlite3_column_bytes(row, column));
    }
}

// Writes the header and mode summary, and the event summary and listing only when there are
// events. Then come score bands, high and low game, series rows, strike and spare figures, and the
// spare table. The listing runs a second query on db while the counts come from walk's earlier
// pass.
void write(sqlite3* db, const Counts* c, const QDateTime& dated, Out* o) {
    line(o, "                       Lanekeep 2.0");
    line(o, "                       Statistical Report");
    line(o, "");
    const int hour = dated.time().hour();
    // Converts to a 12-hour clock: hour 0 prints as 12 AM, 12 as 12 PM and 13 as 1 PM.
    putf(o, "Report Date: %d/%d/%d, %d:%02d:00 %s\r\n", dated.date().month(), dated.date().day(),
         dated.date().year(), hour % 12 ? hour % 12 : 12, dated.time().minute(),
         hour < 12 ? "AM" : "PM");
    line(o, "Report Type: All Events");
    line(o, "");
    putf(o, "Found %d matching events.\r\n", c->events);
    putf(o,
         "\r\nScoring Mode Summary: \r\nPinfall Mode: %d games,   Line Score: %d games,   Game "
         "Score only: %d games.\r\n",
         c->pinfallGames, c->lineGames, c->scoreOnlyGames);
    if (c->events > 0) {
        line(o, "\r\nEvent Summary\r\n-------------");
        putf(o, "Total Games: %d\t\tTotal Pinfall: %d\tAverage: ", c->gamesTotal, c->pinfallTotal);
        // The average is rounded to two decimals and then printed without trailing zeros; for
        // example, 1000 pinfall over 6 games prints 166.67.
        putNumber(o,
                  c->gamesTotal == 0 ? 0.0 : roundAway(double(c->pinfallTotal) / c->gamesTotal, 2));
        putf(o, "\r\n\r\nEvent Listing (%d events found):\r\n", c->events);
        hyphens(o, 59);
        line(o, "");
        sqlite3_stmt* row = nullptr;
        if (sqlite3_prepare_v2(db, ListingRows, -1, &row, nullptr) != SQLITE_OK)
            fail(sqlite3_errmsg(db));
        int step;
        while ((step = sqlite3_step(row)) == SQLITE_ROW) {
            puts_(o, "Event: ");
            putField(o, row, 0);
            puts_(o, "\t\tDate Bowled: ");
            putField(o, row, 1, true);
            puts_(o, "\r\nEvent Type: ");
            putField(o, row, 2);
            puts_(o, "\r\nGames Bowled: ");
            putField(o, row, 3);
            puts_(o, "\t\tPinfall: ");
            putField(o, row, 4);
            puts_(o, "\tEvent Average: ");
            putField(o, row, 5);
            puts_(o, "\r\nComment: ");
            putField(o, row, 6);
            // Ends the comment line and adds a blank line between events.
            line(o, "\r\n");
        }
        if (step != SQLITE_DONE)
            fail(sqlite3_errmsg(db));
        sqlite3_finalize(row);
    }
    line(o, "Game Statistics\r\n---------------");
    static const char* const Labels[15] = {"",
                                           "Games under 100: ",
                                           "100 - 119: ",
                                           "120 - 139: ",
                                           "140 - 159: ",
                                           "160 - 179: ",
                                           "180 - 199: ",
                                           "200 - 219: ",
                                           "220 - 239: ",
                                           "240 - 259: ",
                                           "260 - 279: ",
                                           "280 - 297: ",
                                           "298 Games: ",
                                           "299 Games: ",
                                           "300 Games: "};
    for (int r = 1; r <= 14; ++r)
        putf(o, "%s%d\r\n", Labels[r], c->ranges[r]);
    putf(o, "\r\nHigh Game: %d\tDate Bowled: ", c->highGame);
    putDate(o, c->highGameDate);
    putf(o, "\r\nLow Game: %d\tDate Bowled: ", c->lowGame);
    putDate(o, c->lowGameDate);
    line(o, "\r\n\r\nSeries Summary\r\n--------------");
    // Row 0 is never printed, nor any row still at -1, meaning no event had that many games.
    for (int n = 1; n < c->seriesRows; ++n) {
        if (c->highSeries[n] <= -1)
            continue;
        putf(o, "High Series (%d games): %d\r\nDate Bowled: ", n, c->highSeries[n]);
        putDate(o, c->highSeriesDate[n]);
        putf(o, "\r\nLow Series (%d games): %d\r\nDate Bowled: ", n, c->lowSeries[n]);
        putDate(o, c->lowSeriesDate[n]);
        line(o, "");
    }
    // Per-game averages divide by pinfall and line-score games only; score-only games hold no
    // frame figures.
    const int games = c->pinfallGames + c->lineGames;
    line(o, "\r\nStrike / Spare Summary Statistics\r\n---------------------------------");
    putf(o,
         "(Based on %d games recorded in 'Pinfall' mode, %d games recorded in 'Line Score' "
         "mode)\r\n",
         c->pinfallGames, c->lineGames);
    putf(o, "\r\nStrikes: %d\tStrike Percentage: ", c->strikes);
    putNumber(o, percentOf(c->strikes, c->strikeChances));
    putf(o, "%%\tAvg / Game: %d\r\n", perGame(c->strikes, games));
    putf(o, "\r\nSpares: %d\tSpare Percentage: ", c->spares);
    putNumber(o, percentOf(c->spares, c->spareChances));
    putf(o, "%%\t\tAvg / Game: %d\r\n", perGame(c->spares, games));
    putf(o, "\r\nOpen Frames: %d\tAvg / Game: %d\r\n", c->opens, perGame(c->opens, games));
    line(o, "\r\nSingle Pin Spares\r\n-----------------");
    putf(o, "Attempts: %d\t\tConversions: %d\tPercentage: ", c->singleAttempts,
         c->singleConversions);
    putNumber(o, percentOf(c->singleConversions, c->singleAttempts));
    putf(o, "%%\tAvg / game: %d\r\n", perGame(c->singleAttempts, games));
    putf(o, "\r\nFirst Ball Average: %d\r\n",
         c->firstBalls == 0 ? 0 : int(nearbyint(double(c->firstBallPins) / c->firstBalls)));
    putf(o, "\r\nSpare Statistics (based on %d games in 'Pinfall' mode):\r\n", c->pinfallGames);
    hyphens(o, 75);
    line(o, "");
    line(o, "\r\n     \t\t\t        \t           \tConversion");
    line(o, "Spare\t\t\tAttempts\tConversions\tPercentage\tAvg / Game");
    line(o, "-----\t\t\t--------\t-----------\t----------\t----------");
    // Each leave is padded to 24 UTF-16 units using putText's count; a negative pad writes
    // nothing. The attempt and conversion counts sit between spaces, padded to 16 and 15
    // characters less their digits.
    for (int r = 0; r < c->leaveCount; ++r) {
        const Leave& l = c->leaves[r];
        blanks(o, 24 - putText(o, reinterpret_cast<const unsigned char*>(l.text), l.n));
        char number[16];
        const int a = snprintf(number, sizeof number, "%d", l.attempts);
        putf(o, " %s ", number);
        blanks(o, 16 - a);
        const int v = snprintf(number, sizeof number, "%d", l.conversions);
        putf(o, " %s ", number);
        blanks(o, 15 - v);
        if (l.attempts == 0)
            puts_(o, "0");
        else
            putFixed(o, double(l.conversions) / l.attempts * 100, 2);
        puts_(o, "%\t");
        if (c->pinfallGames == 0)
            puts_(o, "0");
        else
            putFixed(o, double(l.attempts) / c->pinfallGames, 1);
        line(o, "");
    }
}

// Frees everything walk allocated but does not reset the Counts, so it cannot be reused without
// zeroing it again.
void release(Counts* c) {
    for (int i = 0; i < c->leaveCount; ++i)
        free(c->leaves[i].text);
    free(c->leaves);
    free(c->table);
    free(c->highSeries);
    free(c->highSeriesDate);
    free(c->lowSeries);
    free(c->lowSeriesDate);
}

}  // namespace creport

// The report written by the C baseline into `reportFile`, dated `dated`; in milliseconds.
double timeCReport(const QString& database, const QString& reportFile, const QDateTime& dated) {
    // The timer covers walking, writing, the file write and freeing; opening and closing the
    // connection are left out, as in timeReport.
    sqlite3* db = openLikeTheProgram(database);
    const QByteArray path = QFile::encodeName(reportFile);
    QElapsedTimer timer;
    timer.start();
    creport::Counts counts = {};
    // Starting above 300 lets any real score set the low game.
    counts.lowGame = 301;
    creport::walk(db, &counts);
    creport::Out out = {};
    creport::write(db, &counts, dated, &out);
    // Binary mode writes the CR LF bytes unchanged.
    FILE* file = fopen(path.constData(), "wb");
    if (!file || fwrite(out.data, 1, out.size, file) != out.size || fclose(file) != 0)
        fail("the C report could not be written");
    free(out.data);
    creport::release(&counts);
    const double ms = milliseconds(timer);
    sqlite3_close(db);
    return ms;
}

// Fails unless the two reports hold the same bytes.
void requireSameBytes(const QString& report, const QString& cReport) {
    QFile a(report), b(cReport);
    // A file that cannot be opened also counts as a difference.
    if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly) || a.readAll() != b.readAll())
        fail("the C report differs from the program's");
}

// In a process of its own, so that its memory is the report's and not what filling the
// database left behind: writes the report.
int writeReportAlone(const QString& database, const QString& reportFile) {
    // The dialogs must be set before the report runs; only the Write_Report call is inside the
    // memory measurement, with the database already open.
    NoDialogs dialogs;
    setDialogs(&dialogs);
    Database::open(database);
    printMemoryAround([&] {
        if (!Write_Report(QStringLiteral("Statistics"), QStringLiteral("All Events"), QString(), 0,
                          QDate(), QDate(), reportFile, false))
            fail("the report failed");
    });
    Database::close();
    return 0;
}

struct Figures {
    double report = 0;
    double baseline = 0;
    Memory memory;
};

// `scale` lifetimes of records in a database of their own, the report and the baseline run in
// turn, each on a connection opened for it.
Figures measure(int scale) {
    const int events = LifetimeEvents * scale;
    std::fprintf(stderr, "Filling %d events, %d games and %d frames...\n", events,
                 events * GamesPerEvent, events * GamesPerEvent * FramesPerGame);
    // The database is closed once filled, so each timed run opens its own connection.
    ScratchDatabase scratch(QStringLiteral("report-%1x.sqlite").arg(scale));
    ReportFixture::fillSeason(events, GamesPerEvent, 2006);
    const QString database = Database::path();
    const QString reportFile = scratch.filePath(QStringLiteral("report.txt"));
    Database::close();

    Figures figures;
    std::vector<double> reports, baselines;
    const QString cReportFile = scratch.filePath(QStringLiteral("c-report.txt"));
    // Both reports run in every pass, and their files are compared each time, so every timed pair
    // is checked.
    for (int run = 0; run < Runs; ++run) {
        reports.push_back(timeReport(database, reportFile));
        baselines.push_back(timeCReport(database, cReportFile, Dated));
        requireSameBytes(reportFile, cReportFile);
    }
    // The child receives the database and the report file, which main takes as its second and
    // third arguments after PeakMemoryOption.
    figures.memory = memoryOfChild({database, reportFile});
    Database::open(database);  // the scratch folder closes it
    figures.report = median(reports);
    figures.baseline = median(baselines);
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Fixing the program's report clock to Dated, the same time the C report prints, is what lets
    // their bytes match.
    setReportClock([] { return Dated; });
    if (argc == 4 && qstrcmp(argv[1], PeakMemoryOption) == 0)
        return writeReportAlone(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    if (argc == 3 && qstrcmp(argv[1], "--report-once") == 0) {
        // For a profiler: a lifetime filled into the folder (kept there, so that another build
        // can write its report from the same file), the report once and the C report once.
        const QString folder = QString::fromLocal8Bit(argv[2]);
        const QString database = folder + QStringLiteral("/report.sqlite");
        // An existing database in the folder is reused as it is; only a missing one is filled,
        // with the folder overridden first.
        if (!QFile::exists(database)) {
            DataFolder::setOverride(folder);
            Database::open(database);
            ReportFixture::fillSeason(LifetimeEvents, GamesPerEvent, 2006);
            Database::close();
        }
        NoDialogs dialogs;
        setDialogs(&dialogs);
        std::printf("report ms: %.1f\n",
                    timeReport(database, folder + QStringLiteral("/report.txt")));
        std::printf("C report ms: %.1f\n",
                    timeCReport(database, folder + QStringLiteral("/c-report.txt"), Dated));
        requireSameBytes(folder + QStringLiteral("/report.txt"),
                         folder + QStringLiteral("/c-report.txt"));
        return 0;
    }
    NoDialogs dialogs;
    // The previous dialog service is restored once both scales are measured.
    DialogService* previous = setDialogs(&dialogs);
    const Figures once = measure(1);
    const Figures four = measure(4);
    setDialogs(previous);

    std::printf(
        "Statistical report \"All Events\" beside a C program writing the same bytes through "
        "SQLite's C API\n(medians of %d runs; a lifetime is %d events, %d games, %d frames)\n\n",
        Runs, LifetimeEvents, LifetimeEvents * GamesPerEvent,
        LifetimeEvents * GamesPerEvent * FramesPerGame);
    std::printf("%-10s %12s %12s %8s %16s\n", "lifetimes", "report ms", "C report ms", "ratio",
                "report peak MiB");
    // The ratio is the program's median over the C median, so values above 1 mean the program's
    // report took longer.
    for (const auto& [scale, f] : {std::pair{1, once}, std::pair{4, four}})
        std::printf("%-10d %12.1f %12.1f %8.2f %16.1f\n", scale, f.report, f.baseline,
                    f.report / f.baseline, f.memory.peakMiB);
    std::printf("\ngrowth from 1 to 4 lifetimes: report %.2fx, C report %.2fx\n",
                four.report / once.report, four.baseline / once.baseline);
    std::printf(
        "report peak MiB: a process of its own writing the report once; it held %.1f MiB "
        "with its database open, before the report\n",
        four.memory.beforeMiB);
    return 0;
}
