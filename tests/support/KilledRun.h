#pragma once
// A child process of the tests that is killed without warning in the middle of its work, as a
// crash or a power cut of the program would end it.

#include <sys/types.h>
#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <csignal>

class KilledRun {
public:
    explicit KilledRun(const QString& program, const QStringList& arguments) {
        process_.setProcessChannelMode(QProcess::SeparateChannels);
        process_.start(program, arguments);
    }
    ~KilledRun() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(10000);
        }
    }

    // Waits until the child has written the line `said` (true), or has ended or run out of time.
    bool waitFor(const QByteArray& said, int ms = 60000) {
        QElapsedTimer clock;
        clock.start();
        while (!out_.contains(said + '\n') && clock.elapsed() < ms) {
            if (process_.state() == QProcess::NotRunning)
                break;
            process_.waitForReadyRead(100);
            out_ += process_.readAllStandardOutput();
        }
        out_ += process_.readAllStandardOutput();
        return out_.contains(said + '\n');
    }
    // Lets the child work for up to `ms` milliseconds, then kills it where it stands; false
    // when it ended on its own before.
    bool killAfter(int ms) {
        if (process_.waitForFinished(ms))
            return false;
        ::kill(pid_t(process_.processId()), SIGKILL);
        process_.waitForFinished(10000);
        return true;
    }
    // Waits for the child to end on its own; true when it said `said` by then.
    bool finish(const QByteArray& said, int ms = 120000) {
        process_.waitForFinished(ms);
        out_ += process_.readAllStandardOutput();
        return out_.contains(said + '\n');
    }
    // What it wrote to stdout so far.
    const QByteArray& output() const { return out_; }
    // What it wrote to stderr, for a failing test to show.
    QByteArray errors() { return errors_ += process_.readAllStandardError(); }

private:
    QProcess process_;
    QByteArray out_;
    QByteArray errors_;
};
