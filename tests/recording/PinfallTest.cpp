/*
 * Tests the pure pinfall procedures with no screen involved. Scripts from PinfallScript.h are
 * replayed into a FrameEntry by calling each ball's Yes or Done procedure, and the resulting ball
 * results and marks are compared with the shared examples. Further cases cover Done with nothing
 * ticked, a strike answered twice in the tenth frame, reading stored results back into pin flags
 * (error 9 on bad text), and listing standing pins.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <vector>

#include "PinfallScript.h"
#include "platform/AppError.h"
#include "recording/Pinfall.h"

using Pinfall::Answer;
using Pinfall::PinFlags;

namespace {

// PinFlags is indexed directly by pin number 1 to 10, and the slots not listed stay false.
PinFlags pinsOf(std::initializer_list<int> list) {
    PinFlags p{};
    for (int pin : list)
        p[pin] = true;
    return p;
}

// Plays the answers of a script on the pure procedures.
LineScore::FrameEntry play(const PinfallCase& c) {
    LineScore::FrameEntry f{c.frameNum, {}, {}, {}, {}};
    for (const PinfallStep& s : parseScript(c.answers)) {
        PinFlags pins{};
        for (int pin : s.pins)
            pins[pin] = true;
        // Ball numbers other than 1 and 2 all go to the fill-ball procedures.
        if (s.ball == 1)
            s.yes ? Pinfall::firstYes(f) : Pinfall::firstDone(f, pins);
        else if (s.ball == 2)
            s.yes ? Pinfall::secondYes(f) : Pinfall::secondDone(f, pins);
        else
            s.yes ? Pinfall::fillYes(f) : Pinfall::fillDone(f, pins);
    }
    return f;
}

TEST(Pinfall, AnswersBuildBallResultsAndMarks) {
    for (const PinfallCase& c : pinfallExamples()) {
        const auto f = play(c);
        EXPECT_EQ(f.FirstBallRes.toStdString(), c.first) << c.answers;
        EXPECT_EQ(f.SecondBallRes.toStdString(), c.second) << c.answers;
        EXPECT_EQ(f.FillBallRes.toStdString(), c.fill) << c.answers;
        EXPECT_EQ(f.marks.toStdString(), c.marks) << c.answers;
    }
}

// With no pin ticked, Done stores an empty result; all ten pins count as down, so the marks read
// "10". In the second case, pins 1, 2 and 4 stand (7 down), and the second Done with none standing
// adds 3, giving "73".
TEST(Pinfall, DoneWithNoPinTickedLeavesTheResultEmpty) {
    LineScore::FrameEntry f{3, {}, {}, {}, {}};
    Pinfall::firstDone(f, PinFlags{});
    EXPECT_EQ(f.FirstBallRes, "");
    EXPECT_EQ(f.marks, "10");

    LineScore::FrameEntry g{3, {}, {}, {}, {}};
    Pinfall::firstDone(g, pinsOf({1, 2, 4}));
    Pinfall::secondDone(g, PinFlags{});
    EXPECT_EQ(g.SecondBallRes, "");
    EXPECT_EQ(g.marks, "73");
}

TEST(Pinfall, TenthFrameStrikeAnsweredTwiceAppendsTwoMarks) {
    LineScore::FrameEntry f{10, {}, {}, {}, {}};
    Pinfall::firstYes(f);
    Pinfall::firstYes(f);
    EXPECT_EQ(f.marks, "XX");
}

struct ParseCase {
    const char* result;
    Answer answer;
    std::vector<int> pins;
    int error;  // 0 when none
};

// Results list the pins left standing, and X and / read back as Yes with no pins. On bad text, the
// pins parsed before the fault stay set: "3--4" leaves pin 3 and "2-11" leaves pin 2.
TEST(Pinfall, ParseBallResultReadsStoredResultsBackIntoPins) {
    const std::vector<ParseCase> cases = {
        {"", Answer::None, {}, 0},
        {"X", Answer::Yes, {}, 0},
        {"/", Answer::Yes, {}, 0},
        {"7", Answer::No, {7}, 0},
        {"10", Answer::No, {10}, 0},
        {"4-10", Answer::No, {4, 10}, 0},
        {"2-4-5", Answer::No, {2, 4, 5}, 0},
        {"1-2-3-4-5-6-7-8-9-10", Answer::No, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 0},
        {"3--4", Answer::No, {3}, 9},
        {"2-11", Answer::No, {2}, 9},
        {"0", Answer::No, {}, 9},
        {"a", Answer::No, {}, 9},
    };
    for (const ParseCase& c : cases) {
        PinFlags pins{};
        Answer answer = Answer::None;
        int error = 0;
        // A thrown error is counted as a No answer, so the pins comparison still runs for that
        // row.
        try {
            answer = Pinfall::Parse_Ball_Result(QString::fromLatin1(c.result), pins);
        } catch (const AppError& e) {
            error = e.number();
            answer = Answer::No;
        }
        EXPECT_EQ(error, c.error) << c.result;
        EXPECT_EQ(answer, c.answer) << c.result;
        std::vector<int> marked;
        for (int pin = 1; pin <= 10; ++pin)
            if (pins[pin])
                marked.push_back(pin);
        EXPECT_EQ(marked, c.pins) << c.result;
    }
}

// The count comes back through the pointer, and no pins gives an empty string and zero.
TEST(Pinfall, StandingPinListIsAscendingAndCounted) {
    int n = 0;
    EXPECT_EQ(Pinfall::standingPinList(pinsOf({10, 2, 4}), &n), "2-4-10");
    EXPECT_EQ(n, 3);
    EXPECT_EQ(Pinfall::standingPinList(PinFlags{}, &n), "");
    EXPECT_EQ(n, 0);
}

}  // namespace
