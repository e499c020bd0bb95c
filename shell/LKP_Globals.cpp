#include "shell/LKP_Globals.h"

#include <QFileInfo>

#include "platform/Conversions.h"
#include "platform/DataFolder.h"
#include "platform/Dialogs.h"
#include "platform/ErrorHandling.h"
#include "platform/Recordset.h"
#include "platform/Screen.h"
#include "platform/TextFile.h"

LkpState lkp;

QVariant Check_Null(const QVariant& value, bool numeric) {
    if (value.isValid() && !value.isNull())
        return value;
    return numeric ? QVariant(qint16(0)) : QVariant(QString());
}

void Proc_ChgGmScore(const QString& ball, QString& result, const QString& whichBall) {
    const QString b = Check_Null(ball, false).toString();
    if (b.isEmpty())
        return;
    if (b == QLatin1String("X") || b == QLatin1String("/")) {
        result = b;
        return;
    }
    const int pins = int(b.count(QLatin1Char('-'))) + 1;
    result = QString::number(whichBall == QLatin1String("First") ? 10 - pins : pins);
}

void Update_Series(qint64 eventKey) {
    ErrorScope err(QStringLiteral("LKP_Globals, Update_Series."));
    // A missing event row is passed over in silence: nothing is stored.
    err.onError(ErrNum::NoCurrentRecord, [](const AppError&) {});

    Recordset games;
    qint32 count = 0;
    qint64 total = 0;
    double average = 0.0;
    err([&] {
        games.open(QStringLiteral("SELECT fldGameNum, fldGameScore FROM tblGameInfo "
                                  "WHERE fldSessionNum = ? ORDER BY fldGameNum"),
                   {eventKey});
        count = games.recordCount();
    });
    err([&] {
        if (count == 0)
            return;
        for (games.moveFirst(); !games.eof(); games.moveNext())
            total += Check_Null(games.field(QStringLiteral("fldGameScore")), true).toInt();
        average = Conv::roundAway(double(total) / count, 2);
    });
    games.close();
    err([&] { lkp.SeriesTotal = Conv::toLong(double(total)); });
    lkp.SeriesAverage = average;

    Recordset event;
    err([&] {
        event.open(QStringLiteral("SELECT fldSessionNum, fldSeriesTot, fldSeriesAvg, "
                                  "fldGmsRecorded FROM tblEventInfo WHERE fldSessionNum = ?"),
                   {eventKey});
    });
    err([&] { event.setField(QStringLiteral("fldSeriesTot"), lkp.SeriesTotal); });
    err([&] { event.setField(QStringLiteral("fldSeriesAvg"), lkp.SeriesAverage); });
    lkp.GamesRecorded = count;
    err([&] { event.setField(QStringLiteral("fldGmsRecorded"), lkp.GamesRecorded); });
    err([&] { event.update(); });
}

void Confirm_Exit(int& answer) {
    answer = msgBox(QStringLiteral("Exit Lanekeep?"), MsgButtons::YesNo, MsgIcon::Question,
                    QStringLiteral("Confirm - Exit"), MsgDefault::Second);
    if (answer == MsgAnswer::Yes)
        dialogs().endProgram();
}

void Confirm_Reset(int& answer) {
    answer = msgBox(QStringLiteral("Resetting the form will erase the data in the form\nContinue?"),
                    MsgButtons::YesNo, MsgIcon::Question, QStringLiteral("Confirm - Form Reset"),
                    MsgDefault::First);
}

void Return_To_Previous_Form() {
    Screens::returnToPrevious();
    // The program is never left running without a screen: with none left, the main menu.
    if (!Screens::closingAll() && Screens::stack().isEmpty())
        Screens::show(QString::fromLatin1(MainMenuScreen));
}

void Return_To_Main_Menu() {
    Screens::returnTo(QString::fromLatin1(MainMenuScreen));
}

void Show_Help(int topic) {
    dialogs().showHelp(topic);
}

void Show_About() {
    // Choosing About while the box is open leaves it as it is.
    Screens::load(QStringLiteral("frmAbout"));
}

void Read_Config(bool& found) {
    const QString path = DataFolder::file(QString::fromLatin1(ConfigFileName));
    found = QFileInfo::exists(path);
    if (!found)
        return;
    TextFile file(path, TextFile::Mode::Input);
    while (!file.atEnd()) {
        const QString line = file.readLine();
        if (line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        // Keys are taken exactly as written: no trimming, letter case counts.
        const QString key = line.left(equals);
        QString* setting = nullptr;
        if (key == QLatin1String("HHTYPE"))
            setting = &lkp.HHType;
        else if (key == QLatin1String("HHSYNCDIR"))
            setting = &lkp.HHSyncDir;
        if (!setting)
            continue;
        const qsizetype quote = line.indexOf(QLatin1Char('"'));
        if (quote < 0) {
            // Not written by Write_Config: the value stands unquoted after the "=".
            *setting = line.mid(equals + 1);
            continue;
        }
        // From the first double quote up to, not including, the line's last character.
        *setting = line.mid(quote + 1, qMax<qsizetype>(0, line.size() - 1 - (quote + 1)));
    }
}

void Write_Config() {
    TextFile file(DataFolder::file(QString::fromLatin1(ConfigFileName)), TextFile::Mode::Output);
    file.writeLine(QStringLiteral("# General configuration file for Lanekeep."));
    file.writeLine(
        QStringLiteral("# Please do not edit this file unless specifically instructed to"));
    file.writeLine(QStringLiteral("# do so by Lanekeep support staff."));
    file.writeLine(QStringLiteral("#"));
    file.writeLine(QStringLiteral("# Handheld type, either Palm (Palm OS) or PPC (Pocket PC)"));
    file.writeLine(QStringLiteral("HHTYPE=\"") + lkp.HHType + QLatin1Char('"'));
    file.writeLine(QStringLiteral("# Synchronization Directory"));
    file.writeLine(QStringLiteral("HHSYNCDIR=\"") + lkp.HHSyncDir + QLatin1Char('"'));
    file.close();
}
