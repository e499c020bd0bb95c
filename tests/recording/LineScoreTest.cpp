/*
 * Checks the line-score procedures against fixed tables and then against a separate scorer. A
 * table of frame boxes goes through Check_Frame, and each row expects a status word plus the marks
 * and fill result left in the box after the call. A second table runs lists of marks through
 * Calc_Score and compares the running totals for frames 1 to 10 and the total. Last, 5000 random
 * valid games are built both as marks and as per-ball pin counts, and Calc_Score must agree with a
 * plain ball-by-ball scorer. Every frame of those games must also pass Check_Frame as "Good"
 * without being rewritten.
 */
#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QStringList>
#include <vector>

#include "recording/LineScore.h"

using LineScore::Calc_Score;
using LineScore::Check_Frame;
using LineScore::FrameEntry;

namespace {

// One row of the check table: the score type, the frame number and the box as entered, then the
// status expected and the box expected after the call; first, second and fill are pinfall ball
// results, which only the "P" rows fill in.
struct CheckCase {
    const char* scoreType;
    int frameNum;
    const char* marks;
    const char* first;
    const char* second;
    const char* fill;
    const char* status;
    const char* marksAfter;  // the box after the check
    const char* fillAfter;
};

// In frames 1 to 9 of a line score, a strike followed by anything, as "X5" or "X/", comes back as
// plain "X" and "Good". The tenth frame keeps its marks exactly as entered, whatever the status.
TEST(CheckFrame, StatusWordsAndNormalisedMarks) {
    const std::vector<CheckCase> cases = {
        // Line score, frames 1 to 9.
        {"L", 1, "X", "", "", "", "Good", "X", ""},
        {"L", 2, "X5", "", "", "", "Good", "X", ""},
        {"L", 3, "X/", "", "", "", "Good", "X", ""},
        {"L", 4, "7", "", "", "", "Good", "7", ""},
        {"L", 5, "45", "", "", "", "Good", "45", ""},
        {"L", 6, "9/", "", "", "", "Good", "9/", ""},
        {"L", 7, "09", "", "", "", "Good", "09", ""},
        {"L", 1, "", "", "", "", "First Count", "", ""},
        {"L", 1, "/5", "", "", "", "First Count", "/5", ""},
        {"L", 1, "-3", "", "", "", "First Count", "-3", ""},
        {"L", 1, "x", "", "", "", "First Count", "x", ""},
        {"L", 9, "9X", "", "", "", "Second Count", "9X", ""},
        {"L", 9, "55", "", "", "", "Frame Mismatch", "55", ""},
        // Any type but "P" enters the line score.
        {"N", 2, "55", "", "", "", "Frame Mismatch", "55", ""},
        {"", 2, "X7", "", "", "", "Good", "X", ""},
        // Line score, tenth frame (never rewritten).
        {"L", 10, "X/", "", "", "", "Second Count", "X/", ""},
        {"L", 10, "9X", "", "", "", "Second Count", "9X", ""},
        {"L", 10, "/5", "", "", "", "First Count", "/5", ""},
        {"L", 10, "", "", "", "", "First Count", "", ""},
        {"L", 10, "55", "", "", "", "Frame Mismatch", "55", ""},
        {"L", 10, "XX/", "", "", "", "Frame Mismatch", "XX/", ""},
        {"L", 10, "7//", "", "", "", "Frame Mismatch", "7//", ""},
        {"L", 10, "X7X", "", "", "", "Fill Count", "X7X", ""},
        {"L", 10, "72X", "", "", "", "Fill Count", "72X", ""},
        {"L", 10, "X78", "", "", "", "Frame Mismatch", "X78", ""},
        {"L", 10, "X", "", "", "", "Good", "X", ""},
        {"L", 10, "X7", "", "", "", "Good", "X7", ""},
        {"L", 10, "7/", "", "", "", "Good", "7/", ""},
        {"L", 10, "727", "", "", "", "Good", "727", ""},
        {"L", 10, "XXX", "", "", "", "Good", "XXX", ""},
        {"L", 10, "X7/", "", "", "", "Good", "X7/", ""},
        {"L", 10, "9/X", "", "", "", "Good", "9/X", ""},
        // Pinfall: only the ball results count.
        {"P", 1, "", "", "", "", "First Pinfall", "", ""},
        {"P", 3, "X", "X", "", "2", "Good", "X", ""},
        {"P", 3, "7", "2-4-5", "", "", "Second Pinfall", "7", ""},
        {"P", 3, "72", "2-4-5", "4", "1", "Good", "72", ""},
        {"P", 10, "X", "X", "", "", "Second Pinfall", "X", ""},
        {"P", 10, "X8", "X", "7-10", "", "Good", "X8", ""},
        {"P", 10, "9/", "10", "/", "", "Fill Pinfall", "9/", ""},
        {"P", 10, "XX", "X", "X", "", "Fill Pinfall", "XX", ""},
        {"P", 10, "XX9", "X", "X", "1", "Good", "XX9", "1"},
        {"P", 10, "72", "2-4-5", "4", "", "Good", "72", ""},
    };
    // The entry is built in field order (frame number, first, second, fill, marks) and left
    // non-const because Check_Frame can rewrite its marks in place, so its fields are read back
    // after the call.
    for (const CheckCase& c : cases) {
        FrameEntry f{c.frameNum, c.first, c.second, c.fill, c.marks};
        const QString status = Check_Frame(QString::fromLatin1(c.scoreType), f);
        // The same message is attached to every expectation so that a failure names its row among
        // the many cases.
        const auto where = testing::Message()
                           << "type " << c.scoreType << " frame " << c.frameNum << " marks \""
                           << c.marks << "\" first \"" << c.first << "\"";
        EXPECT_EQ(status.toStdString(), c.status) << where;
        EXPECT_EQ(f.marks.toStdString(), c.marksAfter) << where;
        EXPECT_EQ(f.FillBallRes.toStdString(), c.fillAfter) << where;
    }
}

// A mark list may hold fewer than ten frames (empty, or four frames); the totals are still checked
// for all ten, and the missing frames add nothing.
struct ScoreCase {
    QStringList marks;
    std::vector<int> running;  // frames 1 to 10
};

// Worked row "X 7/ X 72": the strike takes 10+7+3 = 20, the spare 10+10 gives 40, the strike
// 10+7+2 gives 59, the open frame 9 gives 68, and the total then holds at 68 through frame 10.
TEST(CalcScore, RunningTotalsAndTotal) {
    const std::vector<ScoreCase> cases = {
        {{"X", "X", "X", "X", "X", "X", "X", "X", "X", "XXX"},
         {30, 60, 90, 120, 150, 180, 210, 240, 270, 300}},
        {{"9/", "9/", "9/", "9/", "9/", "9/", "9/", "9/", "9/", "9/9"},
         {19, 38, 57, 76, 95, 114, 133, 152, 171, 190}},
        {{"", "", "", "", "", "", "", "X", "X", "7/2"}, {0, 0, 0, 0, 0, 0, 0, 27, 47, 59}},
        {{}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {{"7", "", "", "", "", "", "", "", "", "727"}, {7, 7, 7, 7, 7, 7, 7, 7, 7, 16}},
        {{"X", "7/", "X", "72"}, {20, 40, 59, 68, 68, 68, 68, 68, 68, 68}},
        {{"", "", "", "", "", "", "", "", "X", "X72"}, {0, 0, 0, 0, 0, 0, 0, 0, 27, 46}},
        {{"", "", "", "", "", "", "", "", "X", "XX5"}, {0, 0, 0, 0, 0, 0, 0, 0, 30, 55}},
        {{"", "", "", "", "", "", "", "", "9/", "X7/"}, {0, 0, 0, 0, 0, 0, 0, 0, 20, 40}},
    };
    for (const ScoreCase& c : cases) {
        // running is read at indexes 1 to 10 and index 0 is never checked; the total must equal
        // the frame-10 running total.
        const auto g = Calc_Score(c.marks);
        for (int i = 1; i <= 10; ++i)
            EXPECT_EQ(g.running[i], c.running[i - 1])
                << "frame " << i << " of " << qPrintable(c.marks.join(' '));
        EXPECT_EQ(g.total, c.running[9]) << qPrintable(c.marks.join(' '));
    }
}

// A valid game as marks and as the pins each ball knocked down.
struct RandomGame {
    QStringList marks;
    std::vector<int> rolls;
};

// Frames 1 to 9 are a strike, a spare or an open frame, one third each. An open frame draws b no
// greater than 9 - a, so a + b is never 10 and never needs a "/" mark.
RandomGame randomGame(QRandomGenerator& rng) {
    RandomGame g;
    // bounded excludes its upper bound, so this lambda returns 0 to most inclusive; for example,
    // digitUpTo(9) gives 0 to 9.
    auto digitUpTo = [&](int most) { return int(rng.bounded(most + 1)); };
    for (int frame = 1; frame <= 9; ++frame) {
        switch (rng.bounded(3)) {
            case 0:
                g.marks << "X";
                g.rolls.push_back(10);
                break;
            case 1: {
                const int a = digitUpTo(9);
                g.marks << QString::number(a) + "/";
                g.rolls.insert(g.rolls.end(), {a, 10 - a});
                break;
            }
            default: {
                const int a = digitUpTo(9);
                const int b = digitUpTo(9 - a);
                g.marks << QString::number(a) + QString::number(b);
                g.rolls.insert(g.rolls.end(), {a, b});
            }
        }
    }
    // The tenth frame: a strike or a spare earns a fill ball.
    QString tenth;
    // A ball thrown at a full rack: a strike one time in three when a strike is allowed, otherwise
    // 0 to 9 pins. It appends the mark and the count and returns the pins knocked down.
    auto freshBall = [&](bool allowStrike) {
        if (allowStrike && rng.bounded(3) == 0) {
            tenth += "X";
            g.rolls.push_back(10);
            return 10;
        }
        const int a = digitUpTo(9);
        tenth += QString::number(a);
        g.rolls.push_back(a);
        return a;
    };
    // The ball after `down` pins have fallen: half the time a spare, which counts 10 - down,
    // otherwise 0 to 9 - down pins. It returns whether the ball spared.
    auto afterLeave = [&](int down) {
        if (rng.bounded(2) == 0) {
            tenth += "/";
            g.rolls.push_back(10 - down);
            return true;
        }
        const int b = digitUpTo(9 - down);
        tenth += QString::number(b);
        g.rolls.push_back(b);
        return false;
    };
    // The tenth frame takes one of these shapes: "X" then a fresh ball, then either a fresh third
    // ball ("XXX") or a ball at the leave ("X7/", "X72"); or a first ball then the leave, where a
    // spare earns a fresh fill ball ("9/X") and an open frame stops at two balls ("72").
    const int first = freshBall(true);
    if (first == 10) {
        const int second = freshBall(true);
        if (second == 10)
            freshBall(true);
        else
            afterLeave(second);
    } else if (afterLeave(first)) {
        freshBall(true);
    }
    g.marks << tenth;
    return g;
}

// The standard ten-frame count over pin counts: a strike adds the next two rolls and moves on one
// roll, a spare adds the next roll and moves on two. roll() reads 0 past the end, and the loop
// stops at ten frames, so fill balls only ever serve as bonus rolls.
std::vector<int> plainScorer(const std::vector<int>& rolls) {
    std::vector<int> running;
    int score = 0;
    size_t r = 0;
    auto roll = [&](size_t i) { return i < rolls.size() ? rolls[i] : 0; };
    for (int frame = 0; frame < 10; ++frame) {
        if (roll(r) == 10) {
            score += 10 + roll(r + 1) + roll(r + 2);
            r += 1;
        } else if (roll(r) + roll(r + 1) == 10) {
            score += 10 + roll(r + 2);
            r += 2;
        } else {
            score += roll(r) + roll(r + 1);
            r += 2;
        }
        running.push_back(score);
    }
    return running;
}

TEST(CalcScore, AgreesWithAPlainScorerOnRandomValidGames) {
    // A fixed seed repeats the same 5000 games on every run; ASSERT stops at the first
    // disagreement instead of flooding the output.
    QRandomGenerator rng(20061);
    for (int n = 0; n < 5000; ++n) {
        RandomGame game = randomGame(rng);
        const auto expected = plainScorer(game.rolls);
        const auto g = Calc_Score(game.marks);
        for (int i = 1; i <= 10; ++i)
            ASSERT_EQ(g.running[i], expected[i - 1])
                << "frame " << i << " of " << qPrintable(game.marks.join(' '));
        ASSERT_EQ(g.total, expected[9]) << qPrintable(game.marks.join(' '));
        // Every frame of a valid game passes the check, unchanged.
        for (int i = 1; i <= 10; ++i) {
            // Only the marks are set, so the "L" check judges the frame from its marks alone.
            FrameEntry f{i, {}, {}, {}, game.marks[i - 1]};
            ASSERT_EQ(Check_Frame("L", f).toStdString(), "Good")
                << "frame " << i << " of " << qPrintable(game.marks.join(' '));
            // Even a nine-frame "X" or a tenth frame such as "X7/" must come back exactly as
            // entered.
            ASSERT_EQ(f.marks, game.marks[i - 1]);
        }
    }
}

}  // namespace
