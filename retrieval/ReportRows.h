#pragma once
// Reads the rows that the statistics passes of the report writer count, with only the fields
// they use: the events the event query selects, in the order it returns them; each event's
// games in game-number order; each game's frames in frame-number order. The passes' walk reads
// the database here and nowhere else.

#include <QString>
#include <QVariant>
#include <memory>

// Each field as stored, converted as its table declares it; Null is an invalid QVariant.
struct EventFields {
    QVariant sessionNum, dateBowled, numGames, seriesTot;
};
struct GameFields {
    QVariant gameNum, gameScore, scoreType;
};
struct FrameFields {
    QVariant frameNum, first, second, fill, marks;
};

class ReportRows {
public:
    ReportRows();
    ~ReportRows();
    ReportRows(const ReportRows&) = delete;
    ReportRows& operator=(const ReportRows&) = delete;

    // Each raises AppError when the database fails. A level's rows are read after it is
    // opened and before it is opened again.
    // Runs the event query RptSQL.
    void openEvents();
    bool nextEvent(EventFields& event);
    void openGames(qint32 sessionNum);
    bool nextGame(GameFields& game);
    void openFrames(qint32 sessionNum, qint16 gameNum);
    bool nextFrame(FrameFields& frame);

private:
    class Query;
    std::unique_ptr<Query> events_;
    std::unique_ptr<Query> games_;
    std::unique_ptr<Query> frames_;
};
