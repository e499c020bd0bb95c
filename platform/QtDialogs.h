#pragma once
// The dialog service of the running program: real Qt boxes and dialogs, our help viewer, and
// the desktop's text editor.

#include "platform/Dialogs.h"

class QtDialogs : public DialogService {
public:
    int messageBox(const MessageBoxRequest& request) override;
    QString inputBox(const QString& prompt, const QString& title,
                     const QString& defaultText) override;
    std::optional<QString> fileDialog(const FileDialogRequest& request) override;
    void showHelp(int topic) override;
    bool startEditor(const QString& path) override;
    void endProgram() override;
    void endProgramFailed() override;
};

// Turns a filter as the screens give it ("Text (*.txt) | *.txt") into Qt's form.
QString toQtFilter(const QString& filter);
