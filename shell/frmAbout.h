#pragma once
// The About box: the program's picture and version, opened modeless over the calling screen.

#include <QLabel>
#include <QPushButton>

#include "platform/Screen.h"

class frmAbout : public Screen {
    Q_OBJECT
public:
    frmAbout();
    void Form_Load() override;
    // It opens over its caller and is no step of the way back.
    bool inStack() const override { return false; }

    QLabel* Image1;
    QLabel* lblVersion;
    QPushButton* cmdAboutOK;

    void cmdAboutOK_Click();

protected:
    // The window's own close control closes the box, as Ok does.
    void closeEvent(QCloseEvent* event) override;
};
