#pragma once
// The main menu: the bottom of the screen stack and the hub from which every subsystem is reached.

#include <QLabel>
#include <QMenu>

#include "platform/Screen.h"

class frmMain : public Screen {
    Q_OBJECT
public:
    frmMain();
    void Form_Load() override;

    QLabel* lblTitle;
    QLabel* imgLogo;
};
