/*
 * Builds the common error boxes and runs a procedure's steps through ErrorScope, which turns a
 * step's AppError, or any std::exception as error 51, into one report. A live OncePerError, found
 * through a single static pointer, drops repeats of the common box. After a failure, the Leave and
 * End variants make every later step of the scope return false without running.
 */
#include "platform/ErrorHandling.h"

#include "platform/Dialogs.h"

namespace ErrorBox {

QString commonText(const AppError& error, const QString& moduleLine, bool withSupport) {
    // Filling %2 and %3 in one arg() call keeps a "%" inside the description from being taken for
    // a placeholder.
    QString text = QStringLiteral("Error Number: %1\nError: %2\nModule: %3")
                       .arg(error.number())
                       .arg(error.description(), moduleLine);
    if (withSupport)
        text += QStringLiteral(
                    "\nIf this persists, please send email to %1 with this error "
                    "information.")
                    .arg(QString::fromLatin1(SupportAddress));
    return text;
}

namespace {
// The innermost live OncePerError; each one remembers the one it replaced in outer_.
OncePerError*& activeOnce() {
    static OncePerError* active = nullptr;
    return active;
}
}  // namespace

// Lifetimes must nest: the destructor puts back the pointer saved here, so destroying trackers out
// of order would leave a dead one active.
OncePerError::OncePerError() : outer_(activeOnce()) {
    activeOnce() = this;
}

OncePerError::~OncePerError() {
    activeOnce() = outer_;
}

bool OncePerError::firstTime(const AppError& error, const QString& moduleLine) {
    // Error 3021 with description "No current record" and module "Frames" gives the key "3021\nNo
    // current record\nFrames".
    const QString key = QString::number(error.number()) + QLatin1Char('\n') + error.description() +
                        QLatin1Char('\n') + moduleLine;
    if (shown_.contains(key))
        return false;
    shown_.insert(key);
    return true;
}

void showCommon(const AppError& error, const QString& moduleLine) {
    // Only the innermost tracker is asked; with none alive, every error is shown.
    if (activeOnce() && !activeOnce()->firstTime(error, moduleLine))
        return;
    msgBox(commonText(error, moduleLine), MsgButtons::OK, MsgIcon::Critical,
           QStringLiteral("Database Error"));
}

int showRetryCancel(const QString& debugInfo) {
    return msgBox(QStringLiteral("New record could not be added or updated.\n"
                                 "This could be due to timing. Click Retry to attempt to add the "
                                 "record again.\n"
                                 "Click Cancel to return to the previous screen.\n"
                                 "Debug Information: Module - %1")
                      .arg(debugInfo),
                  MsgButtons::RetryCancel, MsgIcon::None, QStringLiteral("Database Error"));
}

void showReturn(const QString& debugInfo) {
    msgBox(QStringLiteral("Record could not be retrieved.\n"
                          "This could be due to timing.\n"
                          "Click OK to return to the previous screen.\n"
                          "Debug Information: Module - %1")
               .arg(debugInfo),
           MsgButtons::OK, MsgIcon::None, QStringLiteral("Database Error"));
}

int showCancelledDialog() {
    return msgBox(QStringLiteral("No file was selected."), MsgButtons::RetryCancel, MsgIcon::None,
                  QStringLiteral("Cancelled - Open File"));
}

}  // namespace ErrorBox

bool ErrorScope::skipsLaterSteps() const {
    // After Leave the procedure is left; after End the program is over.
    return failed_ && (variant_ == Variant::Leave || variant_ == Variant::End);
}

bool ErrorScope::operator()(const std::function<void()>& step) {
    if (skipsLaterSteps())
        return false;
    // Exceptions other than AppError and std::exception are not caught and leave the scope without
    // marking it failed.
    try {
        step();
        return true;
    } catch (const AppError& e) {
        handle(e);
    } catch (const std::exception& e) {
        handle(AppError(51, QStringLiteral("Internal error: %1").arg(QString::fromUtf8(e.what()))));
    }
    return false;
}

bool ErrorScope::retry(const std::function<void()>& step, int bound) {
    if (skipsLaterSteps())
        return false;
    for (int attempt = 1;; ++attempt) {
        try {
            step();
            return true;
        } catch (const AppError& e) {
            // With the bound of 3, a step failing with 3021 runs three times and only the third
            // failure is handled; a bound of 1 or less handles the first.
            if (e.number() == ErrNum::NoCurrentRecord && attempt < bound)
                continue;
            handle(e);
        } catch (const std::exception& e) {
            handle(AppError(51,
                            QStringLiteral("Internal error: %1").arg(QString::fromUtf8(e.what()))));
        }
        return false;
    }
}

void ErrorScope::handle(const AppError& error) {
    failed_ = true;
    lastError_ = error;
    // The handler for one error number wins over the general handler, which in turn replaces the
    // common box.
    if (special_ && error.number() == specialNumber_)
        special_(error);
    else if (handler_)
        handler_(error);
    else
        ErrorBox::showCommon(error, moduleLine_);
    // Runs after the box, so the user sees why the program ends.
    if (variant_ == Variant::End)
        dialogs().endProgramFailed();
}
