#pragma once
// The record work of the game list: the games a search found, and the one-game report with the
// event, the game, every frame and a line score rebuilt from the stored ball results.

#include <QDateTime>
#include <QString>
#include <functional>

#include "platform/DataControl.h"

class GameListRecord {
public:
    // The rows of a search's query, in the search's order; returns the count. Without a search
    // there is nothing to list.
    int Load_Search(const DataControl* search);

    enum class Report {
        Written,        // the report is in the file
        NotOpened,      // the file could not be created (its box was shown)
        MissingRecord,  // the event or the game is gone; the file is closed
        Incomplete,     // a line could not be read or written (its box was shown)
    };
    // Writes the report of the game `CurrentGameNum` of the event `CurrentSessionNum` into
    // `file`, replacing it; a game without frames gets its "No Frames" box and note instead of
    // the frames and the line score.
    Report Write_Report(const QString& file);

    // The line-score marks of a frame row rebuilt from its ball results; `tenth` for the tenth
    // row, whose second and fill balls may meet a fresh rack.
    static QString Row_Marks(const QString& first, const QString& second, const QString& fill,
                             bool tenth);

    DataControl adoLKPEvent;
    DataControl adoLKPGame;
    DataControl adoLKPFrame;
};

// The clock whose time heads the game report (tests); an empty function restores the system's.
void setGameReportClock(std::function<QDateTime()> clock);
