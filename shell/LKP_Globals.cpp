#include "shell/LKP_Globals.h"

#include "platform/Conversions.h"
#include "platform/Dialogs.h"
#include "platform/ErrorHandling.h"
#include "platform/Recordset.h"
#include "platform/Screen.h"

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

void Update_Series(qint32 eventKey) {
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
