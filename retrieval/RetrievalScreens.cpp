#include "retrieval/RetrievalScreens.h"

#include "platform/Screen.h"
#include "retrieval/frmEventStats.h"
#include "retrieval/frmReports.h"

void registerRetrievalScreens() {
    Screens::registerScreen(QStringLiteral("frmReports"), [] { return new frmReports; });
    Screens::registerScreen(QStringLiteral("frmEventStats"), [] { return new frmEventStats; });
}
