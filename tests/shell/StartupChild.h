#pragma once
// The program's start-up in a process of its own (tests/helpers/startup_child), for the tests
// that need a process to end, another user, or two copies at once.

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>

// The program's start-up in a process of its own (tests/helpers/startup_child): what it printed
// for each box, and whether it ended or runs on. One that runs holds its lock and database
// until it is stopped.
class StartupChild {
public:
    ~StartupChild() { stop(); }
    // As another user, when given: the user "nobody" of a test run by the superuser, who
    // writes into read-only folders.
    // With a start time (milliseconds since the epoch), start-up begins then.
    void start(const QString& dataFolder, bool asNobody = false, qint64 startAt = 0) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        if (asNobody) {
            const passwd* nobody = ::getpwnam("nobody");
            ASSERT_NE(nobody, nullptr);
            const uid_t uid = nobody->pw_uid;
            const gid_t gid = nobody->pw_gid;
            env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
            process_.setChildProcessModifier([uid, gid] {
                if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
                    ::_exit(126);
            });
        }
        if (!temporaryFolder_.isEmpty())
            env.insert(QStringLiteral("TMPDIR"), temporaryFolder_);
        process_.setProcessEnvironment(env);
        if (!workingFolder_.isEmpty())
            process_.setWorkingDirectory(workingFolder_);
        QStringList arguments{dataFolder};
        if (startAt > 0)
            arguments << QString::number(startAt);
        process_.start(QStringLiteral(LANEKEEP_STARTUP_CHILD), arguments);
        ASSERT_TRUE(process_.waitForStarted(10000));
    }
    // The temporary folder of a child started after this, in place of the system's.
    void setTemporaryFolder(const QString& folder) { temporaryFolder_ = folder; }
    // The folder a child started after this is started in.
    void setWorkingFolder(const QString& folder) { workingFolder_ = folder; }
    // The boxes it showed, one line each ("box", title, text with "|" for line breaks), up
    // to and with "ended" or "running" and the number of events it reads.
    QStringList lines() {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 60000) {
            while (process_.canReadLine()) {
                lines_ << QString::fromUtf8(process_.readLine()).chopped(1);
                if (lines_.last() == "ended" || lines_.last().startsWith("running"))
                    return lines_;
            }
            if (!process_.waitForReadyRead(1000) && process_.state() == QProcess::NotRunning)
                break;
        }
        ADD_FAILURE() << "start-up neither ended nor ran: "
                      << qPrintable(process_.readAllStandardError());
        return lines_;
    }
    qint64 pid() const { return process_.processId(); }
    // How it ended once stopped: its exit status, or -1 when it was killed or still runs.
    int exitStatus() {
        stop();
        return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
    }
    void stop() {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.closeWriteChannel();
        if (!process_.waitForFinished(10000))
            process_.kill();
        process_.waitForFinished(10000);
    }

private:
    QProcess process_;
    QStringList lines_;
    QString temporaryFolder_;
    QString workingFolder_;
};

// A start-up killed by the system at the `when`-th call of `call`, as a crash or a power cut
// would end it there; false when it made fewer such calls and ran to the end (or could not be
// started, which fails the test). With a temporary folder, in place of the system's.
inline bool killedStartAt(const QString& dataFolder, const char* call, int when,
                          const QString& temporaryFolder = QString()) {
    QProcess first;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (!temporaryFolder.isEmpty())
        env.insert(QStringLiteral("TMPDIR"), temporaryFolder);
    first.setProcessEnvironment(env);
    first.start(QStringLiteral("strace"),
                {QStringLiteral("-f"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                 QStringLiteral("-e"), QStringLiteral("trace=%1").arg(call), QStringLiteral("-e"),
                 QStringLiteral("inject=%1:signal=KILL:when=%2").arg(call).arg(when),
                 QStringLiteral(LANEKEEP_STARTUP_CHILD), dataFolder});
    if (!first.waitForStarted(10000)) {
        ADD_FAILURE() << "strace did not start";
        return false;
    }
    QByteArray out;
    while (!out.contains("running") && first.state() != QProcess::NotRunning)
        if (first.waitForReadyRead(1000))
            out += first.readAllStandardOutput();
    out += first.readAllStandardOutput();
    first.closeWriteChannel();
    first.waitForFinished(30000);
    EXPECT_EQ(first.state(), QProcess::NotRunning);
    return !out.contains("running");
}
