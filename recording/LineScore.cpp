/*
 * Checks and scores bowling line scores kept as short mark texts, one per frame: X for a strike, /
 * for a spare, or a digit. markAt reads a mark by 1-based position and gives an empty text past
 * the end. markValue turns digits into pin counts and counts any other mark as 0. Check_Frame uses
 * the pinfall checks when the score type is "P" and the mark checks otherwise; those checks may
 * trim or clear parts of the frame. Calc_Score totals ten frames, looking ahead into later frames
 * for strikes and spares.
 */
#include "recording/LineScore.h"

namespace LineScore {

namespace {

const QString X = QStringLiteral("X");
const QString Slash = QStringLiteral("/");

bool isDigit(const QString& mark) {
    return mark.size() == 1 && mark[0] >= QLatin1Char('0') && mark[0] <= QLatin1Char('9');
}

bool isMark(const QString& mark) {
    return mark == X || mark == Slash;
}

// A strike ends frames 1 to 9, and their fill result is cleared. Only a tenth frame whose second
// result is a mark needs a fill result.
QString checkPinfall(FrameEntry& f) {
    if (f.FirstBallRes.isEmpty())
        return Status::FirstPinfall;
    if (f.SecondBallRes.isEmpty()) {
        if (f.FirstBallRes == X && f.frameNum != 10) {
            f.FillBallRes.clear();
            return Status::Good;
        }
        return Status::SecondPinfall;
    }
    if (f.frameNum != 10) {
        f.FillBallRes.clear();
        return Status::Good;
    }
    if (isMark(f.SecondBallRes) && f.FillBallRes.isEmpty())
        return Status::FillPinfall;
    return Status::Good;
}

// A strike is cut to "X", so "X5" becomes "X". Two digits over nine, such as "74", are a mismatch.
// Otherwise the marks are cut to two, so "72x" becomes "72", and a second mark other than X or a
// digit is kept as it stands.
QString checkOpenFrame(FrameEntry& f) {
    const QString c1 = markAt(f.marks, 1);
    const QString c2 = markAt(f.marks, 2);
    if (c1 == X) {
        if (f.marks.size() > 1)
            f.marks = X;
        return Status::Good;
    }
    if (!isDigit(c1))
        return Status::FirstCount;
    if (c2 == X)
        return Status::SecondCount;
    if (isDigit(c2) && markValue(c1) + markValue(c2) > 9)
        return Status::FrameMismatch;
    f.marks = c1 + c2;
    return Status::Good;
}

// The tenth frame is checked but never rewritten. "X7/" is good, "XX/" is a mismatch, and "72X"
// fails as a fill without a mark before it.
QString checkTenthFrame(const FrameEntry& f) {
    const QString c1 = markAt(f.marks, 1);
    const QString c2 = markAt(f.marks, 2);
    const QString c3 = markAt(f.marks, 3);
    if (c1 != X && !isDigit(c1))
        return Status::FirstCount;

    if (c2 == X && c1 != X)
        return Status::SecondCount;
    if (c2 == Slash && c1 == X)
        return Status::SecondCount;
    if (isDigit(c2) && isDigit(c1) && markValue(c1) + markValue(c2) > 9)
        return Status::FrameMismatch;

    if (c3 == X && !isMark(c2))
        return Status::FillCount;
    if (isDigit(c3) && !isMark(c2) && markValue(c2) + markValue(c3) > 9)
        return Status::FrameMismatch;
    if (c3 == Slash && isMark(c2))
        return Status::FrameMismatch;
    return Status::Good;
}

// What a frame of 1 to 8 scores, T(i) its marks, next and afterNext the two frames after it.
int scoreFrame(const QString& t, const QString& next, const QString& afterNext) {
    // "X" followed by "X" and "7" scores 27. "X" followed by "7/" scores 20. "6/" followed by "X"
    // scores 20. "81" scores 9.
    if (t == X) {
        if (next == X)
            return markAt(afterNext, 1) == X ? 30 : 20 + markValue(markAt(afterNext, 1));
        if (next.contains(Slash))
            return 20;
        return 10 + markValue(markAt(next, 1)) + markValue(markAt(next, 2));
    }
    if (markAt(t, 2) == Slash) {
        const QString n = markAt(next, 1);
        return n == X ? 20 : 10 + markValue(n);
    }
    return markValue(markAt(t, 1)) + markValue(markAt(t, 2));
}

// There is no eleventh frame, so the tenth frame's first two marks stand in for the two balls
// after a ninth-frame strike. Ninth "X" with tenth "X7" scores 27.
int scoreNinth(const QString& t, const QString& tenth) {
    const QString n1 = markAt(tenth, 1);
    const QString n2 = markAt(tenth, 2);
    if (t == X) {
        if (tenth.left(2) == QLatin1String("XX"))
            return 30;
        if (n2 == Slash)
            return 20;
        if (n1 == X)
            return 20 + markValue(n2);
        return 10 + markValue(n1) + markValue(n2);
    }
    if (markAt(t, 2) == Slash)
        return n1 == X ? 20 : 10 + markValue(n1);
    return markValue(markAt(t, 1)) + markValue(markAt(t, 2));
}

// "XXX" 30, "XX7" 27, "X7/" 20, "X72" 19, "7/X" 20, "7/5" 15, "72" 9.
int scoreTenth(const QString& l) {
    const QString m1 = markAt(l, 1);
    const QString m2 = markAt(l, 2);
    const QString m3 = markAt(l, 3);
    if (l == QLatin1String("XXX"))
        return 30;
    if (l.left(2) == QLatin1String("XX") && m3 != X)
        return 20 + markValue(m3);
    if (m1 == X && m3 == Slash)
        return 20;
    if (m1 == X && m2 != X && m3 != Slash)
        return 10 + markValue(m2) + markValue(m3);
    if (m1 != X && m2 == Slash && m3 == X)
        return 20;
    if (m1 != X && m2 == Slash)
        return 10 + markValue(m3);
    return markValue(m1) + markValue(m2);
}

}  // namespace

int markValue(const QString& mark) {
    return isDigit(mark) ? mark[0].unicode() - '0' : 0;
}

// markAt("X", 2) and markAt("X", 0) both give an empty text, which markValue counts as 0.
QString markAt(const QString& text, int k) {
    return k >= 1 && k <= text.size() ? text.mid(k - 1, 1) : QString();
}

QString Check_Frame(const QString& scoreType, FrameEntry& frame) {
    if (scoreType == QLatin1String("P"))
        return checkPinfall(frame);
    return frame.frameNum == 10 ? checkTenthFrame(frame) : checkOpenFrame(frame);
}

GameScore Calc_Score(const QStringList& marks) {
    // QStringList::value gives an empty text for a missing frame, so a short list scores its
    // missing frames as 0. Frame 8 looks ahead into frames 9 and 10.
    auto t = [&](int i) { return marks.value(i - 1); };
    GameScore g;
    int s = 0;
    for (int i = 1; i <= 8; ++i) {
        s += scoreFrame(t(i), t(i + 1), t(i + 2));
        // running is indexed 1 to 10. Ten strikes with a tenth frame of "XXX" run 30, 60 ... 240
        // through frame 8, then 270 and 300.
        g.running[i] = s;
    }
    s += scoreNinth(t(9), t(10));
    g.running[9] = s;
    s += scoreTenth(t(10));
    g.running[10] = s;
    g.total = s;
    return g;
}

}  // namespace LineScore
