/*
 * Registers every screen, runs Main(), and enters the event loop only if Main() returns true.
 */
#include <QApplication>

#include "app/AllScreens.h"
#include "shell/LKP_Startup.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lanekeep"));
    QApplication::setQuitOnLastWindowClosed(false);
    registerAllScreens();
    if (!Main())
        return 0;
    return app.exec();
}
