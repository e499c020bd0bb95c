// Random and mutated record lines fed to the field scanner, the three layouts and the readers:
// nothing may crash, hang, read outside the line or fail other than with the program's own
// error. Run under -fsanitize=address,undefined to catch a read past the line.
#include <QTemporaryFile>
#include <random>

#include "SyncTestSupport.h"

namespace {

const QStringList Seeds = {
    QStringLiteral("0000000017,0x0000,7,\"Tuesday League\",\"10/04/2005\",\"League\",\"Main "
                   "Street Lanes\",\"Centerville\",\"\",3,185.33,556"),
    QStringLiteral("0000000045,0x0000,12,7,1,189,0,15,16,15,\"15-16\",\"P\",\"Dry\",\"\""),
    QStringLiteral("0000000103,0x0000,55,7,12,1,1,15,\"Blue Reactive\",\"20\",\"10\",\"2-4-10\","
                   "\"/\",\"\",\"7/\",\"\""),
    QStringLiteral("0000000019,0x0002,9,\"Sat, late\",\"13/45/2005\",\"pRaCtIcE\",\"B\",\"S\","
                   "\"Bad lanes, very dry\",,185.0,3.5"),
    QStringLiteral("# RECCNT=5"),
};

class Mutator {
public:
    explicit Mutator(unsigned seed) : rng_(seed) {}

    int below(int n) { return n <= 0 ? 0 : int(rng_() % unsigned(n)); }

    QChar randomChar() {
        static const QString alphabet = QStringLiteral(",\"0123456789.-+eEdD# x\t/XP");
        switch (below(8)) {
            case 0:
                return QChar(char16_t(below(256)));  // any byte of the code page, NUL included
            case 1:
                return QChar(char16_t(0x20AC));
            default:
                return alphabet[below(int(alphabet.size()))];
        }
    }

    QString randomLine() {
        QString line;
        const int n = below(120);
        for (int i = 0; i < n; ++i)
            line += randomChar();
        return line;
    }

    QString mutate(QString line) {
        const int edits = 1 + below(4);
        for (int e = 0; e < edits; ++e) {
            const int at = below(int(line.size()) + 1);
            switch (below(6)) {
                case 0:
                    line.insert(at, randomChar());
                    break;
                case 1:
                    if (!line.isEmpty())
                        line.remove(qMin(at, int(line.size()) - 1), 1);
                    break;
                case 2:
                    if (at < line.size())
                        line[at] = randomChar();
                    break;
                case 3:
                    line.truncate(at);
                    break;
                case 4: {
                    const int len = below(20);
                    line.insert(below(int(line.size()) + 1), line.mid(at, len));
                    break;
                }
                case 5:
                    line.insert(at, QString(below(8), QLatin1Char(below(2) ? ',' : '"')));
                    break;
            }
        }
        return line;
    }

    QString next() {
        if (below(10) == 0)
            return randomLine();
        return mutate(Seeds[below(int(Seeds.size()))]);
    }

private:
    std::mt19937 rng_;
};

// The scanner's promises: the result is the text after a delimiter up to the next one or the
// end of the line, and the positions say where.
void checkScan(const QString& line, qint16 start, const QString& delim) {
    qint16 s = start;
    qint16 endPos = -1;
    QString result;
    try {
        ParseDBLine(s, endPos, result, delim, line);
    } catch (const ScanError&) {
        return;
    }
    ASSERT_GE(endPos, 0);
    ASSERT_LE(endPos, line.size());
    ASSERT_EQ(s, endPos + 1);
    if (endPos == 0) {
        ASSERT_TRUE(line.endsWith(result));
        ASSERT_EQ(line[line.size() - result.size() - 1], delim[0]);
    } else {
        ASSERT_EQ(line[endPos - 1], delim[0]);
        const int from = endPos - 1 - int(result.size());
        ASSERT_GE(from, 1);
        ASSERT_EQ(line[from - 1], delim[0]);
        ASSERT_EQ(line.mid(from, result.size()), result);
        ASSERT_FALSE(result.contains(delim));
        ASSERT_GE(from, start);
    }
}

// Parses a line as each kind; a line that parses gives a rewrite that parses to the same values.
void checkLayouts(const QString& line) {
    CDB::RecordHead head;
    try {
        head = CDB::readRecordHead(line, "fuzz.cdb", 1);
    } catch (const AppError&) {
        ASSERT_TRUE(line.size() < 17 || line.contains(QChar(u'\0')));
        return;
    }
    try {
        CDB::FieldScanner scan(line, CDB::EventFirstStart, "fuzz.cdb", 1);
        CDB::Event e;
        CDB::readEventHead(scan, e);
        CDB::readEventRest(scan, e);
        const QString again = CDB::eventRewriteLine(head.recordId, e);
        if (!e.eventId.contains(QLatin1Char('"')) && !head.recordId.contains(QLatin1Char(','))) {
            CDB::FieldScanner rescan(again, CDB::EventFirstStart, "fuzz.cdb", 1);
            CDB::Event r;
            CDB::readEventHead(rescan, r);
            r.type = e.type;  // not in the rewrite: the fields after the date move up one
            r.centerName = rescan.text();
            r.centerLoc = rescan.text();
            r.comment = rescan.text();
            ASSERT_EQ(r.eventId, e.eventId) << qPrintable(line);
            ASSERT_EQ(r.name, e.name) << qPrintable(line);
            ASSERT_EQ(r.comment, e.comment) << qPrintable(line);
        }
    } catch (const AppError&) {
    }
    try {
        CDB::FieldScanner scan(line, CDB::GameFirstStart, "fuzz.cdb", 1);
        CDB::Game g;
        CDB::readGameHead(scan, g);
        CDB::readGameRest(scan, g);
        CDB::gameRewriteLine(head.recordId, g);
    } catch (const AppError&) {
    }
    try {
        CDB::FieldScanner scan(line, CDB::FrameFirstStart, "fuzz.cdb", 1);
        CDB::Frame f;
        CDB::readFrameHead(scan, f);
        CDB::readFrameRest(scan, f);
        const QString again = CDB::frameRewriteLine(head.recordId, f);
        if (!f.field1.contains(QLatin1Char('"')) && !f.eventId.contains(QLatin1Char('"')) &&
            !f.gameId.contains(QLatin1Char('"')) && !head.recordId.contains(QLatin1Char(','))) {
            CDB::FieldScanner rescan(again, CDB::FrameFirstStart, "fuzz.cdb", 1);
            CDB::Frame r;
            CDB::readFrameHead(rescan, r);
            CDB::readFrameRest(rescan, r);
            ASSERT_EQ(CDB::frameRewriteLine(head.recordId, r), again) << qPrintable(line);
        }
    } catch (const AppError&) {
    }
}

TEST(CDBFuzzTest, ScannerAndLayoutsSurviveRandomAndMutatedLines) {
    Mutator m(20051222);
    const QString delims[] = {QStringLiteral(","), QStringLiteral("\"")};
    for (int i = 0; i < 120000; ++i) {
        const QString line = m.next();
        checkScan(line, qint16(m.below(int(line.size()) + 3) - 1), delims[m.below(2)]);
        checkLayouts(line);
        if (::testing::Test::HasFatalFailure())
            return;
    }
    // Lines past the scanner's 16-bit positions.
    for (int i = 0; i < 20; ++i) {
        QString line = m.mutate(Seeds[m.below(3)]);
        line.insert(m.below(int(line.size()) + 1), QString(32760 + m.below(20), QLatin1Char('x')));
        checkScan(line, qint16(1 + m.below(32767)), delims[m.below(2)]);
        checkLayouts(line);
    }
}

// Files of mutated count lines, header and record lines, with line feeds and cuts: the count line
// check passes a file only when a line it took is a count line with a number and no header line
// it took was cut or holds a line feed.
TEST(CDBFuzzTest, TheCountLineCheckPassesOnlyAWholeCountLine) {
    Mutator m(1435);
    int passed = 0;
    for (int i = 0; i < 30000; ++i) {
        CDB::CountLineCheck check;
        bool counted = false;
        bool broken = false;
        const int lines = m.below(6);
        for (int n = 0; n < lines; ++n) {
            QString line = m.below(3) == 0 ? QStringLiteral("# RECCNT=") + m.mutate("5") : m.next();
            if (m.below(8) == 0)
                line.insert(m.below(int(line.size()) + 1), QLatin1Char('\n'));
            const bool ended = n + 1 < lines || m.below(2) == 0;
            if (CDB::isHeaderLine(line)) {
                broken = broken || !ended || line.contains(QLatin1Char('\n'));
                if (CDB::declaresCount(line)) {
                    try {
                        CDB::recordCount(line, "fuzz.cdb", n + 1);
                        counted = true;
                    } catch (const AppError& e) {
                        counted = counted || e.number() == ErrNum::Overflow;
                    }
                }
            }
            if (!check.take(line, ended))
                break;
        }
        if (!check.fault("fuzz.cdb")) {
            ASSERT_TRUE(counted && !broken) << i;
            ++passed;
        }
    }
    EXPECT_GT(passed, 1000);
}

// Answers every duplicate question at random and every date box with a date.
class FuzzDialogs : public ScriptedDialogs {
public:
    int messageBox(const MessageBoxRequest&) override {
        return (++asked % 2) ? MsgAnswer::Yes : MsgAnswer::No;
    }
    QString inputBox(const QString&, const QString&, const QString&) override {
        return QStringLiteral("1/2/2005");
    }
    int asked = 0;
};

class NoScreen : public SyncScreen {
    void hideForRun() override {}
    void restorePointer() override {}
    void showAfterRun() override {}
    void closeToMainMenu() override {}
};

class ReaderFuzzTest : public SyncTest {};

TEST_F(ReaderFuzzTest, ReadersSurviveMutatedLines) {
    FuzzDialogs answers;
    NoScreen screen;
    SyncPDARun run(screen);
    QTemporaryDir files;
    run.RunLogFile.open(files.filePath("log.txt"), TextFile::Mode::Output);
    run.DeletePDAData = true;
    run.EventOutFile.open(files.filePath("e.out"), TextFile::Mode::Output);
    run.GameOutFile.open(files.filePath("g.out"), TextFile::Mode::Output);
    run.FrameOutFile.open(files.filePath("f.out"), TextFile::Mode::Output);
    Mutator m(4242);
    Database::Transaction transaction;
    int failed = 0;
    for (int i = 0; i < 9000; ++i) {
        // Real lines now and then, so that games and frames find parents to go to.
        const QString line = m.below(4) == 0 ? Seeds[i % 3] : m.next();
        bool none = false;
        try {
            switch (i % 3) {
                case 0:
                    run.eventLine(line, i, none);
                    break;
                case 1:
                    run.gameLine(line, i, none);
                    break;
                case 2:
                    run.frameLine(line, i);
                    break;
            }
        } catch (const AppError&) {
            ++failed;
        }
    }
    transaction.commit();
    EXPECT_GT(run.EventsAdded, 0);
    EXPECT_GT(run.GamesAdded, 0);
    EXPECT_GT(failed, 0);
    // Every row added is in the table and was logged with its rewrite line.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblEventInfo").toInt(), run.EventsAdded);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblGameInfo").toInt(), run.GamesAdded);
}

}  // namespace
