#pragma once
// What the benchmarks share: a data folder of their own with its database open, a dialog service
// that shows nothing, a prepared insert that stops the run when it fails, and the start of main.

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariantList>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "platform/DataFolder.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"

// A data folder in a temporary folder, with the database `fileName` in it open; both go with it.
class ScratchDatabase {
public:
    explicit ScratchDatabase(
        const QString& fileName = QString::fromLatin1(DataFolder::DatabaseFileName)) {
        DataFolder::setOverride(dir_.path());
        Database::open(DataFolder::file(fileName));
    }
    ~ScratchDatabase() {
        Database::close();
        DataFolder::setOverride(QString());
    }
    ScratchDatabase(const ScratchDatabase&) = delete;
    ScratchDatabase& operator=(const ScratchDatabase&) = delete;

    QString path() const { return dir_.path(); }
    QString filePath(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
};

// Shows nothing: every box is answered OK, and every other dialog as if the user cancelled it.
class QuietDialogs : public DialogService {
public:
    int messageBox(const MessageBoxRequest&) override { return MsgAnswer::OK; }
    QString inputBox(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QString> fileDialog(const FileDialogRequest&) override { return std::nullopt; }
    void showHelp(int) override {}
    bool startEditor(const QString&) override { return true; }
    void endProgram() override {}
};

// Runs a prepared statement with `values` bound in order; a failure ends the benchmark, whose
// figures would mean nothing without the rows.
inline void execOrExit(QSqlQuery& q, const QVariantList& values) {
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values[i]);
    if (!q.exec()) {
        std::fprintf(stderr, "insert failed\n");
        std::exit(1);
    }
}

// The whole of a benchmark's main: `prepare` fills what every benchmark reads, once, after the
// command line has been read and before the first benchmark runs.
inline int runBenchmarks(int argc, char** argv, const std::function<void()>& prepare) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    prepare();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
