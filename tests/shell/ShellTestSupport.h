#pragma once
// Small helpers of the shell's tests: whole files as bytes, and a fixed clock for the check log.

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QList>
#include <QRandomGenerator>
#include <memory>

#include "platform/Database.h"
#include "shell/modDBUtils.h"

inline QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

// Writes bytes over a file's own from an offset on (a damaged page, for example).
inline void overwriteBytes(const QString& path, qint64 offset, const QByteArray& bytes) {
    QFile f(path);
    if (f.open(QIODevice::ReadWrite) && f.seek(offset))
        f.write(bytes);
}

// The same noise every run: a file that is no database at all.
inline QByteArray randomBytes(int size) {
    QByteArray noise(size, '\0');
    QRandomGenerator gen(1234);
    for (char& c : noise)
        c = char(gen.bounded(256));
    return noise;
}

// Events of three games of ten frames each, as a bowler's season leaves them.
inline void addEventsWithGames(int events) {
    Database::Transaction all;
    for (int e = 1; e <= events; ++e) {
        const qint64 key = Database::execute(
            QStringLiteral("INSERT INTO tblEventInfo (fldEventName, fldDateBowled, fldEventType, "
                           "fldNumGames, fldGmsRecorded, fldSeriesTot, fldSeriesAvg, "
                           "fldHHRecordID) VALUES (?, '2006-01-10', 'LEAGUE', 3, 3, 450, 150, "
                           "'NONE')"),
            {QStringLiteral("League night %1").arg(e)});
        for (int g = 1; g <= 3; ++g) {
            Database::execute(
                QStringLiteral("INSERT INTO tblGameInfo (fldSessionNum, fldGameNum, "
                               "fldGameScore, fldScoreType, fldFrmsRecorded, fldHHRecordID, "
                               "fldBowlHand) VALUES (?, ?, 150, 'P', 10, 'NONE', 'N')"),
                {key, g});
            for (int f = 1; f <= 10; ++f)
                Database::execute(
                    QStringLiteral("INSERT INTO tblFrameInfo (fldSessionNum, fldGameNum, "
                                   "fldFrameNum, fldFirstBallRes, fldSecondBallRes, "
                                   "fldLineScore, fldHHRecordID) VALUES (?, ?, ?, '7', '/', "
                                   "'7/', 'NONE')"),
                    {key, g, f});
        }
    }
    all.commit();
}

// Hands out the given times one after the other (the last one again when they run out), and
// restores the system clock when it goes.
class FixedClock {
public:
    explicit FixedClock(QList<QDateTime> times)
        : times_(std::make_shared<QList<QDateTime>>(times)) {
        auto list = times_;
        setDbCheckClock([list] {
            const QDateTime t = list->first();
            if (list->size() > 1)
                list->removeFirst();
            return t;
        });
    }
    ~FixedClock() { setDbCheckClock({}); }

private:
    std::shared_ptr<QList<QDateTime>> times_;
};
