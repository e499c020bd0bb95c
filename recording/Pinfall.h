#pragma once
// Ball-by-ball pinfall: the ball results and line-score marks that the answers for one frame
// build, and the reading of a stored ball result back into the pins left standing. No widgets.

#include <QString>
#include <array>

#include "recording/LineScore.h"

namespace Pinfall {

// Pins 1 to 10 ([0] unused); true means the pin was left standing.
using PinFlags = std::array<bool, 11>;

// The pins of a list in ascending order joined by "-" (2-4-10), and how many there are.
QString standingPinList(const PinFlags& pins, int* count = nullptr);

// The answers of one ball, each applied to the frame on screen (its number, ball results and
// the marks of its line-score box). Yes and Done on the first ball replace the marks; every
// other step appends to them.
void firstYes(LineScore::FrameEntry& frame);
void firstDone(LineScore::FrameEntry& frame, const PinFlags& standing);
void secondYes(LineScore::FrameEntry& frame);
void secondDone(LineScore::FrameEntry& frame, const PinFlags& standing);
void fillYes(LineScore::FrameEntry& frame);
void fillDone(LineScore::FrameEntry& frame, const PinFlags& standing);

// Which of a ball's options a stored result selects.
enum class Answer { None, Yes, No };

// Reads a stored ball result: "X" and "/" select Yes, a pin list selects No and marks its pins
// in `pins`. A pin number outside 1 to 10 raises error 9 (subscript out of range); the pins
// marked before it stay marked. An empty result selects nothing.
Answer Parse_Ball_Result(const QString& result, PinFlags& pins);

}  // namespace Pinfall
