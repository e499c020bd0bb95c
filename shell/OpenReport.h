#pragma once
// Opening a saved report: the Open dialog until a file is chosen or the user gives up, then the
// desktop's text editor on the chosen file, without waiting for it.

#include <QString>

#include "platform/Dialogs.h"

// A cancelled dialog asks "No file was selected." with Retry (the dialog again) and Cancel; an
// editor that cannot start shows the common error box with `moduleLine`.
void openReport(const FileDialogRequest& dialog, const QString& moduleLine);
