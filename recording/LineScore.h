#pragma once
// The rules of the line score: which marks may stand in a frame's box (Check_Frame) and how a
// game is scored by ten-pin rules from the ten frames' marks (Calc_Score). No widgets here.

#include <QString>
#include <QStringList>
#include <array>

namespace LineScore {

// Status words of Check_Frame.
namespace Status {
inline const QString Good = QStringLiteral("Good");
inline const QString FirstPinfall = QStringLiteral("First Pinfall");
inline const QString SecondPinfall = QStringLiteral("Second Pinfall");
inline const QString FillPinfall = QStringLiteral("Fill Pinfall");
inline const QString FirstCount = QStringLiteral("First Count");
inline const QString SecondCount = QStringLiteral("Second Count");
inline const QString FillCount = QStringLiteral("Fill Count");
inline const QString FrameMismatch = QStringLiteral("Frame Mismatch");
}  // namespace Status

// The frame being checked: its number, ball results and the marks of its line-score box.
struct FrameEntry {
    int frameNum = 1;
    QString FirstBallRes;
    QString SecondBallRes;
    QString FillBallRes;
    QString marks;
};

// The value of one mark: a digit's value, 0 for anything else (X, /, blank, nothing).
int markValue(const QString& mark);
// The k-th mark of a text (1-based), empty where there is none.
QString markAt(const QString& text, int k);

// Checks the frame; a pinfall game ("P") checks the ball results, any other game the marks.
// On "Good" a pinfall frame of 1 to 9 loses its fill ball and the marks of frames 1 to 9 of
// other games are normalised ("X" followed by anything becomes "X").
QString Check_Frame(const QString& scoreType, FrameEntry& frame);

// Running totals after each frame and the game total.
struct GameScore {
    std::array<int, 11> running{};  // [1] .. [10]; [0] unused
    int total = 0;
};

// Scores a game from the marks of frames 1 to 10 (marks[0] is frame 1); missing or empty
// frames score nothing, so an unfinished game scores what has been entered.
GameScore Calc_Score(const QStringList& marks);

}  // namespace LineScore
