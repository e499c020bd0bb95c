#pragma once
// The record work of the event list: the events it lists in either mode, and the deletion of
// an event with its frames and games, row by row, frames first.

#include <QString>

#include "platform/DataControl.h"

class EventListRecord {
public:
    // Every event, by name and then by date bowled; returns the count.
    int Load_All_Events();
    // The rows of a search's query, in the search's order; returns the count. Without a
    // search there is nothing to list.
    int Load_Search(const DataControl* search);

    // Deletes every row of `TableName` that belongs to the event `CurrentSessionNum`, through
    // `DataCtl`; says so when there is none. `RecLabel` and `EventName` name them in the box.
    void Delete_Records(DataControl& DataCtl, const QString& TableName, const QString& OrderField,
                        const QString& RecLabel, const QString& EventName);
    // Deletes the event row `CurrentSessionNum` itself.
    void Delete_Event();

    DataControl adoLKPEvent;
    DataControl adoLKPGame;
    DataControl adoLKPFrame;
};
