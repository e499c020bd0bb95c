/*
 * Sets up the frame-screen tests in a fixture derived from LanekeepTest. It inserts an event with
 * a game row on lanes 7-8, inserts fully populated frame rows, opens the frame screen once the
 * globals are set, and drives its pinfall panels from a script. All of these share event_. The
 * first game added creates the event, and later games and frames are filed under it until a test
 * sets event_ back to 0. Tests call addGameOnLanes7And8, then storeFrame if they need stored
 * frames, then open; play, frameField and frameRows act on and check the result afterwards.
 */
#pragma once
// The fixture of the frame-screen tests: an event with a game on lanes 7-8, stored frames as
// the screen itself would store them, and the ball answers played on the real widgets.

#include <QDate>
#include <QString>

#include "LanekeepTest.h"
#include "PinfallScript.h"
#include "platform/Screen.h"
#include "recording/frmFrame.h"
#include "shell/LKP_Globals.h"

class FrameScreenTest : public LanekeepTest {
protected:
    // Key of the event that game and frame rows are filed under; 0 means none yet, so the next
    // addGameOnLanes7And8 creates one.
    qint32 event_ = 0;

    // An event "Tuesday Mixed" of 3 games and its game 1 on lanes 7-8, start lane 7.
    void addGameOnLanes7And8(const QString& scoreType, int score = 0, int gameNum = 1) {
        // Only the first game creates the event, so later calls with gameNum 2 or 3 add games to
        // that same event.
        if (event_ == 0)
            event_ = addEvent("Tuesday Mixed", QDate(2006, 3, 14), "LEAGUE", 3);
        // scoreType goes straight into fldScoreType; the tests pass "P" for games entered ball by
        // ball on the panels and "L" for games whose line score is typed into the frame box.
        sql("INSERT INTO tblGameInfo (fldSessionNum, fldGameNum, fldStartLane, fldLeftLane, "
            "fldRightLane, fldLanePair, fldGameScore, fldScoreType, fldLaneCond, fldComment, "
            "fldFrmsRecorded, fldHHRecordID, fldBowlHand) VALUES (?, ?, 7, 7, 8, '7-8', ?, ?, "
            "'', '', 0, 'NONE', 'N')",
            {event_, gameNum, score, scoreType});
    }

    // A frame row with every field filled, as the screen stores one.
    qint32 storeFrame(int frameNum, int lane, const QString& first, const QString& second,
                      const QString& fill, const QString& lineScore, int gameNum = 1,
                      const QString& hhId = "NONE") {
        // The value sql returns for the insert is narrowed to qint32 and handed back.
        return qint32(
            sql("INSERT INTO tblFrameInfo (fldSessionNum, fldGameNum, fldFrameNum, "
                "fldLaneBowled, fldBallUsed, fldFootPos, fldLaneTgt, fldFirstBallRes, "
                "fldSecondBallRes, fldFillBallRes, fldLineScore, fldComment, "
                "fldHHRecordID) VALUES (?, ?, ?, ?, 'Hammer', '20', '10', ?, ?, ?, ?, "
                "'', ?)",
                {event_, gameNum, frameNum, lane, first, second, fill, lineScore, hhId}));
    }

    // The current event, game and lane-alternation flag are set in lkp before the screen is
    // loaded, so it opens on this game; processEvents lets its opening work run before the test
    // looks at its widgets.
    frmFrame* open(int gameNum = 1, bool altLanes = true) {
        lkp.CurrentSessionNum = event_;
        lkp.CurrentGameNum = qint16(gameNum);
        lkp.AltLanes = altLanes;
        auto* f = static_cast<frmFrame*>(Screens::load("frmFrame"));
        processEvents();
        return f;
    }

    // Looks up the already loaded screen by its name instead of loading a new one.
    frmFrame* frame() { return Screens::find<frmFrame>("frmFrame"); }

    // Plays a frame's answers on the pinfall panels: "Y1", "N2:4,7" ... (PinfallScript.h).
    static void play(frmFrame* f, const char* script) {
        for (const PinfallStep& s : parseScript(script)) {
            // Ball 1 picks the first-ball panel, ball 2 the second-ball panel, and any other
            // number the fill-ball panel; the same choice is made for the no option, the pin boxes
            // and the done button.
            QRadioButton* yes = s.ball == 1   ? f->optFirstYes
                                : s.ball == 2 ? f->optSecondYes
                                              : f->optFillYes;
            QRadioButton* no = s.ball == 1   ? f->optFirstNo
                               : s.ball == 2 ? f->optSecondNo
                                             : f->optFillNo;
            // Pin boxes are indexed by pin number, 1 to 10.
            const auto& boxes = s.ball == 1   ? f->chkFirstPinfall
                                : s.ball == 2 ? f->chkSecondPinfall
                                              : f->chkFillPinfall;
            QPushButton* done = s.ball == 1   ? f->cmdFirstDone
                                : s.ball == 2 ? f->cmdSecondDone
                                              : f->cmdFillDone;
            // A yes step only clicks the yes option. A no step clicks no, ticks each listed pin,
            // then presses the panel's done button. For example, "N2:4,7" clicks optSecondNo,
            // ticks chkSecondPinfall[4] and [7], then clicks cmdSecondDone. Each widget is checked
            // as enabled first, so a script that does not fit the screen's state fails with the
            // script text in the message.
            if (s.yes) {
                EXPECT_TRUE(yes->isEnabled()) << script;
                yes->click();
                continue;
            }
            EXPECT_TRUE(no->isEnabled()) << script;
            no->click();
            for (int pin : s.pins) {
                EXPECT_TRUE(boxes[pin]->isEnabled()) << script << " pin " << pin;
                boxes[pin]->click();
            }
            EXPECT_TRUE(done->isEnabled()) << script;
            done->click();
        }
    }

    // The column name is spliced into the text with arg, not bound, so callers must pass a plain
    // column name; the frame is found by event, game and frame number.
    QVariant frameField(int frameNum, const QString& field, int gameNum = 1) {
        return scalar(QStringLiteral("SELECT %1 FROM tblFrameInfo WHERE fldSessionNum = ? AND "
                                     "fldGameNum = ? AND fldFrameNum = ?")
                          .arg(field),
                      {event_, gameNum, frameNum});
    }
    // Counts the frame rows stored for one game of the current event.
    int frameRows(int gameNum = 1) {
        return scalar(
                   "SELECT COUNT(*) FROM tblFrameInfo WHERE fldSessionNum = ? AND "
                   "fldGameNum = ?",
                   {event_, gameNum})
            .toInt();
    }
};
