#pragma once
// Reads the rows that the statistics passes of the report writer count, with only the fields
// they use: the events the event query selects, in the order it returns them; each event's
// games in game-number order; each game's frames in frame-number order. The passes' walk reads
// the database here and nowhere else.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVariant>
#include <array>
#include <memory>
#include <optional>

// Each field as stored, converted as its table declares it; Null is an invalid QVariant.
struct EventFields {
    QVariant sessionNum, dateBowled, numGames, seriesTot;
};
struct GameFields {
    QVariant gameNum, gameScore, scoreType;
};
// A frame is read as the engine holds it, since the passes read every frame of every game: its
// texts as UTF-8, valid until the next frame is read.
struct FrameFields {
    // The number when stored whole; otherwise `otherNum` holds it, converted as its table
    // declares it.
    bool wholeNum = false;
    qint64 num = 0;
    QVariant otherNum;
    // Nothing for Null.
    std::optional<QByteArrayView> first, second, fill, marks;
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
    class Statement;
    std::unique_ptr<Statement> events_;
    std::unique_ptr<Statement> games_;
    std::unique_ptr<Statement> frames_;
    // The texts of a frame whose ball or marks were not stored as text.
    std::array<QByteArray, 4> converted_;
};
