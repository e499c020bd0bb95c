#pragma once
// The error boxes and the one mechanism by which procedures report errors. A procedure states
// its module line once in an ErrorScope and runs its steps through it; a step that fails shows
// the box and, in the usual "carry on" variant, the next step runs.

#include <QSet>
#include <QString>
#include <functional>
#include <optional>

#include "platform/AppError.h"

namespace ErrorBox {

// The support address named on every common error box.
inline constexpr const char* SupportAddress = "support@lanekeep.org";

// "Error Number: ...", "Error: ...", "Module: <moduleLine>" and, with support, the support line.
QString commonText(const AppError& error, const QString& moduleLine, bool withSupport = true);
// The common box: OK, critical icon, title "Database Error".
void showCommon(const AppError& error, const QString& moduleLine);

// While one lives, the common box is shown once for each distinct error and module line and
// repeats are dropped: a failure that recurs on every row of a long run is reported once.
class OncePerError {
public:
    OncePerError();
    ~OncePerError();
    OncePerError(const OncePerError&) = delete;
    OncePerError& operator=(const OncePerError&) = delete;
    // True the first time this error is met with this module line.
    bool firstTime(const AppError& error, const QString& moduleLine);

private:
    OncePerError* outer_;
    QSet<QString> shown_;
};
// A missing record in the frame screen or game list: Retry or Cancel (the answer is returned).
int showRetryCancel(const QString& debugInfo);
// A missing record in the searches and the game report: an OK box before going back.
void showReturn(const QString& debugInfo);
// The user cancelled an open dialog: Retry or Cancel (the answer is returned).
int showCancelledDialog();

}  // namespace ErrorBox

class ErrorScope {
public:
    enum class Variant {
        CarryOn,  // box, then the next step runs
        Leave,    // box, then every later step of the scope is skipped
        End,      // box, then the program ends (no later step runs)
    };
    // How many times in all retry() tries a step that finds no current record (3021).
    static constexpr int RetryBound = 3;

    explicit ErrorScope(QString moduleLine, Variant variant = Variant::CarryOn)
        : moduleLine_(std::move(moduleLine)), variant_(variant) {}

    // Runs one step; true when it completed without error.
    bool operator()(const std::function<void()>& step);
    // Runs one step, trying it again without a message while it fails with 3021; once the
    // bound is reached the error is handled like any other.
    bool retry(const std::function<void()>& step, int bound = RetryBound);

    // Replaces the common box for every error (variants of their own, such as the import's).
    void setHandler(std::function<void(const AppError&)> handler) { handler_ = std::move(handler); }
    // Replaces the common box for one error number (3021 handled apart, for example).
    void onError(int number, std::function<void(const AppError&)> handler) {
        specialNumber_ = number;
        special_ = std::move(handler);
    }

    bool failed() const { return failed_; }
    const std::optional<AppError>& lastError() const { return lastError_; }
    const QString& moduleLine() const { return moduleLine_; }

private:
    void handle(const AppError& error);
    bool skipsLaterSteps() const;

    QString moduleLine_;
    Variant variant_;
    bool failed_ = false;
    std::optional<AppError> lastError_;
    std::function<void(const AppError&)> handler_;
    int specialNumber_ = 0;
    std::function<void(const AppError&)> special_;
};
