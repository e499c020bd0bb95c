#pragma once
// The game record behind the game screen: the event's games one at a time, a new game pending
// until it is stored, the frames that tell whether the bowler alternated lanes, and the lane
// pair that a starting lane gives.

#include <QString>
#include <optional>

#include "platform/DataControl.h"

// A stored game as the screen shows it.
struct GameValues {
    QString StartLane;  // digits
    QString GameScore;  // digits; a score stored without a value shows 0
    QString LaneCond;
    QString Comment;
};

class GameRecord {
public:
    // The event row; sets `EventNumGames`. Returns the event's name and its date (short form).
    std::pair<QString, QString> Read_Event();
    // The event's games in game-number order, the first one current; sets `GamesRecorded`.
    void Read_Games();

    // Begins the event's next game (pending until stored) with the defaults of a new game,
    // counting it in `GamesRecorded` and numbering it in `CurrentGameNum`.
    void Add_Game();
    // Drops a pending new game and takes back its count and number.
    void Drop_New_Game();
    // Writes the current game (the pending new one or the stored one) and stores it; false when
    // the store failed (the error box has been shown and a new game is still pending).
    bool Update_Game(const QString& laneCond, const QString& comment);
    // Reads the current stored game; sets `CurrentGameNum`, the lanes, the codes and, for a
    // game with frames, `FrmsRecorded` and `AltLanes`.
    GameValues Load_Game();
    // Counts the game's frame rows and compares the lanes of its first two frames.
    void Get_Frame_Lanes();
    // Reads a starting lane; on acceptance sets the start lane and the pair it gives.
    bool Calc_Lane_Pair(const QString& startLane);
    // The score a score box holds (its leading number), or nothing when it does not fit.
    static std::optional<qint16> Read_Score(const QString& text);

    // Moves to the stored game after (before) the current one; false, staying, when there is none.
    bool Move_Next();
    bool Move_Previous();
    // True while the current game is a new game that has not been stored yet.
    bool isNew() const { return pendingNew_; }
    // "k of N".
    static QString Game_Number_Text();
    // The option a stored score type selects: "P", "L", anything else "N".
    static QString Shown_Score_Type(const QString& stored);

    DataControl adoLKPEvent;
    DataControl adoLKPGame;
    DataControl adoLKPFrame;

    qint16 StartLane = 0;
    qint16 LeftLane = 0;
    qint16 RightLane = 0;
    QString LanePair;
    qint16 GameScore = 0;
    QString ScoreType;
    QString BowlHand;
    QString HHRecordID;
    qint32 FrmsRecorded = 0;

private:
    bool pendingNew_ = false;
};
