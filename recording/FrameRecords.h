#pragma once
// The record work of the frame screen: its event, game and frame data sources, and the frame
// row as the screen writes it. No widgets here; the screen reads and fills its boxes.

#include <QString>

#include "platform/DataControl.h"
#include "platform/ErrorHandling.h"

// One frame as the frame screen stores it, field for field.
struct FrameRow {
    qint16 frameNum = 0;
    qint16 gameNum = 0;
    qint32 sessionNum = 0;
    double laneBowled = 0.0;
    QString ballUsed;
    QString footPos;
    QString laneTgt;
    QString firstBallRes;
    QString secondBallRes;
    QString fillBallRes;
    QString comment;
    QString lineScore;
};

class FrameRecords {
public:
    // The event row, the game row and the game's frames in frame-number order.
    void openEvent(qint32 sessionNum);
    void openGame(qint32 sessionNum, qint16 gameNum);
    void openFrames(qint32 sessionNum, qint16 gameNum);

    Recordset& event() { return adoLKPEvent.recordset(); }
    Recordset& game() { return adoLKPGame.recordset(); }
    Recordset& frames() { return adoLKPFrame.recordset(); }

    // Starts a new frame row; it becomes the current row and is stored by storeFrame.
    void beginFrame();
    bool newRowPending() const { return newRowPending_; }

    // Writes the frame into the current row (each field one step of `err`), stores the row and
    // reads it back so that a new row carries its key. True when a new row was inserted.
    bool storeFrame(const FrameRow& row, ErrorScope& err);

    DataControl adoLKPEvent;
    DataControl adoLKPGame;
    DataControl adoLKPFrame;

private:
    bool newRowPending_ = false;
};

// The value of a field read as text; a field without a value raises 94 (invalid use of Null).
QString fieldText(const QVariant& value);
