#include "shell/LKP_Globals.h"

#include <QFileInfo>

#include "platform/Conversions.h"
#include "platform/DataFolder.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/ErrorHandling.h"
#include "platform/FileReplacement.h"
#include "platform/Screen.h"
#include "platform/Statement.h"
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

    // One read and one write, each a statement prepared once.
    qint32 count = 0;
    qint64 total = 0;
    double average = 0.0;
    err([&] {
        Statement games(
            QStringLiteral("SELECT COUNT(*), COALESCE(SUM(fldGameScore), 0) FROM tblGameInfo "
                           "WHERE fldSessionNum = ?"));
        games.bind(1, eventKey);
        if (games.step()) {
            count = games.columnInt(0);
            total = games.columnInt64(1);
        }
    });
    if (count > 0)
        average = Conv::roundAway(double(total) / count, 2);
    err([&] { lkp.SeriesTotal = Conv::toLong(double(total)); });
    lkp.SeriesAverage = average;
    lkp.GamesRecorded = count;

    // Each field that does not fit is reported and left as it was; the others are stored.
    QStringList fields;
    QVariantList values;
    auto set = [&](const QString& field, const QVariant& value) {
        err([&] {
            values << Database::toStored(Database::fieldType(QStringLiteral("tblEventInfo"), field),
                                         value);
            fields << field + QStringLiteral(" = ?");
        });
    };
    set(QStringLiteral("fldSeriesTot"), lkp.SeriesTotal);
    set(QStringLiteral("fldSeriesAvg"), lkp.SeriesAverage);
    set(QStringLiteral("fldGmsRecorded"), lkp.GamesRecorded);
    if (fields.isEmpty())
        return;
    values << eventKey;
    err([&] {
        Database::execute(QStringLiteral("UPDATE tblEventInfo SET %1 WHERE fldSessionNum = ?")
                              .arg(fields.join(QStringLiteral(", "))),
                          values);
    });
}

void updateEverySeries() {
    ErrorScope err(QStringLiteral("LKP_Globals, Update_Series."));
    // Each event's games counted and totalled (a Null score counts as 0); only the events whose
    // stored values differ are written.
    err([&] {
        Database::execute(QStringLiteral(
            "UPDATE tblEventInfo SET fldSeriesTot = s.total, fldSeriesAvg = s.average, "
            "fldGmsRecorded = s.games FROM (SELECT k, games, total, CASE WHEN games > 0 THEN "
            "lk_round_away(total * 1.0 / games, 2) ELSE 0.0 END AS average FROM (SELECT "
            "e.fldSessionNum AS k, COUNT(g.fldGameKey) AS games, COALESCE(SUM(g.fldGameScore), "
            "0) AS total FROM tblEventInfo e LEFT JOIN tblGameInfo g ON g.fldSessionNum = "
            "e.fldSessionNum GROUP BY e.fldSessionNum)) s WHERE tblEventInfo.fldSessionNum = s.k "
            "AND s.total BETWEEN -2147483648 AND 2147483647 AND (fldSeriesTot IS NOT s.total OR "
            "fldSeriesAvg IS NOT s.average OR fldGmsRecorded IS NOT s.games)"));
    });
    // A total past 32 bits is left to Update_Series, which reports it and stores the rest.
    QList<qint64> unfit;
    err([&] {
        Statement q(
            QStringLiteral("SELECT fldSessionNum FROM tblGameInfo GROUP BY fldSessionNum "
                           "HAVING SUM(fldGameScore) NOT BETWEEN -2147483648 AND "
                           "2147483647 ORDER BY fldSessionNum"));
        while (q.step())
            unfit << q.columnInt64(0);
    });
    for (qint64 key : std::as_const(unfit))
        Update_Series(key);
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
    lkp.ConfigHHType = lkp.HHType;
    lkp.ConfigHHSyncDir = lkp.HHSyncDir;
}

void Write_Config() {
    // Written whole beside the file and put in its place: a failed write leaves the old file.
    const QString lines[] = {
        QStringLiteral("# General configuration file for Lanekeep."),
        QStringLiteral("# Please do not edit this file unless specifically instructed to"),
        QStringLiteral("# do so by Lanekeep support staff."),
        QStringLiteral("#"),
        QStringLiteral("# Handheld type, either Palm (Palm OS) or PPC (Pocket PC)"),
        QStringLiteral("HHTYPE=\"") + lkp.HHType + QLatin1Char('"'),
        QStringLiteral("# Synchronization Directory"),
        QStringLiteral("HHSYNCDIR=\"") + lkp.HHSyncDir + QLatin1Char('"'),
    };
    QByteArray bytes;
    for (const QString& line : lines) {
        Cp1252::encodeTo(line, bytes);
        bytes.append("\r\n", 2);
    }
    try {
        replaceFile(DataFolder::file(QString::fromLatin1(ConfigFileName)), bytes);
    } catch (const FolderNotSynced&) {
        // In place, though a power cut may still undo it: what it holds is in effect.
        lkp.ConfigHHType = lkp.HHType;
        lkp.ConfigHHSyncDir = lkp.HHSyncDir;
        throw;
    } catch (const AppError&) {
        // Not written, so not in effect: a type chosen on the setup screen included.
        lkp.HHType = lkp.ConfigHHType;
        lkp.HHSyncDir = lkp.ConfigHHSyncDir;
        throw;
    }
    lkp.ConfigHHType = lkp.HHType;
    lkp.ConfigHHSyncDir = lkp.HHSyncDir;
}
