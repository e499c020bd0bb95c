#include "retrieval/RetrievalScreens.h"

#include "platform/Screen.h"
#include "retrieval/frmSearchEvents.h"
#include "retrieval/frmSearchGames.h"

void registerRetrievalScreens() {
    Screens::registerScreen(QStringLiteral("frmSearchEvents"), [] { return new frmSearchEvents; });
    Screens::registerScreen(QStringLiteral("frmSearchGames"), [] { return new frmSearchGames; });
}
