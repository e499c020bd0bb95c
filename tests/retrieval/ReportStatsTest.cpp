// The statistics passes on small cases: every kind of frame, the rounding of percentages and
// per-game values, the score ranges and the series records.
#include <tuple>
#include <vector>

#include "ReportTestSupport.h"

namespace {

using ReportFixture::Frame;

// Builds a frame row from Latin-1 texts for the ball results and the marks.
Frame ballsAndMarks(int frameNum, const char* first, const char* second, const char* fill,
                    const char* marks) {
    Frame f;
    f.frameNum = frameNum;
    f.first = QString::fromLatin1(first);
    f.second = QString::fromLatin1(second);
    f.fill = QString::fromLatin1(fill);
    f.marks = QString::fromLatin1(marks);
    return f;
}

// Frames 1 to 9 of a game: the given marks, each counted from its ball results.
std::vector<Frame> framesOf(const std::vector<const char*>& marks) {
    std::vector<Frame> frames;
    int n = 0;
    for (const char* m : marks) {
        ++n;
        const QString text = QString::fromLatin1(m);
        if (text == "X")
            frames.push_back(ballsAndMarks(n, "X", "", "", m));
        else if (text.endsWith('/'))
            frames.push_back(ballsAndMarks(n, "1", "/", "", m));
        else
            frames.push_back(ballsAndMarks(n, "1", "1", "", m));
    }
    return frames;
}

class ReportStatsTest : public ReportTest {
protected:
    // A new event with one game of the given score type made of these frames.
    qint32 addGameOf(const QString& scoreType, const std::vector<Frame>& frames, int gameNum = 1,
                     qint32 event = 0) {
        if (event == 0)
            event =
                ReportFixture::addEvent("Tuesday Night", QDate(2006, 3, 14), "LEAGUE", 3, 0, 0.0);
        ReportFixture::addGame(event, gameNum, 150, scoreType);
        for (const Frame& f : frames)
            ReportFixture::addFrame(event, gameNum, f);
        return event;
    }
    // Runs the two frame passes over every event, as the statistical report does.
    ReportAccumulators passes() {
        ReportAccumulators acc;
        EXPECT_TRUE(Form_SQL("Statistics", "All Events", 0, QDate(), QDate(), QString()));
        acc.PinfallGames =
            Conv::toLong(scalar("SELECT COUNT(*) FROM tblGameInfo "
                                "WHERE fldScoreType = 'P' COLLATE BINARY"));
        acc.LineScoreGames =
            Conv::toLong(scalar("SELECT COUNT(*) FROM tblGameInfo "
                                "WHERE fldScoreType = 'L' COLLATE BINARY"));
        EXPECT_TRUE(Get_StSp_Stats(acc));
        EXPECT_TRUE(Build_Sp_Sum(acc));
        return acc;
    }
    // Runs only the pass that builds score ranges, high and low games, and series.
    ReportAccumulators sums() {
        ReportAccumulators acc;
        EXPECT_TRUE(Form_SQL("Statistics", "All Events", 0, QDate(), QDate(), QString()));
        EXPECT_TRUE(Build_Sum_Matrix(acc));
        return acc;
    }
};

struct FrameCase {
    const char* name;
    const char* scoreType;
    int frameNum;
    const char* first;
    const char* second;
    const char* fill;
    const char* marks;
    // Strike chances, strikes, spare chances, spares, open frames.
    std::array<int, 5> strikeCounts;
    int firstBalls;
    int firstBallPins;
    int singlePinAttempts;
    int singlePinConversions;
    const char* leave;  // nullptr when the frame adds no spare-table attempt
    bool converted;
};

// Each row adds one frame to a new game. A pinfall frame adds a spare-table row keyed by its
// first-ball leave, while a line-score frame never does. In SpareOpenFill, the first balls are 7
// and 5, so 12 pins; the fill ball after the spare is a second strike chance.
const FrameCase FrameCases[] = {
    // Frames 1 to 9.
    {"Strike", "P", 1, "X", "", "", "X", {1, 1, 0, 0, 0}, 1, 10, 0, 0, nullptr, false},
    {"SinglePinConverted", "P", 4, "7", "/", "", "9/", {1, 0, 1, 1, 0}, 1, 9, 1, 1, "7", true},
    {"SinglePinMissed", "P", 4, "7", "7", "", "90", {1, 0, 1, 0, 1}, 1, 9, 1, 0, "7", false},
    {"SplitConverted",
     "P",
     3,
     "2-4-10",
     "/",
     "",
     "7/",
     {1, 0, 1, 1, 0},
     1,
     7,
     0,
     0,
     "2-4-10",
     true},
    {"EightSpareIsNoSinglePin",
     "P",
     2,
     "1-2",
     "/",
     "",
     "8/",
     {1, 0, 1, 1, 0},
     1,
     8,
     0,
     0,
     "1-2",
     true},
    {"LineScoreStrike", "L", 5, "", "", "", "X", {1, 1, 0, 0, 0}, 1, 10, 0, 0, nullptr, false},
    {"LineScoreSpare", "L", 5, "", "", "", "9/", {1, 0, 1, 1, 0}, 1, 9, 1, 1, nullptr, false},
    {"LineScoreOpenFrame", "L", 5, "", "", "", "81", {1, 0, 1, 0, 1}, 1, 8, 0, 0, nullptr, false},
    // Tenth frames kept ball by ball.
    {"ThreeStrikes", "P", 10, "X", "X", "X", "XXX", {3, 3, 0, 0, 0}, 3, 30, 0, 0, nullptr, false},
    {"TwoStrikesOpenFill",
     "P",
     10,
     "X",
     "X",
     "7-10",
     "XX8",
     {3, 2, 0, 0, 0},
     3,
     28,
     0,
     0,
     nullptr,
     false},
    {"StrikeThenSpare",
     "P",
     10,
     "X",
     "3-6-10",
     "/",
     "X7/",
     {2, 1, 1, 1, 0},
     2,
     17,
     0,
     0,
     "3-6-10",
     true},
    {"SpareThenStrike",
     "P",
     10,
     "3-6-10",
     "/",
     "X",
     "7/X",
     {2, 1, 1, 1, 0},
     2,
     17,
     0,
     0,
     "3-6-10",
     true},
    {"SpareOpenFill",
     "P",
     10,
     "3-6-10",
     "/",
     "1-2-4-7-10",
     "7/5",
     {2, 0, 1, 1, 0},
     2,
     12,
     0,
     0,
     "3-6-10",
     true},
    {"OpenTenth", "P", 10, "3-6-10", "10", "", "72", {1, 0, 1, 0, 1}, 1, 7, 0, 0, "3-6-10", false},
    {"StrikeThenOpen",
     "P",
     10,
     "X",
     "3-6-10",
     "10",
     "X72",
     {2, 1, 1, 0, 1},
     2,
     17,
     0,
     0,
     "3-6-10",
     false},
    {"StrikeThenUnfinished",
     "P",
     10,
     "X",
     "1-2-4-5-7-8-10",
     "",
     "X3",
     {0, 0, 0, 0, 0},
     0,
     0,
     0,
     0,
     nullptr,
     false},
    {"TwoStrikesUnfinished",
     "P",
     10,
     "X",
     "X",
     "",
     "XX",
     {3, 2, 0, 0, 0},
     3,
     20,
     0,
     0,
     nullptr,
     false},
    // Tenth frames kept by line score: the marks stand for the balls.
    {"LineScoreThreeStrikes",
     "L",
     10,
     "",
     "",
     "",
     "XXX",
     {3, 3, 0, 0, 0},
     3,
     30,
     0,
     0,
     nullptr,
     false},
    {"LineScoreTwoStrikes",
     "L",
     10,
     "",
     "",
     "",
     "XX8",
     {3, 2, 0, 0, 0},
     3,
     28,
     0,
     0,
     nullptr,
     false},
    {"LineScoreSpareThenStrike",
     "L",
     10,
     "",
     "",
     "",
     "9/X",
     {2, 1, 1, 1, 0},
     2,
     19,
     0,
     0,
     nullptr,
     false},
    {"LineScoreStrikeThenSpare",
     "L",
     10,
     "",
     "",
     "",
     "X9/",
     {2, 1, 1, 1, 0},
     2,
     19,
     0,
     0,
     nullptr,
     false},
    {"LineScoreSpareOpenFill",
     "L",
     10,
     "",
     "",
     "",
     "7/5",
     {2, 0, 1, 1, 0},
     2,
     12,
     0,
     0,
     nullptr,
     false},
    {"LineScoreOpenTenth", "L", 10, "", "", "", "72", {1, 0, 1, 0, 1}, 1, 7, 0, 0, nullptr, false},
    {"LineScoreStrikeThenOpen",
     "L",
     10,
     "",
     "",
     "",
     "X72",
     {2, 1, 1, 0, 1},
     2,
     17,
     0,
     0,
     nullptr,
     false},
    {"LineScoreUnfinished", "L", 10, "", "", "", "X7", {0, 0, 0, 0, 0}, 0, 0, 0, 0, nullptr, false},
};

// Gives each case its name in gtest's failure output.
void PrintTo(const FrameCase& c, std::ostream* os) {
    *os << c.name;
}

class FrameCaseTest : public ReportStatsTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(FrameCaseTest, CountsTheFrameAsItsCaseSays) {
    const FrameCase& c = GetParam();
    addGameOf(c.scoreType, {ballsAndMarks(c.frameNum, c.first, c.second, c.fill, c.marks)});
    const ReportAccumulators acc = passes();
    EXPECT_EQ((std::array<int, 5>{acc.StrikeChances, acc.Strikes, acc.SpareChances, acc.Spares,
                                  acc.OpenFrames}),
              c.strikeCounts);
    EXPECT_EQ(acc.FirstBalls, c.firstBalls);
    EXPECT_EQ(acc.FirstBallPins, c.firstBallPins);
    EXPECT_EQ(acc.SinglePinAttempts, c.singlePinAttempts);
    EXPECT_EQ(acc.SinglePinConversions, c.singlePinConversions);
    if (!c.leave) {
        EXPECT_EQ(acc.SpareMatrixRows, 0);
        return;
    }
    // A counted leave adds exactly one row with one attempt, converted or not as the case says.
    ASSERT_EQ(acc.SpareMatrixRows, 1);
    EXPECT_EQ(acc.SpareMatrix[0].leave, QString::fromLatin1(c.leave));
    EXPECT_EQ(acc.SpareMatrix[0].attempts, 1);
    EXPECT_EQ(acc.SpareMatrix[0].conversions, c.converted ? 1 : 0);
}

// Names each instance after its case, so a failure reads as e.g.
// Frames/FrameCaseTest.CountsTheFrameAsItsCaseSays/Strike.
INSTANTIATE_TEST_SUITE_P(Frames, FrameCaseTest, ::testing::ValuesIn(FrameCases),
                         [](const auto& info) { return std::string(info.param.name); });

// With second and fill results set to NULL, the XX/X7 tenth matches no case. Only frame 1's strike
// and game 2's XXX marks count: 1 + 3 = 4 strikes over 4 first balls of 10 pins each.
TEST_F(ReportStatsTest, AbsentBallResultsMatchNoTenthFrameCaseButThreeStrikeMarks) {
    const qint32 event =
        addGameOf("P", {ballsAndMarks(1, "X", "", "", "X"), ballsAndMarks(10, "X", "", "", "X7")});
    addGameOf("P", {ballsAndMarks(10, "X", "", "", "XXX")}, 2, event);
    sql("UPDATE tblFrameInfo SET fldSecondBallRes = NULL, fldFillBallRes = NULL");
    const ReportAccumulators acc = passes();
    // Frame 1 and the marks XXX count; the tenth frame X7 with absent balls counts nothing.
    EXPECT_EQ(acc.StrikeChances, 4);
    EXPECT_EQ(acc.Strikes, 4);
    EXPECT_EQ(acc.FirstBalls, 4);
    EXPECT_EQ(acc.FirstBallPins, 40);
}

TEST_F(ReportStatsTest, AnAbsentFirstBallEndsTheReportAtTheSparePass) {
    const qint32 event = addGameOf("P", {ballsAndMarks(1, "7", "/", "", "9/")});
    // A score-only game, so the summary line reads 1 pinfall game and 1 score-only game.
    ReportFixture::addGame(event, 2, 120, "N");
    sql("UPDATE tblFrameInfo SET fldFirstBallRes = NULL");
    dialogs_->expectBox("Database Error", MsgAnswer::OK, "Module: LKP Reports, Build_Sp_Sum.");
    EXPECT_FALSE(
        Write_Report("Statistics", "All Events", "", 0, QDate(), QDate(), reportPath(), true));
    // The file keeps the header and the scoring-mode summary; nothing after the failure.
    const QStringList lines = QString::fromLatin1(written()).split("\r\n");
    EXPECT_EQ(lines.size(), 11);
    EXPECT_EQ(lines[9],
              "Pinfall Mode: 1 games,   Line Score: 0 games,   Game Score only: 1 "
              "games.");
    EXPECT_EQ(dialogs_->shown().size(), 1u);
}

TEST_F(ReportStatsTest, ABadRowEndsTheReportAtTheStepThatCountsIt) {
    // The passes read the rows together, before the scoring-mode summary is written: each
    // failure still waits for its own step, so the file keeps the header and the summary.
    struct Case {
        const char* change;
        const char* box;  // its error and module line
    };
    // Each change nulls or enlarges one column of the sample. The box must name the step that
    // reads that column: frame and game numbers in Get_StSp_Stats, score type in Build_Sp_Sum, and
    // scores and series totals in Build_Sum_Matrix.
    const Case cases[] = {
        {"UPDATE tblFrameInfo SET fldFrameNum = NULL WHERE fldFrameNum = 2",
         "Error Number: 94\nError: Invalid use of Null\nModule: LKP Reports, Get_StSp_Stats."},
        {"UPDATE tblGameInfo SET fldGameNum = NULL WHERE fldGameNum = 3",
         "Error Number: 94\nError: Invalid use of Null\nModule: LKP Reports, Get_StSp_Stats."},
        // Counted as score only by the summary; the spare pass reads it as text.
        {"UPDATE tblGameInfo SET fldScoreType = NULL WHERE fldScoreType = 'N'",
         "Error Number: 94\nError: Invalid use of Null\nModule: LKP Reports, Build_Sp_Sum."},
        {"UPDATE tblGameInfo SET fldGameScore = NULL WHERE fldGameScore = 298",
         "Error Number: 94\nError: Invalid use of Null\nModule: LKP Reports, Build_Sum_Matrix."},
        {"UPDATE tblEventInfo SET fldSeriesTot = NULL WHERE fldSeriesTot = 814",
         "Error Number: 94\nError: Invalid use of Null\nModule: LKP Reports, Build_Sum_Matrix."},
        // The largest declared count is found over every event before any series is kept:
        // its overflow, on the last event, comes before the missing total of the first.
        {"UPDATE tblEventInfo SET fldNumGames = 3000000000 WHERE fldEventName = 'Thursday Fun'; "
         "UPDATE tblEventInfo SET fldSeriesTot = NULL WHERE fldEventName = 'Seniors'' Cup'",
         "Error Number: 6\nError: Overflow\nModule: LKP Reports, Build_Sum_Matrix."},
    };
    // The three tables are emptied and refilled for every case, so one case's change does not
    // reach the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        sql("DELETE FROM tblFrameInfo");
        sql("DELETE FROM tblGameInfo");
        sql("DELETE FROM tblEventInfo");
        ReportFixture::fillSample();
        // A case may carry several statements, separated by "; ".
        for (const QString& change : QString::fromLatin1(c.change).split("; "))
            sql(change);
        dialogs_->expectBox("Database Error", MsgAnswer::OK, c.box);
        EXPECT_FALSE(statistics("All Events"));
        const QStringList lines = QString::fromLatin1(written()).split("\r\n");
        ASSERT_EQ(lines.size(), 11);
        EXPECT_EQ(lines[8], "Scoring Mode Summary: ");
        EXPECT_TRUE(lines[10].isEmpty());
    }
    // One box is shown per case, and no more.
    EXPECT_EQ(dialogs_->shown().size(), std::size(cases));
}

TEST_F(ReportStatsTest, PerGameValuesRoundHalvesToEven) {
    // 7 strikes over 2 games is 3.5 a game, 5 spares 2.5, 3 open frames 1.5.
    const qint32 event = addGameOf("P", framesOf({"X", "X", "X", "X", "9/", "9/", "9/", "81"}));
    addGameOf("P", framesOf({"X", "X", "X", "9/", "9/", "81", "81"}), 2, event);
    const ReportAccumulators acc = passes();
    EXPECT_EQ(acc.Strikes, 7);
    EXPECT_EQ(acc.StrikesPerGame, 4);
    EXPECT_EQ(acc.Spares, 5);
    EXPECT_EQ(acc.SparesPerGame, 2);
    EXPECT_EQ(acc.OpenFrames, 3);
    EXPECT_EQ(acc.OpensPerGame, 2);
    // Five single-pin attempts over two games.
    EXPECT_EQ(acc.SinglePinAttempts, 5);
    EXPECT_EQ(acc.SinglePinPerGame, 2);
}

TEST_F(ReportStatsTest, PercentagesRoundToOneDecimalHalvesAwayFromZero) {
    struct Case {
        std::vector<std::vector<const char*>> games;
        double strikePct;
    };
    // 2 of 3 chances, 1 of 8, 1 of 16.
    const std::vector<Case> cases = {
        {{{"X", "X", "81"}}, 66.7},
        {{{"X", "81", "81", "81", "81", "81", "81", "81"}}, 12.5},
        {{{"X", "81", "81", "81", "81", "81", "81", "81"},
          {"81", "81", "81", "81", "81", "81", "81", "81"}},
         6.3},
    };
    for (const Case& c : cases) {
        // Only frames and games are cleared, so each case's new event sits beside earlier events
        // that hold no games.
        sql("DELETE FROM tblFrameInfo");
        sql("DELETE FROM tblGameInfo");
        qint32 event = 0;
        int gameNum = 0;
        for (const auto& marks : c.games)
            event = addGameOf("P", framesOf(marks), ++gameNum, event);
        EXPECT_DOUBLE_EQ(passes().StrikePct, c.strikePct) << c.games.size() << " games";
    }
    // Two of three single pins converted.
    sql("DELETE FROM tblFrameInfo");
    sql("DELETE FROM tblGameInfo");
    // A line-score game of 9/, 9/, 90: 2 of 3 spare chances converted, 1 open frame, and the same
    // 2 of 3 single pins.
    addGameOf("L", framesOf({"9/", "9/", "90"}));
    const ReportAccumulators acc = passes();
    EXPECT_DOUBLE_EQ(acc.SinglePinPct, 66.7);
    EXPECT_DOUBLE_EQ(acc.SparePct, 66.7);
    EXPECT_DOUBLE_EQ(acc.OpenPct, 33.3);
}

TEST_F(ReportStatsTest, FirstBallAverageRoundsHalvesToEven) {
    // 7 + 8 = 15 pins over 2 balls is 7.5; 8 + 9 = 17 over 2 is 8.5: both give 8.
    for (const auto& marks : {std::vector<const char*>{"70", "80"}, {"80", "9/"}}) {
        // Both games give 2 first balls, whose averages of 7.5 and 8.5 both round to 8.
        sql("DELETE FROM tblFrameInfo");
        sql("DELETE FROM tblGameInfo");
        addGameOf("L", framesOf(marks));
        const ReportAccumulators acc = passes();
        EXPECT_EQ(acc.FirstBalls, 2);
        EXPECT_EQ(acc.FirstBallAvg, 8) << acc.FirstBallPins;
    }
}

// Rows follow the order their leave was first met. 4-2 and 2-4 are separate rows from 2-4-10 and
// from each other. 2-4-10 has 3 attempts and 2 conversions, which gives 66.67, and 3 attempts over
// the 2 pinfall games give 1.5, since the line-score game is not counted. 2-4 has 1 of 1, which
// gives 100.00 and 0.5.
TEST_F(ReportStatsTest, SpareTableRowsKeepTheOrderTheirLeaveWasFirstMet) {
    // Frame 3 converts 2-4-10, frame 6 leaves it: one row of 2 attempts, 1 conversion.
    const qint32 event = addGameOf("P", {ballsAndMarks(3, "2-4-10", "/", "", "7/"),
                                         ballsAndMarks(6, "2-4-10", "4", "", "72")});
    addGameOf("P",
              {ballsAndMarks(1, "4-2", "/", "", "8/"), ballsAndMarks(2, "2-4", "/", "", "8/"),
               ballsAndMarks(5, "2-4-10", "/", "", "7/")},
              2, event);
    // A line-score game never adds a row.
    addGameOf("L", {ballsAndMarks(1, "", "", "", "7/")}, 3, event);
    const ReportAccumulators acc = passes();
    ASSERT_EQ(acc.SpareMatrixRows, 3);
    EXPECT_EQ(acc.SpareMatrix[0].leave, "2-4-10");
    EXPECT_EQ(acc.SpareMatrix[0].attempts, 3);
    EXPECT_EQ(acc.SpareMatrix[0].conversions, 2);
    EXPECT_EQ(acc.SpareMatrix[0].percentage, QVariant("66.67"));
    EXPECT_EQ(acc.SpareMatrix[0].perGame, QVariant("1.5"));
    EXPECT_EQ(acc.SpareMatrix[1].leave, "4-2");
    EXPECT_EQ(acc.SpareMatrix[2].leave, "2-4");
    EXPECT_EQ(acc.SpareMatrix[2].percentage, QVariant("100.00"));
    EXPECT_EQ(acc.SpareMatrix[2].perGame, QVariant("0.5"));
}

// A leave finds its row only by its exact text: leaves that differ in letter case, in one
// character anywhere or in length each get a row of their own, in the order first met.
TEST_F(ReportStatsTest, SpareTableRowsAreFoundByTheExactTextOfTheirLeave) {
    const char* const leaves[] = {
        "2-4-10", "2-4-1", "2-4-100", "x", "X", "", "1-2-3-4-5-6-7-8-9-10", "1-2-3-4-5-6-7-8-9-1",
        "é",      "É"};
    ReportAccumulators acc;
    // Each leave is added three times but converted only in the first round, so every row ends
    // with 3 attempts and 1 conversion.
    for (int round = 1; round <= 3; ++round)
        for (const char* leave : leaves)
            Add_Spare_Matrix(acc, QString::fromUtf8(leave), round == 1);
    ASSERT_EQ(acc.SpareMatrixRows, qint32(std::size(leaves)));
    for (size_t i = 0; i < std::size(leaves); ++i) {
        SCOPED_TRACE(leaves[i]);
        EXPECT_EQ(acc.SpareMatrix[qsizetype(i)].leave, QString::fromUtf8(leaves[i]));
        EXPECT_EQ(acc.SpareMatrix[qsizetype(i)].attempts, 3);
        EXPECT_EQ(acc.SpareMatrix[qsizetype(i)].conversions, 1);
    }
}

// The walk reads texts as they are stored: a leave met again past the ASCII range finds its
// own row and no other, and marks are counted character by character, not byte by byte.
TEST_F(ReportStatsTest, LeavesAndMarksPastAsciiAreCountedByTheirCharacters) {
    // "\xe9" and "\xc9" are read as Latin-1, so the leaves are é and É and differ only in case.
    // Frames 1 and 5 convert é and frame 3 misses it, which gives é 3 attempts and 2 conversions.
    // Frame 4 belongs to a pinfall game with an empty first ball, so it adds the empty-leave row.
    // Its line-score marks "é/" still count as a spare, since marks are read by character.
    addGameOf("P",
              {ballsAndMarks(1, "\xe9", "/", "", "9/"), ballsAndMarks(2, "\xc9", "4", "", "72"),
               ballsAndMarks(3, "\xe9", "4", "", "72"),
               // Kept by line score: its second mark is a spare.
               ballsAndMarks(4, "", "", "", "\xe9/"), ballsAndMarks(5, "\xe9", "/", "", "9/")});
    const ReportAccumulators acc = passes();
    EXPECT_EQ(acc.Spares, 3);
    EXPECT_EQ(acc.OpenFrames, 2);
    EXPECT_EQ(acc.SinglePinAttempts, 2);
    EXPECT_EQ(acc.SinglePinConversions, 2);
    ASSERT_EQ(acc.SpareMatrixRows, 3);
    const std::tuple<QString, int, int> rows[] = {
        {QStringLiteral("\u00e9"), 3, 2}, {QStringLiteral("\u00c9"), 1, 0}, {QString(), 1, 1}};
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(acc.SpareMatrix[r].leave, std::get<0>(rows[r]));
        EXPECT_EQ(acc.SpareMatrix[r].attempts, std::get<1>(rows[r]));
        EXPECT_EQ(acc.SpareMatrix[r].conversions, std::get<2>(rows[r]));
    }
}

TEST_F(ReportStatsTest, SpareTableWalksTheEventsInTheOrderOfTheEventQuery) {
    // Handheld record ids that sort against the order the events were stored in must not
    // reorder the walk: the leave of the first event the query returns comes first.
    const qint32 first = addGameOf("P", {ballsAndMarks(1, "7", "/", "", "9/")});
    const qint32 second = addGameOf("P", {ballsAndMarks(1, "3-6-10", "/", "", "7/")});
    // The handheld ids sort opposite to storage order, and the query must still return the first
    // stored event first.
    sql("UPDATE tblEventInfo SET fldHHRecordID = 'Z' WHERE fldSessionNum = ?", {first});
    sql("UPDATE tblEventInfo SET fldHHRecordID = 'A' WHERE fldSessionNum = ?", {second});
    ASSERT_TRUE(Form_SQL("Statistics", "All Events", 0, QDate(), QDate(), QString()));
    Recordset events(RptSQL.text, RptSQL.params);
    ASSERT_EQ(events.recordCount(), 2);
    ASSERT_EQ(Conv::toLong(events.field("fldSessionNum")), first);
    const ReportAccumulators acc = passes();
    ASSERT_EQ(acc.SpareMatrixRows, 2);
    EXPECT_EQ(acc.SpareMatrix[0].leave, "7");
    EXPECT_EQ(acc.SpareMatrix[1].leave, "3-6-10");
}

TEST_F(ReportStatsTest, SpareTableRowIsPaddedWithBlanksToItsColumns) {
    ReportAccumulators acc;
    acc.PinfallGames = 2;
    acc.SpareMatrix = {{"2-4-10", 2, 1, "50.00", "1.0"},
                       {"1-2-4-7-10", 1234, 987, "79.98", "617.0"}};
    acc.SpareMatrixRows = 2;
    RptFileNum.open(reportPath(), TextFile::Mode::Output);
    ASSERT_TRUE(Print_Spare_Matrix(acc));
    RptFileNum.close();
    const QStringList lines = QString::fromLatin1(written()).split("\r\n");
    // Ten parts: the header lines, the two rows at 7 and 8, and whatever follows them.
    ASSERT_EQ(lines.size(), 10);
    EXPECT_EQ(lines[7], "2-4-10" + QString(19, ' ') + "2" + QString(17, ' ') + "1" +
                            QString(15, ' ') + "50.00%\t1.0");
    // The fields keep their width whatever the number of digits.
    EXPECT_EQ(lines[8].indexOf("1234"), 25);
    EXPECT_EQ(lines[8].indexOf("987"), 43);
    EXPECT_EQ(lines[8].indexOf("79.98%"), 59);
}

TEST_F(ReportStatsTest, AFullSpareTableEndsThePassWithItsOwnBox) {
    addGameOf("P", {ballsAndMarks(1, "7", "/", "", "9/"), ballsAndMarks(2, "7", "/", "", "9/")});
    ASSERT_TRUE(Form_SQL("Statistics", "All Events", 0, QDate(), QDate(), QString()));
    // The table numbers its rows in 16 bits: 32,767 leaves fill it.
    ReportAccumulators acc;
    acc.PinfallGames = 1;
    // Fills all 32,767 rows, with their index in SpareMatrixRowOf, so that the game's new leave
    // "7" finds no room.
    for (int r = 0; r < 32767; ++r) {
        const QString leave = QStringLiteral("leave %1").arg(r);
        acc.SpareMatrix.append({leave, 1, 0, "not computed", "not computed"});
        acc.SpareMatrixRowOf.insert(TextKey{leave}, r);
    }
    acc.SpareMatrixRows = 32767;
    dialogs_->expectBox("Database Error", MsgAnswer::OK,
                        "Error Number: 6\nError: Overflow\nModule: LKP Reports, Add_Spare_Matrix.");
    EXPECT_FALSE(Build_Sp_Sum(acc));
    EXPECT_EQ(dialogs_->shown().size(), 1u);
    // No further frame was counted and the table's columns were not computed.
    EXPECT_EQ(acc.SpareMatrixRows, 32767);
    EXPECT_EQ(acc.SpareMatrix[0].percentage, QVariant("not computed"));
    // The first leave overflowed before the frame's single-pin attempt was counted.
    EXPECT_EQ(acc.SinglePinAttempts, 0);
}

TEST_F(ReportStatsTest, ScoresFallIntoTheirRanges) {
    const qint32 event =
        ReportFixture::addEvent("Tuesday Night", QDate(2006, 3, 14), "LEAGUE", 11, 0, 0.0);
    // Scores sit on both sides of each range boundary (119/120, 279/280, 297/298, 299/300/301),
    // with -5 below all of them.
    const int scores[] = {99, -5, 119, 120, 279, 280, 297, 298, 299, 300, 301};
    int gameNum = 0;
    for (int s : scores)
        ReportFixture::addGame(event, ++gameNum, s, "N");
    const ReportAccumulators acc = sums();
    const std::array<qint32, 15> expected{0, 2, 1, 1, 0, 0, 0, 0, 0, 0, 1, 2, 1, 1, 1};
    EXPECT_EQ(acc.ScoreRanges, expected);
    // The high and low game come from every game, including the negative score.
    EXPECT_EQ(acc.HighGame, 301);
    EXPECT_EQ(acc.LowGame, -5);
}

TEST_F(ReportStatsTest, TiesKeepTheFirstGameAndSeriesMet) {
    // Both Tuesday events hold three 180 games and a 540 series. Each tie keeps the date of the
    // first event met.
    const qint32 first =
        ReportFixture::addEvent("Tuesday Night", QDate(2006, 3, 14), "LEAGUE", 3, 540, 180.0);
    const qint32 second =
        ReportFixture::addEvent("Tuesday Night", QDate(2006, 3, 21), "LEAGUE", 3, 540, 180.0);
    ReportFixture::addEvent("Doubles", QDate(2006, 4, 1), "LEAGUE", 4, 700, 175.0);
    for (qint32 e : {first, second})
        for (int g = 1; g <= 3; ++g)
            ReportFixture::addGame(e, g, 180, "N");
    const ReportAccumulators acc = sums();
    EXPECT_EQ(acc.HighGame, 180);
    EXPECT_EQ(acc.HighGameDate, QDate(2006, 3, 14));
    EXPECT_EQ(acc.LowGame, 180);
    EXPECT_EQ(acc.LowGameDate, QDate(2006, 3, 14));
    // MaxGames is 4 from the Doubles event, which declares 4 games though none are stored.
    ASSERT_EQ(acc.MaxGames, 4);
    EXPECT_EQ(acc.SeriesByGames[3].highSeries, 540);
    EXPECT_EQ(acc.SeriesByGames[3].highSeriesDate, QDate(2006, 3, 14));
    EXPECT_EQ(acc.SeriesByGames[3].lowSeries, 540);
    EXPECT_EQ(acc.SeriesByGames[3].lowSeriesDate, QDate(2006, 3, 14));
    // No event declares 1 or 2 games: their rows stay unprinted.
    EXPECT_EQ(acc.SeriesByGames[1].highSeries, -1);
    EXPECT_EQ(acc.SeriesByGames[2].highSeries, -1);
}

TEST_F(ReportStatsTest, AnEventDeclaringNoGamesTakesPartInNoSeriesButItsGamesCount) {
    // An event declaring 0 games is left out of the series, yet its 95 game still counts as the
    // low game and in range 1.
    const qint32 none =
        ReportFixture::addEvent("Fun night", QDate(2006, 3, 14), "PRACTICE", 0, 95, 0.0);
    ReportFixture::addGame(none, 1, 95, "N");
    ReportFixture::addEvent("Tuesday Night", QDate(2006, 3, 21), "LEAGUE", 1, 200, 200.0);
    const ReportAccumulators acc = sums();
    EXPECT_EQ(acc.MaxGames, 1);
    EXPECT_EQ(acc.SeriesByGames[1].lowSeries, 200);
    EXPECT_EQ(acc.LowGame, 95);
    EXPECT_EQ(acc.ScoreRanges[1], 1);

    // Only events declaring no games: no series at all, and still no failure.
    sql("DELETE FROM tblEventInfo WHERE fldNumGames = 1");
    EXPECT_EQ(sums().MaxGames, 0);
    EXPECT_TRUE(dialogs_->shown().empty());
}

// An event declaring 120 games is given a series row at index 120, whose high and low are both its
// 21000 total.
TEST_F(ReportStatsTest, ManyDeclaredGamesDoNotOverflowTheSeriesTable) {
    ReportFixture::addEvent("Marathon", QDate(2006, 3, 14), "PRACTICE", 120, 21000, 175.0);
    const ReportAccumulators acc = sums();
    ASSERT_EQ(acc.MaxGames, 120);
    EXPECT_EQ(acc.SeriesByGames[110].lowSeries, 33001);
    EXPECT_EQ(acc.SeriesByGames[120].highSeries, 21000);
    EXPECT_EQ(acc.SeriesByGames[120].lowSeries, 21000);
}

}  // namespace
