/*
 * Sets up the shared search screen for games: two rows over tblGameInfo with the game field list,
 * one join, no value tool tips, and results go to frmGameList.
 */
#include "retrieval/frmSearchGames.h"

frmSearchGames::frmSearchGames()
    : SearchScreen({.screenName = QStringLiteral("frmSearchGames"),
                    .caption = QStringLiteral("Game Search"),
                    .title = QStringLiteral("Search Games"),
                    .fieldListName = QStringLiteral("cboSearchFld"),
                    .indexedJoins = false,
                    .valueToolTip = false,
                    .rows = 2,
                    .table = QStringLiteral("tblGameInfo"),
                    .listScreen = QStringLiteral("frmGameList"),
                    .moduleLine = QStringLiteral("frmSearch Games, cmdSearch."),
                    .missingRowModule = QStringLiteral("Game List, Write_Report"),
                    .fields = &SearchCriteria::gameFields()}) {}
