#include "shell/frmMain.h"

#include <QVBoxLayout>

frmMain::frmMain() : Screen(QStringLiteral("frmMain")) {
    setWindowTitle(QStringLiteral("Main Menu"));
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    lblTitle = new QLabel(QStringLiteral("Main Menu"), central);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setAlignment(Qt::AlignCenter);
    QFont f = lblTitle->font();
    f.setPointSize(18);
    f.setBold(true);
    lblTitle->setFont(f);
    imgLogo = new QLabel(central);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    layout->addWidget(lblTitle);
    layout->addWidget(imgLogo);
    setCentralWidget(central);
    resize(420, 300);
}

void frmMain::Form_Load() {
    centre();
    showActive();
}
