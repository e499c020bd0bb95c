#pragma once
// What the benchmarks share: a data folder of their own with its database open, a dialog service
// that shows nothing, a prepared insert that stops the run when it fails, the medians of the
// repetitions of each benchmark, and the start of main.

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QVariantList>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/AppError.h"
#include "platform/DataFolder.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/Statement.h"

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

// Runs a prepared statement with `values` bound in order and returns the new row's key; a
// failure ends the benchmark, whose figures would mean nothing without the rows.
inline qint64 execOrExit(Statement& q, const QVariantList& values) {
    try {
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i + 1, values[i]);
        while (q.step()) {
        }
    } catch (const AppError& e) {
        std::fprintf(stderr, "insert failed: %s\n", qPrintable(e.description()));
        std::exit(1);
    }
    return q.lastInsertKey();
}

// Reports on the console as usual and keeps the real time per iteration of every repetition of
// each benchmark, so that ratios can be printed from their medians at the end.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !run.error_occurred)
                seconds_[run.run_name.function_name].push_back(run.real_accumulated_time /
                                                               double(run.iterations));
        ConsoleReporter::ReportRuns(runs);
    }
    // Seconds per iteration, the median of the repetitions; 0 when the benchmark did not run.
    double median(const std::string& name) const {
        auto found = seconds_.find(name);
        if (found == seconds_.end() || found->second.empty())
            return 0;
        std::vector<double> values = found->second;
        std::sort(values.begin(), values.end());
        const size_t n = values.size();
        return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    }
    size_t repetitions(const std::string& name) const {
        auto found = seconds_.find(name);
        return found == seconds_.end() ? 0 : found->second.size();
    }

private:
    std::map<std::string, std::vector<double>> seconds_;
};

// The whole of a benchmark's main: `prepare` fills what every benchmark reads, once, after the
// command line has been read and before the first benchmark runs; `finish`, when given, prints
// what the reporter kept once every benchmark has run.
inline int runBenchmarks(int argc, char** argv, const std::function<void()>& prepare,
                         const std::function<void(const MedianReporter&)>& finish = {}) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    prepare();
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (finish)
        finish(reporter);
    benchmark::Shutdown();
    return 0;
}
