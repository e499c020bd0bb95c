/*
 * Sets up the shared search screen for events: five rows over tblEventInfo with the event field
 * list, indexed joins and value tool tips, and results go to frmEventList.
 */
#include "retrieval/frmSearchEvents.h"

frmSearchEvents::frmSearchEvents()
    : SearchScreen({.screenName = QStringLiteral("frmSearchEvents"),
                    .caption = QStringLiteral("Search Events"),
                    .title = QStringLiteral("Search Events"),
                    .fieldListName = QStringLiteral("cboListField"),
                    .indexedJoins = true,
                    .valueToolTip = true,
                    .rows = 5,
                    .table = QStringLiteral("tblEventInfo"),
                    .listScreen = QStringLiteral("frmEventList"),
                    .moduleLine = QStringLiteral("Search Events, cmdSearch."),
                    .missingRowModule = QStringLiteral("Search Events, cmdSearch"),
                    .fields = &SearchCriteria::eventFields()}) {}
