#include "shell/OpenReport.h"

#include <optional>

#include "platform/ErrorHandling.h"

void openReport(const FileDialogRequest& dialog, const QString& moduleLine) {
    ErrorScope err(moduleLine);
    for (;;) {
        const std::optional<QString> file = dialogs().fileDialog(dialog);
        if (!file) {
            if (ErrorBox::showCancelledDialog() == MsgAnswer::Retry)
                continue;
            return;
        }
        err([&] {
            if (!dialogs().startEditor(*file))
                throw AppError(ErrNum::FileNotFound,
                               QStringLiteral("File not found: no text editor could be started"));
        });
        return;
    }
}
