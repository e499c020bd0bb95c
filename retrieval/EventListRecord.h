#pragma once
// The record work of the event list: the events it lists in either mode, and the deletion of
// an event with its frames and games, row by row, frames first, as one whole.

#include <QString>

#include "platform/DataControl.h"
#include "platform/ErrorHandling.h"

class EventListRecord {
public:
    // Every event, by name and then by date bowled; returns the count.
    int Load_All_Events();
    // The rows of a search's query, in the search's order; returns the count. Without a
    // search there is nothing to list.
    int Load_Search(const DataControl* search);

    // Deletes every row of `TableName` that belongs to the event `CurrentSessionNum`, through
    // `DataCtl`; says so when there is none. `RecLabel` and `EventName` name them in the box.
    // False when a row could not be read or deleted (the box has said why); it stops there.
    bool Delete_Records(DataControl& DataCtl, const QString& TableName, const QString& OrderField,
                        const QString& RecLabel, const QString& EventName);
    // Deletes the event row `CurrentSessionNum` itself.
    void Delete_Event();
    // Deletes the event `CurrentSessionNum` with its frames and games, in that order, all in
    // one transaction: a crash in the middle leaves the event whole. `err` reports the failures
    // of the event row's deletion and of storing the whole. True only when the deletion is
    // stored; after a failure nothing of it is.
    bool deleteWholeEvent(const QString& EventName, ErrorScope& err);

    DataControl adoLKPEvent;
    DataControl adoLKPGame;
    DataControl adoLKPFrame;
};
