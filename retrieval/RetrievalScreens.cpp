#include "retrieval/RetrievalScreens.h"

#include "platform/Screen.h"
#include "retrieval/frmEventList.h"
#include "retrieval/frmGameList.h"

void registerRetrievalScreens() {
    Screens::registerScreen(QStringLiteral("frmEventList"), [] { return new frmEventList; });
    Screens::registerScreen(QStringLiteral("frmGameList"), [] { return new frmGameList; });
}
