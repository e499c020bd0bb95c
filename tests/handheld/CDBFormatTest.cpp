/*
 * Tests the reader of the handheld's .cdb text files: the field scanner ParseDBLine, the
 * conversion of numbers, the header and count-line check, the three record layouts and their
 * rewrite lines. Three example lines, one each of an event, a game and a frame record, serve as
 * fixtures. The helpers event, game and frame read a line through one FieldScanner, the head first
 * and then the rest, in the same way as the readers. Failures are checked by error number and by
 * the exact description: 5 for a bad or cut record or header, 6 for an overflow, and 62 for input
 * past the end of the file.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "handheld/CDBFormat.h"

namespace {

// An event record: a ten-character record id, the attribute, then ten fields. The texts are
// quoted, the numbers are bare, and the comment is empty.
const QString EventLine = QStringLiteral(
    "0000000017,0x0000,7,\"Tuesday League\",\"10/04/2005\",\"League\",\"Main Street Lanes\","
    "\"Centerville\",\"\",3,185.33,556");
// A game record with twelve fields after the attribute; the fifth of them (the 0 after the score)
// is the one the rewrite line leaves out.
const QString GameLine =
    QStringLiteral("0000000045,0x0000,12,7,1,189,0,15,16,15,\"15-16\",\"P\",\"Dry\",\"\"");
// A frame record with fourteen fields after the attribute; the second ball and the empty fill ball
// check that an empty quoted text reads as "".
const QString FrameLine = QStringLiteral(
    "0000000103,0x0000,55,7,12,1,1,15,\"Blue Reactive\",\"20\",\"10\",\"2-4-10\",\"/\",\"\","
    "\"7/\",\"\"");

// The file name and line number given to the scanner appear only in error descriptions. The head
// must be read before the rest because both reads move the same scanner position.
CDB::Event event(const QString& line) {
    CDB::FieldScanner scan(line, CDB::EventFirstStart, "tblEvent.cdb", 1);
    CDB::Event e;
    CDB::readEventHead(scan, e);
    CDB::readEventRest(scan, e);
    return e;
}

CDB::Game game(const QString& line) {
    CDB::FieldScanner scan(line, CDB::GameFirstStart, "tblGame.cdb", 1);
    CDB::Game g;
    CDB::readGameHead(scan, g);
    CDB::readGameRest(scan, g);
    return g;
}

CDB::Frame frame(const QString& line) {
    CDB::FieldScanner scan(line, CDB::FrameFirstStart, "tblFrame.cdb", 1);
    CDB::Frame f;
    CDB::readFrameHead(scan, f);
    CDB::readFrameRest(scan, f);
    return f;
}

// Positions are 1-based. endPos is the position of the closing delimiter, or 0 when the field runs
// to the end of the line, and nextStart is always endPos + 1.
struct ScanCase {
    qint16 start;
    const char* delim;
    QString result;
    qint16 endPos;
    qint16 nextStart;
};

TEST(ParseDBLineTest, FindsTheTextBetweenTwoDelimitersFromStart) {
    // Tracing the first case: from 13, the first comma is at 18, the field "7" is at 19, and the
    // closing comma is at 20, so the next call starts at 21. The last case finds the first quote
    // at 21 however early the search starts.
    const ScanCase cases[] = {
        {13, ",", "7", 20, 21},                // the first field: the comma at character 18
        {17, ",", "7", 20, 21},                // games and frames start at 17: the same comma
        {21, "\"", "Tuesday League", 36, 37},  // a text field from where the last call left
        {37, "\"", "10/04/2005", 49, 50},      // the search skips the comma before the quote
        {100, ",", "556", 0, 1},               // the last field runs to the end of the line
        {1, "\"", "Tuesday League", 36, 37}};
    // start is in-out: each call leaves it at nextStart, ready for the next field.
    for (const ScanCase& c : cases) {
        qint16 start = c.start;
        qint16 endPos = -1;
        QString result;
        ParseDBLine(start, endPos, result, QString::fromLatin1(c.delim), EventLine);
        EXPECT_EQ(result, c.result) << c.start;
        EXPECT_EQ(endPos, c.endPos) << c.start;
        EXPECT_EQ(start, c.nextStart) << c.start;
    }
}

// Every start here fails. 0 and -5 are no position. 19 is the last character, with no comma after
// it. 20 and 32767 are past the line.
TEST(ParseDBLineTest, FailsWithoutAPositionOrADelimiterAndNeverReadsPastTheLine) {
    const QString line = QStringLiteral("0000000017,0x0000,7");
    for (qint16 start : {qint16(0), qint16(-5), qint16(19), qint16(20), qint16(32767)}) {
        qint16 s = start;
        qint16 endPos = 0;
        QString result = QStringLiteral("unchanged");
        EXPECT_THROW(ParseDBLine(s, endPos, result, QStringLiteral(","), line), ScanError) << start;
    }
    // The line holds no quote, and an empty delimiter can match nothing, so both calls throw
    // ScanError.
    qint16 s = 1;
    qint16 endPos = 0;
    QString result;
    EXPECT_THROW(ParseDBLine(s, endPos, result, QStringLiteral("\""), line), ScanError);
    EXPECT_THROW(ParseDBLine(s, endPos, result, QString(), line), ScanError);
}

// The first comma sits at character 40001, beyond what a qint16 position can hold, so the scan
// fails as an overflow (6) rather than by wrapping.
TEST(ParseDBLineTest, PositionsPast32767AreAnOverflow) {
    const QString line = QString(40000, QLatin1Char('a')) + QStringLiteral(",x,y");
    qint16 start = 1;
    qint16 endPos = 0;
    QString result;
    try {
        ParseDBLine(start, endPos, result, QStringLiteral(","), line);
        FAIL() << "no error";
    } catch (const ScanError& e) {
        EXPECT_EQ(e.number(), 6);
    }
}

struct NumberCase {
    const char* raw;
    qint16 value;
};

// Half-way values go to the even neighbour: 2.5 gives 2, 3.5 gives 4, 0.5 gives 0 and -2.5 gives
// -2. Text after a leading number is ignored ("12abc" gives 12), no number reads 0, and an
// exponent counts ("1e2" gives 100).
TEST(CDBNumberTest, IntegerFieldsTakeTheLeadingNumberRoundedHalfToEven) {
    const NumberCase cases[] = {
        {"3.5", 4},   {"2.5", 2},       {"12abc", 12},      {"abc", 0},   {"", 0},    {"  7", 7},
        {"-2.5", -2}, {"32767", 32767}, {"-32768", -32768}, {"1e2", 100}, {"0.5", 0}, {"1.5", 2}};
    for (const NumberCase& c : cases)
        EXPECT_EQ(CDB::integer(QString::fromLatin1(c.raw)), c.value) << c.raw;
    // 32767.5 rounds to the even 32768, so it overflows like 40000 and -32769, with error number
    // 6.
    for (const char* tooBig : {"40000", "32767.5", "-32769", "1e9"}) {
        try {
            CDB::integer(QString::fromLatin1(tooBig));
            ADD_FAILURE() << tooBig;
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), 6) << tooBig;
        }
    }
    EXPECT_DOUBLE_EQ(CDB::number(QStringLiteral("185.33")), 185.33);
    EXPECT_EQ(CDB::numberText(185.33), "185.33");
    EXPECT_EQ(CDB::numberText(185.0), "185");
    // numberText drops a zero fraction and shows at most fifteen significant digits.
    EXPECT_EQ(CDB::numberText(1.0 / 3.0), "0.333333333333333");
}

// A header line has '#' as its very first character. The count needs "RECCNT" in upper case
// anywhere in the line, but the number is read from the tenth character on. So "#RECCNT=12", which
// lacks the space, yields 2, and an empty rest yields 0.
TEST(CDBHeaderTest, TheCountIsReadFromTheTenthCharacterOfAnUpperCaseRecCntLine) {
    EXPECT_TRUE(CDB::isHeaderLine(QStringLiteral("# anything")));
    EXPECT_FALSE(CDB::isHeaderLine(QStringLiteral(" # not a header")));
    EXPECT_TRUE(CDB::declaresCount(QStringLiteral("# RECCNT=5")));
    EXPECT_TRUE(CDB::declaresCount(QStringLiteral("# file of RECCNT")));
    EXPECT_FALSE(CDB::declaresCount(QStringLiteral("# reccnt=5")));
    EXPECT_EQ(CDB::recordCount(QStringLiteral("# RECCNT=5")), 5);
    EXPECT_EQ(CDB::recordCount(QStringLiteral("#RECCNT=12")), 2);
    EXPECT_EQ(CDB::recordCount(QStringLiteral("#RECCNT=")), 0);
    // The count is not limited to qint16: 2147483647 fits, and one more throws.
    EXPECT_EQ(CDB::recordCount(QStringLiteral("# RECCNT=2147483647")), 2147483647);
    EXPECT_THROW(CDB::recordCount(QStringLiteral("# RECCNT=2147483648")), AppError);
}

// The lines of a file as the reader gives them: the last one without its line end when the text
// ends without one.
CDB::CountLineCheck checked(const QString& text) {
    // An empty text gives no lines at all, which is distinct from "\r\n": that gives one empty
    // line that ended.
    CDB::CountLineCheck check;
    if (text.isEmpty())
        return check;
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    // A text that ends with CR LF splits into a final empty piece, which is no line. "#
    // RECCNT=0\r\n" thus gives one line, marked as ended.
    const qsizetype count = lines.last().isEmpty() ? lines.size() - 1 : lines.size();
    for (qsizetype i = 0; i < count; ++i)
        if (!check.take(lines[i], i + 1 < lines.size()))
            break;
    return check;
}

TEST(CDBHeaderTest, AFileWithoutAWholeCountLineIsRefusedNamingWhatItLacks) {
    const QString record = QStringLiteral("0000000017,0x0000,7\r\n");
    const struct {
        QString text;
        // 62 when the file ends before a whole header; 5 when the header is whole but wrong.
        int number;  // 0: the count is known
        const char* description;
    } cases[] = {
        {"", 62,
         "Input past end of file: tblGame.cdb is empty: it holds no count line (# RECCNT= and "
         "the number of its records)"},
        {"# L", 62,
         "Input past end of file: tblGame.cdb ends inside its header line 1: the file "
         "was cut short"},
        {"# Lanekeep\r\n# RECCNT=", 62,
         "Input past end of file: tblGame.cdb ends inside its header line 2: the file was cut "
         "short"},
        {"# RECCNT=0\r\n# Lanek", 62,
         "Input past end of file: tblGame.cdb ends inside its header line 2: the file was cut "
         "short"},
        {"# RECCNT=\r\n" + record, 5,
         "Line 1 of tblGame.cdb: the count line holds no number of records"},
        {"# RECCNT= many\r\n" + record, 5,
         "Line 1 of tblGame.cdb: the count line holds no number of records"},
        {"# Lanekeep\r\n" + record, 5,
         "tblGame.cdb has no count line (# RECCNT= and the number of its records)"},
        // A byte order mark, read in the handheld's code page, before a count line or any other.
        {QStringLiteral("\u00EF\u00BB\u00BF# RECCNT=1\r\n") + record, 5,
         "tblGame.cdb begins with a byte order mark (the bytes EF BB BF), which the handheld never "
         "writes: its first line is no header line"},
        {QStringLiteral("\u00EF\u00BB\u00BF# Lanekeep\r\n# RECCNT=1\r\n") + record, 5,
         "tblGame.cdb begins with a byte order mark (the bytes EF BB BF), which the handheld never "
         "writes: its first line is no header line"},
        {"# RECCNT=-600\r\n" + record, 5,
         "Line 1 of tblGame.cdb: the count line declares a number of records below 0 (-600)"},
        {"# Lanekeep\r\n# RECCNT= - 2\r\n" + record, 5,
         "Line 2 of tblGame.cdb: the count line declares a number of records below 0 (-2)"},
        {"# reccnt=1\r\n" + record, 5,
         "tblGame.cdb has no count line (# RECCNT= and the number of its records)"},
        {"\r\n", 5, "tblGame.cdb has no count line (# RECCNT= and the number of its records)"},
        // Lines ended by a line feed alone are one line, whether or not a number follows.
        {"# Lanekeep\n# RECCNT=1\n0000000017,0x0000,7\n", 5,
         "tblGame.cdb ends its lines with a line feed alone (LF), not with a carriage return "
         "and line feed (CR LF): its header lines run together into one line"},
        {"# RECCNT=1\n0000000017,0x0000,7\n", 5,
         "tblGame.cdb ends its lines with a line feed alone (LF), not with a carriage return "
         "and line feed (CR LF): its header lines run together into one line"},
        // Whole: a count of 0 alone, a count that a text or blanks follow, a count line after
        // the records, where the reader meets it all the same.
        {"# RECCNT=0\r\n", 0, ""},
        {"# Lanekeep\r\n# RECCNT= 1 of 1\r\n" + record, 0, ""},
        {"#RECCNT=12\r\n" + record, 0, ""},
        {"# Lanekeep\r\n" + record + "# RECCNT=0\r\n" + record, 0, ""},
        {"# RECCNT=1\r\n" + record.chopped(5), 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(c.text));
        // The file name is used only to build the description.
        const std::optional<AppError> fault = checked(c.text).fault("tblGame.cdb");
        if (c.number == 0) {
            EXPECT_FALSE(fault.has_value()) << qPrintable(fault->description());
            continue;
        }
        ASSERT_TRUE(fault.has_value());
        EXPECT_EQ(fault->number(), c.number);
        EXPECT_EQ(fault->description(), c.description);
    }
    // The readers refuse such a count line wherever they meet it.
    try {
        // The overload that takes a file name and line number puts them in the message. A lone "-"
        // is no number.
        CDB::recordCount(QStringLiteral("# RECCNT= -"), "tblGame.cdb", 7);
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.description(),
                  "Line 7 of tblGame.cdb: the count line holds no number of records");
    }
    // " -.5" reads as -0.5 and rounds half to even to 0, so it is not below 0. "+5" reads as 5.
    EXPECT_EQ(CDB::recordCount(QStringLiteral("# RECCNT= -.5"), "tblGame.cdb", 7), 0);
    EXPECT_EQ(CDB::recordCount(QStringLiteral("# RECCNT=+5"), "tblGame.cdb", 7), 5);
    try {
        CDB::recordCount(QStringLiteral("# RECCNT=-3"), "tblGame.cdb", 7);
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.description(),
                  "Line 7 of tblGame.cdb: the count line declares a number of records below 0 "
                  "(-3)");
    }
}

// Past a whole header the file is left unread; without a count line it is read on to find one.
TEST(CDBHeaderTest, TheCheckStopsAtTheFirstRecordOnceACountLineIsFound) {
    // take returns true while the check still needs lines. Once a count line has been seen, the
    // first record line ends the check.
    CDB::CountLineCheck check;
    EXPECT_TRUE(check.take(QStringLiteral("# Lanekeep"), true));
    EXPECT_TRUE(check.take(QStringLiteral("# RECCNT=1"), true));
    EXPECT_FALSE(check.take(QStringLiteral("0000000017,0x0000,7"), true));
    // With no count line yet, records and empty lines are passed over. A count line met after them
    // ends the check with no fault.
    CDB::CountLineCheck without;
    EXPECT_TRUE(without.take(QStringLiteral("0000000017,0x0000,7"), true));
    EXPECT_TRUE(without.take(QString(), true));
    EXPECT_FALSE(without.take(QStringLiteral("# RECCNT=0"), true));
    EXPECT_FALSE(without.fault("x").has_value());
}

TEST(CDBRecordTest, TheExampleLinesReadAsTheirRows) {
    // The head is the ten-character id and the attribute after the first comma.
    const CDB::RecordHead head = CDB::readRecordHead(EventLine, "here", 1);
    EXPECT_EQ(head.recordId, "0000000017");
    EXPECT_EQ(head.attribute, "0x0000");
    EXPECT_FALSE(head.deleted());
    // Only the attribute "0x0002" with a lower-case x marks a record deleted; "0X0002" does not.
    EXPECT_TRUE(CDB::readRecordHead(QStringLiteral("ABCDEFGHIJ,0x0002"), "here", 1).deleted());
    EXPECT_FALSE(CDB::readRecordHead(QStringLiteral("ABCDEFGHIJ,0X0002"), "here", 1).deleted());

    // The ids stay as text, the quotes are stripped from text fields, and the numbers are
    // converted.
    const CDB::Event e = event(EventLine);
    EXPECT_EQ(e.eventId, "7");
    EXPECT_EQ(e.name, "Tuesday League");
    EXPECT_EQ(e.dateText, "10/04/2005");
    EXPECT_EQ(e.type, "League");
    EXPECT_EQ(e.centerName, "Main Street Lanes");
    EXPECT_EQ(e.centerLoc, "Centerville");
    EXPECT_EQ(e.comment, "");
    EXPECT_EQ(e.numGames, 3);
    EXPECT_DOUBLE_EQ(e.average, 185.33);
    EXPECT_EQ(e.total, 556);

    const CDB::Game g = game(GameLine);
    EXPECT_EQ(g.gameId, "12");
    EXPECT_EQ(g.eventId, "7");
    EXPECT_EQ(g.gameNum, 1);
    EXPECT_EQ(g.score, 189);
    EXPECT_EQ(g.leftLane, 15);
    EXPECT_EQ(g.rightLane, 16);
    EXPECT_EQ(g.startLane, 15);
    EXPECT_EQ(g.lanePair, "15-16");
    EXPECT_EQ(g.scoreType, "P");
    EXPECT_EQ(g.laneCond, "Dry");
    EXPECT_EQ(g.comment, "");

    const CDB::Frame f = frame(FrameLine);
    EXPECT_EQ(f.field1, "55");
    EXPECT_EQ(f.eventId, "7");
    EXPECT_EQ(f.gameId, "12");
    EXPECT_EQ(f.frameNum, 1);
    EXPECT_EQ(f.gameNum, 1);
    EXPECT_EQ(f.lane, 15);
    EXPECT_EQ(f.ballUsed, "Blue Reactive");
    EXPECT_EQ(f.footPos, "20");
    EXPECT_EQ(f.target, "10");
    EXPECT_EQ(f.firstBall, "2-4-10");
    EXPECT_EQ(f.secondBall, "/");
    EXPECT_EQ(f.fillBall, "");
    EXPECT_EQ(f.lineScore, "7/");
    EXPECT_EQ(f.comment, "");
}

TEST(CDBRecordTest, RewriteLinesMarkTheRecordDeletedAndLeaveOutTheEventTypeAndGameField5) {
    // A rewrite line keeps the given record id, sets the attribute to 0x0002, and writes the
    // remaining fields back in their order, less the event type.
    EXPECT_EQ(CDB::eventRewriteLine("0000000017", event(EventLine)),
              "0000000017,0x0002,7,\"Tuesday League\",\"10/04/2005\",\"Main Street Lanes\","
              "\"Centerville\",\"\",3,185.33,556");
    // The game's fifth field, the 0 after the score 189, is not written.
    EXPECT_EQ(CDB::gameRewriteLine("0000000045", game(GameLine)),
              "0000000045,0x0002,12,7,1,189,15,16,15,\"15-16\",\"P\",\"Dry\",\"\"");
    EXPECT_EQ(CDB::frameRewriteLine("0000000103", frame(FrameLine)),
              "0000000103,0x0002,55,7,12,1,1,15,\"Blue Reactive\",\"20\",\"10\",\"2-4-10\",\"/"
              "\",\"\",\"7/\",\"\"");
    // Ids stay as read; the other numbers are written as converted.
    const CDB::Event odd = event(QStringLiteral(
        "0000000019,0x0000, 09 ,\"Practice\",\"10/06/2005\",\"x\",\"C\",\"L\",\"\",2.5,185.0,3.5"));
    // The id " 09 " keeps its blanks, while 2.5 becomes 2, 185.0 becomes 185 and 3.5 becomes 4,
    // following the rounding above.
    EXPECT_EQ(CDB::eventRewriteLine("0000000019", odd),
              "0000000019,0x0002, 09 ,\"Practice\",\"10/06/2005\",\"C\",\"L\",\"\",2,185,4");
}

TEST(CDBRecordTest, EmptyNumbersReadZeroAndCommasInsideTextKeepTheFieldsInPlace) {
    // Text fields are found by searching for quotes, so the commas inside "Sat, late" or "Bowl,
    // Inc." do not split them.
    const CDB::Event e = event(QStringLiteral(
        "0000000019,0x0000,9,\"Sat, late\",\"10/06/2005\",\"Practice\",\"Bowl, Inc.\","
        "\"Springfield\",\"Bad lanes, very dry\",,185.33,556"));
    EXPECT_EQ(e.name, "Sat, late");
    EXPECT_EQ(e.centerName, "Bowl, Inc.");
    EXPECT_EQ(e.comment, "Bad lanes, very dry");
    // The empty field between two commas reads as 0 games.
    EXPECT_EQ(e.numGames, 0);
    EXPECT_DOUBLE_EQ(e.average, 185.33);
    EXPECT_EQ(e.total, 556);

    // Anything between a closing quote and the next comma is passed over.
    const CDB::Game g = game(QStringLiteral(
        "0000000046,0x0000,13,7,2,201,0,15,16,16,\"15-16\" ,\"P\"x,\"oily, then dry\",\"\""));
    EXPECT_EQ(g.lanePair, "15-16");
    EXPECT_EQ(g.scoreType, "P");
    EXPECT_EQ(g.laneCond, "oily, then dry");
}

TEST(CDBRecordTest, ALineThatEndsBeforeAFieldItNeedsNamesTheFileLineAndField) {
    // Every cut of the example lines either still holds all fields (the last one cut short)
    // or fails naming where it ended.
    const std::pair<QString, int> lines[] = {{EventLine, 10}, {GameLine, 12}, {FrameLine, 14}};
    for (const auto& [line, fields] : lines) {
        // Cuts start at 17 characters, the length of "0000000017,0x0000", the id, comma and
        // attribute.
        for (int length = 17; length < line.size(); ++length) {
            const QString cut = line.left(length);
            // A cut that parses is accepted as well. It may end inside its last field, which is
            // then read short.
            try {
                if (fields == 10)
                    event(cut);
                else if (fields == 12)
                    game(cut);
                else
                    frame(cut);
            } catch (const ScanError& e) {
                EXPECT_EQ(e.number(), 5) << qPrintable(cut);
                EXPECT_TRUE(
                    e.description().contains(QStringLiteral(": the record ends before "
                                                            "field ")))
                    << qPrintable(e.description());
                EXPECT_TRUE(e.description().startsWith(QStringLiteral("Line 1 of tbl")));
            }
        }
    }
    try {
        // Dropping the last comma and the total leaves nine fields, so the description names field
        // 10.
        event(EventLine.left(EventLine.lastIndexOf(QLatin1Char(','))));
        FAIL() << "no error";
    } catch (const ScanError& e) {
        EXPECT_EQ(e.description(), "Line 1 of tblEvent.cdb: the record ends before field 10");
    }
    try {
        CDB::readRecordHead(QStringLiteral("0000000017,0x00"), "x", 4);
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.description(),
                  "Line 4 of x: the line is too short to hold a record id and attribute");
    }
}

}  // namespace
