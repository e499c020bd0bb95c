#pragma once
// Small helpers of the shell's tests: whole files as bytes, and a fixed clock for the check log.

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QList>
#include <memory>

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
