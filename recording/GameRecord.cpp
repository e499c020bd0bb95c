/*
 * Drives the game screen through three data sources, one each for the event row, the event's games
 * and one game's frames. Read_Event and Read_Games load the event and its games. Load_Game then
 * copies the current game row into the public fields and into the lkp counters. Add_Game only
 * advances counters and marks a game pending. Update_Game inserts or updates the row, and
 * Drop_New_Game takes the counters back. While a game is pending, Move_Next and Move_Previous
 * refuse to move, so the pending game never loses its place.
 */
#include "recording/GameRecord.h"

#include <cmath>

#include "platform/Conversions.h"
#include "platform/ErrorHandling.h"
#include "platform/Regional.h"
#include "shell/LKP_Globals.h"

namespace {

QString textOf(const QVariant& value) {
    return Check_Null(value, false).toString();
}

// The highest starting lane whose even partner still fits a 16-bit lane number.
constexpr double HighestStartLane = 32766.0;

}  // namespace

std::pair<QString, QString> GameRecord::Read_Event() {
    adoLKPEvent.setRecordSource(
        QStringLiteral("SELECT * FROM tblEventInfo where fldSessionNum = ?"),
        {lkp.CurrentSessionNum});
    adoLKPEvent.refresh();
    Recordset& rs = adoLKPEvent.recordset();
    const QString name = textOf(rs.field(QStringLiteral("fldEventName")));
    const QString date = Regional::shortDate(rs.field(QStringLiteral("fldDateBowled")).toDate());
    // The event's declared game count is what Game_Number_Text shows as N.
    lkp.EventNumGames = Conv::toInteger(Check_Null(rs.field(QStringLiteral("fldNumGames")), true));
    return {name, date};
}

void GameRecord::Read_Games() {
    adoLKPGame.setRecordSource(
        QStringLiteral("SELECT * FROM tblGameInfo WHERE fldSessionNum = ? ORDER BY fldGameNum"),
        {lkp.CurrentSessionNum});
    adoLKPGame.refresh();
    // Reopening the games drops any game begun on the screen. With two stored rows, GamesRecorded
    // becomes 2, and Add_Game then makes it 3.
    pendingNew_ = false;
    lkp.GamesRecorded = adoLKPGame.recordset().recordCount();
}

void GameRecord::Add_Game() {
    // The row is begun when it is first stored; until then the stored games stay as they are
    // and the current position stays on the last of them.
    pendingNew_ = true;
    // No row is added yet, only counters. With CurrentGameNum 2, the pending game is numbered 3,
    // and Update_Game stores that number.
    lkp.GamesRecorded += 1;
    lkp.FramesRecorded = 0;
    lkp.CurrentGameNum = qint16(lkp.CurrentGameNum + 1);
    GameScore = 0;
    HHRecordID = QStringLiteral("NONE");
    BowlHand = QStringLiteral("N");
    FrmsRecorded = 0;
}

void GameRecord::Drop_New_Game() {
    // The early return keeps a second call from taking the counters back twice. The defaults
    // Add_Game set on the fields stay as they are.
    if (!pendingNew_)
        return;
    pendingNew_ = false;
    lkp.GamesRecorded -= 1;
    lkp.CurrentGameNum = qint16(lkp.CurrentGameNum - 1);
}

bool GameRecord::Update_Game(const QString& laneCond, const QString& comment) {
    // A game begun on the screen is added to the table by its first store, so a failure of that
    // store is the failure of adding the game.
    ErrorScope err(pendingNew_ ? QStringLiteral("Game Information, Add_Game.")
                               : QStringLiteral("Game Information, Update_Game."));
    Recordset& rs = adoLKPGame.recordset();
    auto set = [&](const char* field, const QVariant& value) {
        err.retry([&] { rs.setField(QString::fromLatin1(field), value); });
    };
    // Only a pending game gets addNew, so its store inserts; otherwise the current stored row is
    // updated in place.
    if (pendingNew_)
        err([&] { rs.addNew(); });
    set("fldSessionNum", lkp.CurrentSessionNum);
    set("fldGameNum", lkp.CurrentGameNum);
    set("fldStartLane", StartLane);
    set("fldLeftLane", LeftLane);
    set("fldRightLane", RightLane);
    set("fldLanePair", LanePair);
    set("fldGameScore", GameScore);
    set("fldLaneCond", laneCond);
    set("fldComment", comment);
    set("fldFrmsRecorded", FrmsRecorded);
    set("fldHHRecordID", HHRecordID);
    set("fldBowlHand", BowlHand);
    set("fldScoreType", ScoreType);
    if (err.retry([&] { rs.update(); }))
        pendingNew_ = false;
    // The result is taken from err.failed() rather than from the update's own result.
    return !err.failed();
}

GameValues GameRecord::Load_Game() {
    ErrorScope err(QStringLiteral("Game Information, Load_Game."));
    Recordset& rs = adoLKPGame.recordset();
    // Each numeric field goes through Check_Null with true and then Conv::toInteger.
    auto number = [&](const char* field) {
        return Conv::toInteger(Check_Null(rs.field(QString::fromLatin1(field)), true));
    };
    GameValues v;
    err.retry([&] { lkp.CurrentGameNum = number("fldGameNum"); });
    err.retry([&] { StartLane = number("fldStartLane"); });
    err.retry([&] { LeftLane = number("fldLeftLane"); });
    err.retry([&] { RightLane = number("fldRightLane"); });
    // StartLane keeps its previous value if reading fldStartLane failed, and that older value is
    // what the screen shows.
    v.StartLane = QString::number(StartLane);
    err.retry(
        [&] { ScoreType = Shown_Score_Type(textOf(rs.field(QStringLiteral("fldScoreType")))); });
    err.retry([&] { BowlHand = textOf(rs.field(QStringLiteral("fldBowlHand"))); });
    err.retry([&] { HHRecordID = textOf(rs.field(QStringLiteral("fldHHRecordID"))); });
    err.retry([&] { v.Comment = textOf(rs.field(QStringLiteral("fldComment"))); });
    err.retry([&] { v.LaneCond = textOf(rs.field(QStringLiteral("fldLaneCond"))); });
    err.retry([&] { v.GameScore = QString::number(number("fldGameScore")); });
    // Frames are read only for score types P and L. For N, AltLanes keeps whatever value it held
    // before.
    if (ScoreType != QLatin1String("N"))
        err.retry([&] { Get_Frame_Lanes(); });
    else
        FrmsRecorded = 0;
    return v;
}

void GameRecord::Get_Frame_Lanes() {
    adoLKPFrame.setRecordSource(QStringLiteral("SELECT * FROM tblFrameInfo WHERE fldSessionNum = ? "
                                               "AND fldGameNum = ? ORDER BY fldFrameNum"),
                                {lkp.CurrentSessionNum, lkp.CurrentGameNum});
    adoLKPFrame.refresh();
    Recordset& frames = adoLKPFrame.recordset();
    FrmsRecorded = frames.recordCount();
    // With frames on lanes 7 then 8, AltLanes is true; with 7 then 7 it is false.
    if (FrmsRecorded >= 2) {
        frames.moveFirst();
        const qint16 first =
            Conv::toInteger(Check_Null(frames.field(QStringLiteral("fldLaneBowled")), true));
        frames.moveNext();
        const qint16 second =
            Conv::toInteger(Check_Null(frames.field(QStringLiteral("fldLaneBowled")), true));
        lkp.AltLanes = first != second;
    } else {
        // Without two frames there is nothing to compare; a game keeps the choice of a new game.
        lkp.AltLanes = true;
    }
    // The frame recordset is closed once counted, so it holds no open query between games.
    frames.close();
}

bool GameRecord::Calc_Lane_Pair(const QString& startLane) {
    const double n = Conv::roundHalfEven(Conv::valOrInfinity(startLane));
    // The negated range test also rejects a NaN, since every comparison with NaN is false. A
    // rejected lane leaves StartLane, the lanes and LanePair unchanged.
    if (!(n >= 1.0 && n <= HighestStartLane))
        return false;
    StartLane = qint16(n);
    // An odd start is the left lane, an even one the right. Both "11" and "12" give the pair
    // "11-12".
    if (StartLane % 2 == 1) {
        LeftLane = StartLane;
        RightLane = qint16(StartLane + 1);
    } else {
        LeftLane = qint16(StartLane - 1);
        RightLane = StartLane;
    }
    LanePair = QStringLiteral("%1-%2").arg(LeftLane).arg(RightLane);
    return true;
}

std::optional<qint16> GameRecord::Read_Score(const QString& text) {
    const double n = Conv::roundHalfEven(Conv::valOrInfinity(text));
    // Values past the qint16 range give nothing instead of wrapping in the cast below.
    if (!(n >= -32768.0 && n <= 32767.0))
        return std::nullopt;
    return qint16(n);
}

bool GameRecord::Move_Next() {
    Recordset& rs = adoLKPGame.recordset();
    if (pendingNew_ || rs.eof())
        return false;
    rs.moveNext();
    // Stepping past the last game sets eof, so moveLast puts the current row back on that game
    // before reporting false.
    if (rs.eof()) {
        rs.moveLast();
        return false;
    }
    return true;
}

bool GameRecord::Move_Previous() {
    Recordset& rs = adoLKPGame.recordset();
    if (pendingNew_ || rs.bof())
        return false;
    rs.movePrevious();
    // Symmetric to Move_Next: stepping before the first game is undone by moveFirst.
    if (rs.bof()) {
        rs.moveFirst();
        return false;
    }
    return true;
}

QString GameRecord::Game_Number_Text() {
    return QStringLiteral("%1 of %2").arg(lkp.CurrentGameNum).arg(lkp.EventNumGames);
}

QString GameRecord::Shown_Score_Type(const QString& stored) {
    if (stored == QLatin1String("P") || stored == QLatin1String("L"))
        return stored;
    return QStringLiteral("N");
}
