// Ball-by-ball pinfall entry on the frame screen: the three ball panels and their handlers.
#include "platform/Dialogs.h"
#include "recording/frmFrame.h"
#include "shell/LKP_Globals.h"

namespace {

// Selects one option of a pair, or neither when `selected` is nullptr.
void selectOption(QRadioButton* yes, QRadioButton* no, QRadioButton* selected) {
    // An exclusive QButtonGroup will not let its checked button be unchecked, so exclusivity is
    // lifted around the two setChecked calls; this lets a nullptr `selected` clear both options. A
    // pair without a group skips the toggling.
    QButtonGroup* group = yes->group();
    if (group)
        group->setExclusive(false);
    yes->setChecked(selected == yes);
    no->setChecked(selected == no);
    if (group)
        group->setExclusive(true);
}

// Clears both options and makes them clickable, so that the next ball's question is open for an
// answer.
void armOptions(QRadioButton* yes, QRadioButton* no) {
    selectOption(yes, no, nullptr);
    yes->setEnabled(true);
    no->setEnabled(true);
}

// Enables only the boxes whose flag is set, so the next ball's panel offers just the pins ticked
// on the previous ball. The loop reads indices 1 to 10, so `boxes` must hold at least eleven
// entries, with index 0 unused.
void enableTicked(const std::vector<QCheckBox*>& boxes, const Pinfall::PinFlags& pins) {
    for (int pin = 1; pin <= 10; ++pin)
        if (pins[pin])
            boxes[pin]->setEnabled(true);
}

// Opens all ten pin boxes, for a ball thrown at a full rack.
void enableAll(const std::vector<QCheckBox*>& boxes) {
    for (int pin = 1; pin <= 10; ++pin)
        boxes[pin]->setEnabled(true);
}

}  // namespace

// Packs the screen's ball results and marks into a value for the Pinfall and LineScore rules. Each
// handler below runs entry(), then a Pinfall call, then apply().
LineScore::FrameEntry frmFrame::entry() const {
    return {FrameNum, FirstBallRes, SecondBallRes, FillBallRes, frameMarks()};
}

// FrameNum is not copied back, so only the three results and the marks can change through a
// FrameEntry.
void frmFrame::apply(const LineScore::FrameEntry& e) {
    FirstBallRes = e.FirstBallRes;
    SecondBallRes = e.SecondBallRes;
    FillBallRes = e.FillBallRes;
    setFrameMarks(e.marks);
}

Pinfall::PinFlags frmFrame::ticked(const std::vector<QCheckBox*>& boxes) const {
    // Value-initialisation leaves index 0 false; only pins 1 to 10 are read from the boxes.
    Pinfall::PinFlags pins{};
    for (int pin = 1; pin <= 10; ++pin)
        pins[pin] = boxes[pin]->isChecked();
    return pins;
}

// ---- First ball -----------------------------------------------------------------------------

void frmFrame::optFirstYes_Click() {
    auto e = entry();
    Pinfall::firstYes(e);
    apply(e);
    // Only in the tenth frame does a Yes arm the second ball, asked again as "Strike?". In other
    // frames the label changes but the second-ball options stay as they were.
    if (FrameNum == 10) {
        armOptions(optSecondYes, optSecondNo);
        lblSecond->setText(QStringLiteral("Strike?"));
    } else {
        lblSecond->setText(QStringLiteral("Spare?"));
    }
}

void frmFrame::optFirstNo_Click() {
    // A No opens every pin box and the Done button so the fallen pins can be ticked, and it arms
    // the second-ball question at once.
    enableAll(chkFirstPinfall);
    cmdFirstDone->setEnabled(true);
    armOptions(optSecondYes, optSecondNo);
    lblSecond->setText(QStringLiteral("Spare?"));
}

void frmFrame::cmdFirstDone_Click() {
    // The ticked pins go to Pinfall::firstDone, and the same pin numbers become the only boxes
    // enabled for the second ball. Done then disables itself.
    const auto pins = ticked(chkFirstPinfall);
    auto e = entry();
    Pinfall::firstDone(e, pins);
    apply(e);
    lblSecond->setText(QStringLiteral("Spare?"));
    armOptions(optSecondYes, optSecondNo);
    enableTicked(chkSecondPinfall, pins);
    cmdFirstDone->setEnabled(false);
}

void frmFrame::optFirstYes_GotFocus() {
    // Both No buttons must belong to a group here, since group() is dereferenced without the null
    // check that selectOption makes.
    optFirstNo->group()->setExclusive(false);
    optFirstNo->setChecked(false);
    optFirstNo->group()->setExclusive(true);
    optSecondNo->group()->setExclusive(false);
    optSecondNo->setChecked(false);
    optSecondNo->group()->setExclusive(true);
}

// ---- Second ball ----------------------------------------------------------------------------

void frmFrame::optSecondYes_Click() {
    auto e = entry();
    Pinfall::secondYes(e);
    apply(e);
    // In the tenth frame a second Yes leads to the fill ball; in any other frame the balls are
    // finished and focus moves to the comment.
    if (FrameNum == 10)
        armOptions(optFillYes, optFillNo);
    else
        txtComment->setFocus();
}

void frmFrame::optSecondNo_Click() {
    // Only a tenth-frame strike resets the rack. Otherwise the second-ball boxes keep the set that
    // cmdFirstDone enabled.
    if (FrameNum == 10 && FirstBallRes == QLatin1String("X")) {
        enableAll(chkSecondPinfall);  // a fresh rack after the strike
        armOptions(optFillYes, optFillNo);
    }
    cmdSecondDone->setEnabled(true);
}

void frmFrame::cmdSecondDone_Click() {
    const auto pins = ticked(chkSecondPinfall);
    auto e = entry();
    Pinfall::secondDone(e, pins);
    apply(e);
    // Only the tenth frame has a fill ball, so only there do the second ball's ticked pins open
    // the fill panel.
    if (FrameNum == 10)
        enableTicked(chkFillPinfall, pins);
    cmdSecondDone->setEnabled(false);
}

// ---- Fill ball ------------------------------------------------------------------------------

void frmFrame::optFillYes_Click() {
    auto e = entry();
    Pinfall::fillYes(e);
    apply(e);
}

void frmFrame::optFillNo_Click() {
    // With any other second result, the fill boxes keep the set that cmdSecondDone enabled.
    if (SecondBallRes == QLatin1String("/") || SecondBallRes == QLatin1String("X"))
        enableAll(chkFillPinfall);  // a fresh rack after a spare or a second strike
    cmdFillDone->setEnabled(true);
}

void frmFrame::cmdFillDone_Click() {
    auto e = entry();
    Pinfall::fillDone(e, ticked(chkFillPinfall));
    apply(e);
    cmdFillDone->setEnabled(false);
}

// ---- Clearing, showing back and resetting ---------------------------------------------------

void frmFrame::Clear_Ball_Pinfall(const QString& ball) {
    QRadioButton *yes = nullptr, *no = nullptr;
    QPushButton* done = nullptr;
    const std::vector<QCheckBox*>* boxes = nullptr;
    // Maps "First", "Second" or "Fill" to its controls; any other name returns with nothing
    // changed.
    if (ball == QLatin1String("First")) {
        yes = optFirstYes, no = optFirstNo, done = cmdFirstDone, boxes = &chkFirstPinfall;
    } else if (ball == QLatin1String("Second")) {
        yes = optSecondYes, no = optSecondNo, done = cmdSecondDone, boxes = &chkSecondPinfall;
    } else if (ball == QLatin1String("Fill")) {
        yes = optFillYes, no = optFillNo, done = cmdFillDone, boxes = &chkFillPinfall;
    } else {
        return;
    }
    // Only the first ball stays answerable after clearing, because later balls are armed by the
    // earlier balls' handlers.
    const bool armed = ball == QLatin1String("First");
    selectOption(yes, no, nullptr);
    yes->setEnabled(armed);
    no->setEnabled(armed);
    done->setEnabled(false);
    for (int pin = 1; pin <= 10; ++pin) {
        (*boxes)[pin]->setChecked(false);
        (*boxes)[pin]->setEnabled(false);
    }
}

void frmFrame::Parse_Ball_Result(const QString& ball, const QString& result,
                                 Pinfall::PinFlags& pins) {
    const QString r = Check_Null(result, false).toString();
    // Outside pinfall mode, or for an empty result, neither the options nor `pins` are touched.
    if (!pinfallMode() || r.isEmpty())
        return;
    // Any ball name other than "Second" or "Fill" shows on the first ball's options.
    QRadioButton *yes = optFirstYes, *no = optFirstNo;
    if (ball == QLatin1String("Second"))
        yes = optSecondYes, no = optSecondNo;
    else if (ball == QLatin1String("Fill"))
        yes = optFillYes, no = optFillNo;
    // Display only: the options' click handling does not run.
    const bool mark = r == QLatin1String("X") || r == QLatin1String("/");
    // "X" or "/" checks Yes, and any other result checks No; for example, "7" checks No. Pinfall
    // then fills the caller's flags from the same text.
    selectOption(yes, no, mark ? yes : no);
    Pinfall::Parse_Ball_Result(r, pins);
}

void frmFrame::cmdResetPinfall_Click() {
    const int answer =
        msgBox(QStringLiteral("This will erase the pinfall for this frame.\n"
                              "Do you want to continue?"),
               MsgButtons::YesNo, MsgIcon::Question, QStringLiteral("Reset Pinfall"));
    // Declining leaves the results, boxes and marks unchanged.
    if (answer != MsgAnswer::Yes)
        return;
    FirstBallRes.clear();
    SecondBallRes.clear();
    FillBallRes.clear();
    Clear_Ball_Pinfall(QStringLiteral("First"));
    Clear_Ball_Pinfall(QStringLiteral("Second"));
    Clear_Ball_Pinfall(QStringLiteral("Fill"));
    setFrameMarks(QString());
    // Only the running scores are cleared here; the count boxes keep their text.
    for (int i = 1; i <= 10; ++i)
        txtScore[i]->clear();
    fraFirstPinfall->setEnabled(true);
    // In pinfall mode the first-ball options, left enabled by Clear_Ball_Pinfall, take focus.
    // Otherwise they are disabled and focus goes to the frame's count box, if countBox returns
    // one.
    if (pinfallMode()) {
        optFirstYes->setFocus();
        selectOption(optFirstYes, optFirstNo, nullptr);
    } else {
        selectOption(optFirstYes, optFirstNo, nullptr);
        optFirstYes->setEnabled(false);
        optFirstNo->setEnabled(false);
        if (TextBox* box = countBox(FrameNum))
            box->setFocus();
    }
}
