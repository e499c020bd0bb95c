/*
 * Builds the About box as a fixed-size dialog window: the logo spans both grid rows on the left,
 * and the version text and Ok button share the right column. Form_Load titles, centres and shows
 * it. Ok and the window's close control both end in Screens::unload of the screen's own name, so
 * the box always goes away by the same path.
 */
#include "shell/frmAbout.h"

#include <QCloseEvent>
#include <QGridLayout>

#include "shell/LanekeepLogo.h"

frmAbout::frmAbout() : Screen(QStringLiteral("frmAbout")) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* central = new QWidget(this);
    auto* layout = new QGridLayout(central);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setHorizontalSpacing(16);
    layout->setVerticalSpacing(12);

    Image1 = new QLabel(central);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(lanekeepLogo(QSize(150, 100)));
    lblVersion = new QLabel(QStringLiteral("Version 2.0 (v2.0.5P)"), central);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    cmdAboutOK = new QPushButton(QStringLiteral("&Ok"), central);
    cmdAboutOK->setObjectName(QStringLiteral("cmdAboutOK"));
    cmdAboutOK->setDefault(true);
    cmdAboutOK->setMinimumWidth(88);
    connect(cmdAboutOK, &QPushButton::clicked, this, &frmAbout::cmdAboutOK_Click);

    layout->addWidget(Image1, 0, 0, 2, 1, Qt::AlignTop);
    layout->addWidget(lblVersion, 0, 1);
    layout->addWidget(cmdAboutOK, 1, 1, Qt::AlignRight | Qt::AlignBottom);
    layout->setColumnStretch(1, 1);
    setCentralWidget(central);
    // The window is fixed at the layout's preferred size, but never smaller than 340 by 140.
    setFixedSize(sizeHint().expandedTo(QSize(340, 140)));
}

void frmAbout::Form_Load() {
    setWindowTitle(QStringLiteral("About Lanekeep"));
    centre();
    showActive();
}

void frmAbout::cmdAboutOK_Click() {
    Screens::unload(screenName());
}

void frmAbout::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps Qt from closing the window on its own, and leaves the unloading to
    // the screen stack through the Ok handler.
    event->ignore();
    cmdAboutOK_Click();
}
