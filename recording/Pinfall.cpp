/*
 * Turns each ball's answer into the frame's ball results and line-score marks, and reads a stored
 * ball result back into pin flags. The six answer functions write into the FrameEntry of the frame
 * on screen and expect to be called in ball order, since the second and fill answers read the
 * marks the earlier balls left. A count is always derived from the pins left standing and the mark
 * before it. Parse_Ball_Result goes the other way, filling a PinFlags from a "-"-joined pin list.
 */
#include "recording/Pinfall.h"

#include "platform/AppError.h"

namespace Pinfall {

namespace {

const QString X = QStringLiteral("X");
const QString Slash = QStringLiteral("/");

int standingCount(const PinFlags& pins) {
    int n = 0;
    standingPinList(pins, &n);
    return n;
}

// The leading digits of a text as a number; no digits give 0.
int leadingNumber(const QString& text) {
    // Stops at the first non-digit, so "7-" gives 7 and "" gives 0, which markPin then rejects.
    int n = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        n = n * 10 + (c.unicode() - '0');
        if (n > 1000)
            break;  // far past any pin; keeps the number small
    }
    return n;
}

void markPin(PinFlags& pins, int pin) {
    // Pin 0, from an empty or non-digit piece, is refused here too.
    if (pin < 1 || pin > 10)
        throw AppError(9, QStringLiteral("Subscript out of range"));
    pins[pin] = true;
}

}  // namespace

QString standingPinList(const PinFlags& pins, int* count) {
    QString list;
    int n = 0;
    // Walking pins 1 to 10 keeps the list ascending; pins 2, 4 and 10 standing give "2-4-10" and a
    // count of 3.
    for (int pin = 1; pin <= 10; ++pin) {
        if (!pins[pin])
            continue;
        if (n > 0)
            list += QLatin1Char('-');
        list += QString::number(pin);
        ++n;
    }
    if (count)
        *count = n;
    return list;
}

void firstYes(LineScore::FrameEntry& f) {
    f.FirstBallRes = X;
    // In frame 10 the X is added to the marks already in the box; in frames 1 to 9 it replaces
    // them.
    if (f.frameNum == 10)
        f.marks += X;
    else
        f.marks = X;
}

void firstDone(LineScore::FrameEntry& f, const PinFlags& standing) {
    int n = 0;
    f.FirstBallRes = standingPinList(standing, &n);
    // Three pins standing gives the mark "7".
    f.marks = QString::number(10 - n);
}

void secondYes(LineScore::FrameEntry& f) {
    // Only in frame 10 after a first-ball strike does the second ball face a full rack, so
    // knocking all down is a strike; otherwise it is a spare.
    if (f.frameNum == 10 && f.FirstBallRes == X) {
        f.SecondBallRes = X;
        f.marks += X;
    } else {
        f.SecondBallRes = Slash;
        f.marks += Slash;
    }
}

void secondDone(LineScore::FrameEntry& f, const PinFlags& standing) {
    const int n = standingCount(standing);
    f.SecondBallRes = standingPinList(standing);
    const QString c1 = LineScore::markAt(f.marks, 1);
    // A first mark of X means a fresh rack in frame 10; otherwise the first count is taken off
    // too. Marks "7" with 1 pin standing give 10-7-1 = 2, so "72".
    const int down = c1 == X ? 10 - n : 10 - LineScore::markValue(c1) - n;
    f.marks += QString::number(down);
}

void fillYes(LineScore::FrameEntry& f) {
    // After a spare or second strike the fill ball faces a full rack (X); after "X7" it can only
    // finish the spare.
    if (f.SecondBallRes == Slash || f.SecondBallRes == X) {
        f.FillBallRes = X;
        f.marks += X;
    } else {
        f.FillBallRes = Slash;
        f.marks += Slash;
    }
}

void fillDone(LineScore::FrameEntry& f, const PinFlags& standing) {
    const int n = standingCount(standing);
    f.FillBallRes = standingPinList(standing);
    const QString c2 = LineScore::markAt(f.marks, 2);
    // Marks "X7" with 1 pin standing give 10-7-1 = 2, so "X72"; after "9/" with 4 standing, 10-4 =
    // 6.
    const int down = (c2 == Slash || c2 == X) ? 10 - n : 10 - LineScore::markValue(c2) - n;
    f.marks += QString::number(down);
}

Answer Parse_Ball_Result(const QString& result, PinFlags& pins) {
    if (result.isEmpty())
        return Answer::None;
    if (result == X || result == Slash)
        return Answer::Yes;
    // "10" and any single character name one pin; longer text is split on "-".
    if (result == QLatin1String("10") || result.size() == 1) {
        markPin(pins, leadingNumber(result));
        return Answer::No;
    }
    QString number;
    // For "2-4-10": each "-" marks the digits gathered before it (2, then 4), and the last
    // character closes the final number, so "10" is marked.
    for (int i = 0; i < result.size(); ++i) {
        const QChar c = result[i];
        if (c == QLatin1Char('-')) {
            markPin(pins, leadingNumber(number));
            number.clear();
        } else if (i == result.size() - 1) {
            number += c;
            markPin(pins, leadingNumber(number));
        } else {
            number += c;
        }
    }
    return Answer::No;
}

}  // namespace Pinfall
