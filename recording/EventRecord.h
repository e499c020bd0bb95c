#pragma once
// The event record behind the event screen: begins a new event, reads a stored one, stores the
// values the screen gathered, and keeps the current-selection variables in step with it.

#include <QDate>
#include <QString>
#include <optional>

#include "platform/Recordset.h"

// One event as the screen shows and stores it.
struct EventValues {
    QString EventName;
    QDate DateBowled;
    QString CenterName;
    QString CenterLoc;
    qint16 NumGames = 0;
    QString Comment;
    QString HHRecordID;
    QString EventType;
};

class EventRecord {
public:
    // Opens the event table; the screen is bound to one of its rows at a time.
    void Open();
    // Begins a new event: the row stays pending until its first successful save, and a row
    // still pending from before is dropped. Resets the current-selection variables.
    void Add_Event();
    // Reads the event `CurrentSessionNum` and sets the games count, series and game count.
    EventValues Load_Event();
    // Writes the values into the bound row and stores it, reads the key back into
    // `CurrentSessionNum`, recounts the games and, when there are any, recomputes the series.
    void Update_Event(const EventValues& values);
    // Forgets what the bound row holds unsaved: a pending new row is never stored and a stored
    // row keeps its stored values.
    void Drop_Unsaved();
    // True while the bound row is a new row that has not been stored yet.
    bool isNew() const { return pendingNew_; }

    // "Incomplete event record, only k of N entered." when the event has fewer games than
    // it declares.
    static void Check_Incomplete_Event();
    // The location stored for events at a centre (name compared without letter case), an
    // empty text for a location stored without a value, nothing when no event names the centre.
    static std::optional<QString> Find_Center_Location(const QString& centerName);

    Recordset rsEvent;

private:
    bool pendingNew_ = true;
};
