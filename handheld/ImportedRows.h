#pragma once
// The tables of the rows an import run added, through which games find their events and frames
// their games by the handheld's own ids: exact text, and the first row added with an id wins.

#include <QHash>
#include <QString>
#include <QVector>

struct ImportedEvent {
    qint64 key = 0;    // fldSessionNum of the new row
    QString eventId;   // the handheld event id, raw text
    QString recordId;  // characters 1-10 of the record line
};

struct ImportedGame {
    qint64 eventKey = 0;  // fldSessionNum of the game's event
    qint64 gameKey = 0;   // fldGameKey of the new row
    QString eventId;
    QString gameId;
    QString recordId;
};

// `Id` is the member that rows are found by.
template <class Row, QString Row::*Id>
class ImportedRows {
public:
    void clear() {
        firstById_.clear();
        rows_.clear();
    }
    void append(const Row& row) {
        rows_.append(row);
        // The key views the id of the row as stored: a row's text never changes, and moving
        // the row keeps it where it is.
        const QStringView id = rows_.constLast().*Id;
        if (!firstById_.contains(id))
            firstById_.insert(id, int(rows_.size() - 1));
    }
    // The first row appended with this id, or nullptr.
    const Row* find(QStringView id) const {
        auto it = firstById_.constFind(id);
        return it == firstById_.constEnd() ? nullptr : &rows_[*it];
    }
    qint32 count() const { return qint32(rows_.size()); }
    const QVector<Row>& rows() const { return rows_; }

private:
    QVector<Row> rows_;
    QHash<QStringView, int> firstById_;
};
