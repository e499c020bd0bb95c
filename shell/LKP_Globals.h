#pragma once
// The program-wide state through which the screens hand the current selection to one another,
// and the small routines that every subsystem shares.

#include <QDate>
#include <QString>
#include <QVariant>

struct LkpState {
    qint32 CurrentSessionNum = 0;
    qint16 CurrentGameNum = 0;
    qint16 EntryMode = 0;  // 1 add, 2 edit, 3 reports and searches
    qint16 EventNumGames = 0;
    // Row counts are kept in 32 bits so that a large count is never stored wrong.
    qint32 GamesRecorded = 0;
    qint32 FramesRecorded = 0;
    qint32 SeriesTotal = 0;
    double SeriesAverage = 0.0;
    QDate TodayDate;
    qint16 GameStartLane = 0;
    QString GameScoreType;
    bool AltLanes = false;
    QString HHType;
    QString HHSyncDir;
    // The two settings as the configuration file holds them, as last read or written: what a
    // failed write puts back in effect.
    QString ConfigHHType;
    QString ConfigHHSyncDir;
};

// The one instance; tests reset it with `lkp = LkpState{}`.
extern LkpState lkp;

namespace EntryModes {
constexpr qint16 Add = 1;
constexpr qint16 Edit = 2;
constexpr qint16 Reports = 3;
}  // namespace EntryModes

// The value unchanged, or "" (text) / 0 (numeric) when it is Null. An empty text stays empty.
QVariant Check_Null(const QVariant& value, bool numeric);
// The pin count of a stored ball result: "X" and "/" pass through, a pin list gives 10 minus
// its length for the "First" ball and its length otherwise; an empty result leaves `result`.
void Proc_ChgGmScore(const QString& ball, QString& result, const QString& whichBall);
// Recomputes an event's series total, average and game count from its game rows.
void Update_Series(qint64 eventKey);
// The same for every event, by one statement over all of them; only events whose stored values
// differ are written. The series globals are left to the caller.
void updateEverySeries();
// "Exit Lanekeep?"; ends the program on Yes, returns on No.
void Confirm_Exit(int& answer);
// "Resetting the form will erase the data in the form"; the answer only.
void Confirm_Reset(int& answer);

// Navigation between the screens.
void Return_To_Previous_Form();
void Return_To_Main_Menu();
// Shows the help page of a topic (0 the contents).
void Show_Help(int topic = 0);
// Loads the About box over the calling screen.
void Show_About();

// The configuration file in the data folder: comment lines and the two handheld settings.
inline constexpr const char* ConfigFileName = "lnkpcfg.conf";
// Reads HHType and HHSyncDir from the configuration file; `found` tells whether the file
// exists (when it does not, nothing else changes). Raises AppError when it cannot be read.
void Read_Config(bool& found);
// Writes the whole configuration file anew from HHType and HHSyncDir. Raises AppError when it
// cannot be written, and then puts back in effect the settings that the file holds; raises
// FolderNotSynced when the new file is in place but its folder could not be synced, and then
// the settings written stay in effect.
void Write_Config();

// The screen at the bottom of the stack.
inline constexpr const char* MainMenuScreen = "frmMain";
