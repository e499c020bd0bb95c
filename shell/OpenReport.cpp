/*
 * Shows the file dialog until a file is chosen or the user declines to retry. Then it starts the
 * editor inside the error scope, so that a failed start is reported under moduleLine.
 */
#include "shell/OpenReport.h"

#include <QDir>
#include <optional>

#include "platform/ErrorHandling.h"

void openReport(const FileDialogRequest& dialog, const QString& moduleLine) {
    ErrorScope err(moduleLine);
    for (;;) {
        const std::optional<QString> file = dialogs().fileDialog(dialog);
        // No file means the dialog was cancelled: Retry shows it again, any other answer returns
        // without opening anything.
        if (!file) {
            if (ErrorBox::showCancelledDialog() == MsgAnswer::Retry)
                continue;
            return;
        }
        err([&] {
            if (!dialogs().startEditor(*file))
                throw AppError(
                    ErrNum::FileNotFound,
                    QStringLiteral("No text editor could be started for %1: the desktop has no "
                                   "program that opens text files (xdg-open is missing)")
                        .arg(QDir::toNativeSeparators(*file)));
        });
        // One attempt only, whether or not the editor started; a failure has already been reported
        // by the error scope.
        return;
    }
}
