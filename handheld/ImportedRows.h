#pragma once
// The tables of the rows an import run added, through which games find their events and frames
// their games by the handheld's own ids: exact text, and the first row added with an id wins.

#include <QHash>
#include <QString>
#include <QStringView>
#include <deque>

#include "platform/TextHash.h"

struct ImportedEvent {
    qint64 key = 0;    // fldSessionNum of the new row
    QString eventId;   // the handheld event id, raw text
    QString recordId;  // characters 1-10 of the record line
    QStringView matchId() const { return eventId; }
};

// A run may add hundreds of thousands of games: each keeps its three texts in one.
class ImportedGame {
public:
    ImportedGame(qint64 eventKey, qint64 gameKey, QStringView eventId, QStringView gameId,
                 QStringView recordId)
        : eventKey(eventKey),
          gameKey(gameKey),
          eventIdSize_(eventId.size()),
          gameIdSize_(gameId.size()) {
        ids_.reserve(eventId.size() + gameId.size() + recordId.size());
        ids_.append(eventId).append(gameId).append(recordId);
    }
    qint64 eventKey = 0;  // fldSessionNum of the game's event
    qint64 gameKey = 0;   // fldGameKey of the new row
    QStringView eventId() const { return QStringView(ids_).first(eventIdSize_); }
    QStringView gameId() const { return QStringView(ids_).sliced(eventIdSize_, gameIdSize_); }
    QStringView recordId() const { return QStringView(ids_).sliced(eventIdSize_ + gameIdSize_); }
    QStringView matchId() const { return gameId(); }

private:
    QString ids_;
    qsizetype eventIdSize_ = 0;
    qsizetype gameIdSize_ = 0;
};

// Rows are found by their matchId().
template <class Row>
class ImportedRows {
public:
    void clear() {
        firstById_.clear();
        rows_.clear();
    }
    void append(const Row& row) {
        rows_.push_back(row);
        // The key views the id of the row as stored: a row's text never changes, and a row
        // never moves (rows are only added at the end, each block of them staying where it is,
        // so that a large run never holds two copies of the table while it grows).
        // The first row added with an id wins; a new id's place is 0 until it is set.
        int& place = firstById_[TextViewKey{rows_.back().matchId()}];
        if (place == 0)
            place = int(rows_.size());
    }
    // The first row appended with this id, or nullptr.
    const Row* find(QStringView id) const {
        auto it = firstById_.constFind(TextViewKey{id});
        return it == firstById_.constEnd() ? nullptr : &rows_[*it - 1];
    }
    qint32 count() const { return qint32(rows_.size()); }
    const std::deque<Row>& rows() const { return rows_; }

private:
    std::deque<Row> rows_;
    // The place of the first row with each id, from 1.
    QHash<TextViewKey, int> firstById_;
};
