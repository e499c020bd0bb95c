#pragma once
// The fixture of every test that touches the program: a fresh data folder with a new database,
// the shared state reset, every screen registered and none loaded, and scripted dialogs.

#include <gtest/gtest.h>
#include <QAction>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>
#include <functional>

#include "ScriptedDialogs.h"

class LanekeepTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A file in the test's data folder.
    QString dataFile(const QString& name) const;
    // Runs one statement on the test database (fixtures).
    qint64 sql(const QString& statement, const QVariantList& values = {});
    // The first column of the first row of a query, or an invalid value.
    QVariant scalar(const QString& query, const QVariantList& values = {});

    // Inserts rows as fixtures; every field not given stays Null. Return the new key.
    qint32 addEvent(const QString& name, const QDate& date, const QString& type = "LEAGUE",
                    int numGames = 3);
    qint32 addGame(qint32 session, int gameNum, int score = 0, const QString& scoreType = "N");
    qint32 addFrame(qint32 session, int gameNum, int frameNum, const QString& first = QString(),
                    const QString& second = QString(), const QString& lineScore = QString());

    // Lets deferred deletions and queued events run.
    static void processEvents();
    // The loaded screens that are shown, in the order they were loaded.
    static QStringList visible();

    QTemporaryDir dataDir_;
    ScriptedDialogs* dialogs_ = nullptr;
};

// The number of the AppError that `f` raises, or 0 when it raises none.
int errorNumberOf(const std::function<void()>& f);

// "objectName=caption" of each menu item, in order, to compare menus with what they should hold.
QStringList captionsOf(const QList<QAction*>& actions);

// The path of a file under tests/data.
QString testDataFile(const QString& name);
