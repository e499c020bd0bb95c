/*
 * Prepares and tears down the world each test runs in, and gives the tests short ways to write
 * fixture rows and read values back. SetUp points the data folder at the test's temporary
 * directory before it opens the database there. It then resets the shared state and the screens
 * and installs scripted dialogs. TearDown undoes these steps in the reverse order. The row helpers
 * all go through sql(), and scalar() reads through a Statement.
 */
#include "LanekeepTest.h"

#include <QApplication>

#include "app/AllScreens.h"
#include "platform/AppError.h"
#include "platform/DataFolder.h"
#include "platform/Database.h"
#include "platform/Screen.h"
#include "platform/Statement.h"
#include "shell/LKP_Globals.h"

void LanekeepTest::SetUp() {
    ASSERT_TRUE(dataDir_.isValid());
    // Set before the open, so that the database file named below is found in the temporary folder
    // and not in a real one.
    DataFolder::setOverride(dataDir_.path());
    Database::open(DataFolder::file(QString::fromLatin1(DataFolder::DatabaseFileName)));
    lkp = LkpState{};
    // LkpState{} leaves the date at its default, so today's date is put back after the reset.
    lkp.TodayDate = QDate::currentDate();
    Screens::reset();
    registerAllScreens();
    dialogs_ = new ScriptedDialogs;
}

void LanekeepTest::TearDown() {
    Screens::reset();
    // Screens dropped by the reset are deleted here, while the dialogs and the database they may
    // still use are alive.
    processEvents();
    delete dialogs_;
    dialogs_ = nullptr;
    Database::close();
    // An empty path clears the override for whatever runs next.
    DataFolder::setOverride(QString());
}

QString LanekeepTest::dataFile(const QString& name) const {
    return DataFolder::file(name);
}

qint64 LanekeepTest::sql(const QString& statement, const QVariantList& values) {
    return Database::execute(statement, values);
}

QVariant LanekeepTest::scalar(const QString& query, const QVariantList& values) {
    Statement q(query);
    // Placeholders are numbered from 1, so values[0] binds to the first "?".
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i + 1, values[i]);
    // Only the first row is stepped; a query that finds no row gives an invalid QVariant.
    return q.step() ? q.columnValue(0) : QVariant();
}

qint32 LanekeepTest::addEvent(const QString& name, const QDate& date, const QString& type,
                              int numGames) {
    return qint32(
        sql(QStringLiteral("INSERT INTO tblEventInfo (fldEventName, fldDateBowled, fldEventType, "
                           "fldNumGames, fldGmsRecorded, fldSeriesTot, fldSeriesAvg, "
                           "fldHHRecordID) VALUES (?, ?, ?, ?, 0, 0, 0, 'NONE')"),
            {name, date.toString(Qt::ISODate), type, numGames}));
}

qint32 LanekeepTest::addGame(qint32 session, int gameNum, int score, const QString& scoreType) {
    return qint32(sql(QStringLiteral("INSERT INTO tblGameInfo (fldSessionNum, fldGameNum, "
                                     "fldGameScore, fldScoreType, fldFrmsRecorded, "
                                     "fldHHRecordID, fldBowlHand) VALUES (?, ?, ?, ?, 0, "
                                     "'NONE', 'N')"),
                      {session, gameNum, score, scoreType}));
}

qint32 LanekeepTest::addFrame(qint32 session, int gameNum, int frameNum, const QString& first,
                              const QString& second, const QString& lineScore) {
    return qint32(sql(
        QStringLiteral("INSERT INTO tblFrameInfo (fldSessionNum, fldGameNum, "
                       "fldFrameNum, fldFirstBallRes, fldSecondBallRes, "
                       "fldLineScore, fldHHRecordID) VALUES (?, ?, ?, ?, ?, ?, "
                       "'NONE')"),
        {session, gameNum, frameNum, first.isNull() ? QString("") : first,
         second.isNull() ? QString("") : second, lineScore.isNull() ? QString("") : lineScore}));
}

void LanekeepTest::processEvents() {
    // Objects given to deleteLater are not deleted by processEvents alone outside an event loop,
    // so their DeferredDelete events are sent first.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

QString testDataFile(const QString& name) {
    return QStringLiteral(LANEKEEP_TEST_DATA "/") + name;
}

int errorNumberOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const AppError& e) {
        return e.number();
    }
    return 0;
}

QStringList LanekeepTest::visible() {
    QStringList names;
    for (const QString& n : Screens::loaded())
        if (Screens::find(n)->isVisible())
            names << n;
    return names;
}

QStringList captionsOf(const QList<QAction*>& actions) {
    QStringList out;
    for (QAction* a : actions)
        out << a->objectName() + QLatin1Char('=') + a->text();
    return out;
}
