/*
 * Shows the program's compiled-in help pages in one shared browser window, made on the first call
 * and reused by later calls.
 */
#include "platform/HelpViewer.h"

#include <QPointer>
#include <QTextBrowser>
#include <QUrl>

static void initResources() {
    Q_INIT_RESOURCE(lanekeep);
}

namespace HelpViewer {

const char* pageOf(int topic) {
    switch (topic) {
        case 232:
            return "qrc:/help/232.html";
        case 233:
            return "qrc:/help/233.html";
        default:
            return "qrc:/help/index.html";
    }
}

void showTopic(int topic) {
    initResources();
    // Closing deletes the window (WA_DeleteOnClose), and this guarded pointer then reads null, so
    // the next call builds a new one.
    static QPointer<QTextBrowser> window;
    if (!window) {
        window = new QTextBrowser;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setWindowTitle(QStringLiteral("Lanekeep Help"));
        window->setOpenLinks(true);
        window->resize(640, 520);
    }
    window->setSource(QUrl(QString::fromLatin1(pageOf(topic))));
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace HelpViewer
