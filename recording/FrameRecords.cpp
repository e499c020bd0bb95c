#include "recording/FrameRecords.h"

#include <QDate>

#include "platform/AppError.h"
#include "platform/Regional.h"

// The keys are bound, so that each text is prepared once for every game the screen opens.
void FrameRecords::openEvent(qint32 sessionNum) {
    adoLKPEvent.setRecordSource(
        QStringLiteral("SELECT tblEventInfo.* FROM tblEventInfo WHERE fldSessionNum = ?"),
        {sessionNum});
    adoLKPEvent.refresh();
}

void FrameRecords::openGame(qint32 sessionNum, qint16 gameNum) {
    adoLKPGame.setRecordSource(QStringLiteral("SELECT tblGameInfo.* FROM tblGameInfo WHERE "
                                              "fldSessionNum = ? AND fldGameNum = ? ORDER BY "
                                              "fldGameNum"),
                               {sessionNum, gameNum});
    adoLKPGame.refresh();
}

void FrameRecords::openFrames(qint32 sessionNum, qint16 gameNum) {
    newRowPending_ = false;
    adoLKPFrame.setRecordSource(QStringLiteral("SELECT * from tblFrameInfo WHERE fldSessionNum = "
                                               "? AND fldGameNum = ? ORDER BY fldFrameNum"),
                                {sessionNum, gameNum});
    adoLKPFrame.refresh();
}

void FrameRecords::beginFrame() {
    frames().addNew();
    newRowPending_ = true;
}

bool FrameRecords::storeFrame(const FrameRow& row, ErrorScope& err) {
    Recordset& rs = frames();
    auto set = [&](const char* field, const QVariant& value) {
        err([&] { rs.setField(QString::fromLatin1(field), value); });
    };
    // A text without content is stored as empty text, never as no value.
    auto text = [](const QString& s) { return s.isNull() ? QStringLiteral("") : s; };
    set("fldFrameNum", row.frameNum);
    set("fldGameNum", row.gameNum);
    set("fldSessionNum", row.sessionNum);
    set("fldLaneBowled", row.laneBowled);
    set("fldBallUsed", text(row.ballUsed));
    set("fldFootPos", text(row.footPos));
    set("fldLaneTgt", text(row.laneTgt));
    set("fldFirstBallRes", text(row.firstBallRes));
    set("fldSecondBallRes", text(row.secondBallRes));
    set("fldFillBallRes", text(row.fillBallRes));
    set("fldComment", text(row.comment));
    set("fldLineScore", text(row.lineScore));
    // Rows entered here are the program's own, also where the handheld first sent them.
    set("fldHHRecordID", QStringLiteral("NONE"));

    bool inserted = false;
    const bool wasNew = newRowPending_;
    if (!err([&] { rs.update(); }))
        return false;  // the row stays pending, nothing of it lost
    inserted = wasNew;
    newRowPending_ = false;
    err([&] { rs.resync(); });
    return inserted;
}

QString fieldText(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        throw AppError::invalidUseOfNull();
    if (value.typeId() == QMetaType::QDate)
        return Regional::shortDate(value.toDate());
    return value.toString();
}
