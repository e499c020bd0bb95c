/*
 * Makes the six retrieval screens reachable by name, each paired with a factory that builds a
 * fresh screen of that class.
 */
#include "retrieval/RetrievalScreens.h"

#include "platform/Screen.h"
#include "retrieval/frmEventList.h"
#include "retrieval/frmEventStats.h"
#include "retrieval/frmGameList.h"
#include "retrieval/frmReports.h"
#include "retrieval/frmSearchEvents.h"
#include "retrieval/frmSearchGames.h"

// Each lambda captures nothing and constructs a new screen on every call. The string is the name
// under which that screen is later looked up and loaded.
void registerRetrievalScreens() {
    Screens::registerScreen(QStringLiteral("frmReports"), [] { return new frmReports; });
    Screens::registerScreen(QStringLiteral("frmEventStats"), [] { return new frmEventStats; });
    Screens::registerScreen(QStringLiteral("frmEventList"), [] { return new frmEventList; });
    Screens::registerScreen(QStringLiteral("frmGameList"), [] { return new frmGameList; });
    Screens::registerScreen(QStringLiteral("frmSearchEvents"), [] { return new frmSearchEvents; });
    Screens::registerScreen(QStringLiteral("frmSearchGames"), [] { return new frmSearchGames; });
}
