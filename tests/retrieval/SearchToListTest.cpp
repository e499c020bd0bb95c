/*
 * Drives the event and game search screens through to their real list screens. Each test opens a
 * search the way the report menu does, over a hidden main screen, and fills the first criteria row
 * with the user's steps. It then clicks Begin Search, answers the results box, and checks that the
 * list is shown with what was found while the search is hidden. The event case also goes back with
 * Previous Screen. It checks that the search returns with its typed value and that only the main
 * screen and the search remain on the stack.
 */
#include <QTableView>

#include "SearchTestSupport.h"
#include "retrieval/frmEventList.h"
#include "retrieval/frmGameList.h"
#include "retrieval/frmSearchEvents.h"
#include "retrieval/frmSearchGames.h"

namespace {

class SearchToListTest : public LanekeepTest {
protected:
    // Main is loaded and hidden first, so the search has a screen beneath it. The events are
    // processed after showActive so the window is active; enterValue needs that to leave the box
    // by moving the focus rather than by calling the lost-focus handler itself.
    template <class Search>
    Search* open(const QString& name) {
        Screens::load(QStringLiteral("frmMain"));
        Screens::hide(QStringLiteral("frmMain"));
        auto* f = Screens::load<Search>(name);
        f->showActive();
        processEvents();
        return f;
    }
};

// "contains" with "mix" matches "Tuesday Mixed" and "Mixer League" but not "Spring Open", so the
// box reports 2 events and the grid holds 2 rows.
TEST_F(SearchToListTest, TheEventListShowsWhatTheEventSearchFoundAndGoesBackToIt) {
    addEvent("Tuesday Mixed", QDate(2006, 3, 14));
    addEvent("Mixer League", QDate(2006, 4, 2));
    addEvent("Spring Open", QDate(2006, 5, 20), "TOURNAMENT");
    auto* f = open<frmSearchEvents>(QStringLiteral("frmSearchEvents"));
    choose(f->cboListField[0], "Event Name");
    choose(f->cboSearchOp[0], "contains");
    enterValue(f, f->txtSearchVal, 0, "mix");
    dialogs_->expectBox("Lanekeep - Search Results", MsgAnswer::OK,
                        "Based on your search criteria, 2 event(s) were found.");
    f->cmdSearch->click();
    auto* list = Screens::find<frmEventList>(QStringLiteral("frmEventList"));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(list->EventCount, 2);
    const QAbstractItemModel* grid = list->dgdEventList->model();
    ASSERT_EQ(grid->rowCount(), 2);
    // Ordered by the event name, the field of the first row.
    EXPECT_EQ(grid->index(0, 1).data().toString(), "Mixer League");
    EXPECT_EQ(grid->index(1, 1).data().toString(), "Tuesday Mixed");

    // Answering Yes to the return question lets the list close and the search show again, still
    // holding the value typed in its row.
    dialogs_->expectBox("Return - Previous Screen", MsgAnswer::Yes);
    list->cmdPrevious->click();
    processEvents();
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->txtSearchVal[0]->text(), "mix");
    EXPECT_EQ(Screens::stack(), (QStringList{"frmMain", "frmSearchEvents"}));
}

// Games 1 and 2 get lane pair "7-8" and game 3 gets "9-10", so "is 7-8" is a whole-text match and
// finds 2 of the 3 games.
TEST_F(SearchToListTest, TheGameListShowsWhatTheGameSearchFound) {
    const qint32 event = addEvent("League", QDate(2006, 3, 14));
    for (int n = 1; n <= 3; ++n) {
        const qint32 key = addGame(event, n, 170 + 20 * n);
        sql("UPDATE tblGameInfo SET fldLanePair = ? WHERE fldGameKey = ?",
            {n == 3 ? "9-10" : "7-8", key});
    }
    auto* f = open<frmSearchGames>(QStringLiteral("frmSearchGames"));
    choose(f->cboSearchFld[0], "Lane Pair");
    choose(f->cboSearchOp[0], "is");
    enterValue(f, f->txtSearchVal, 0, "7-8");
    dialogs_->expectBox("Lanekeep - Search Results", MsgAnswer::OK,
                        "Based on your search criteria, 2 games(s) were found.");
    f->cmdSearch->click();
    auto* list = Screens::find<frmGameList>(QStringLiteral("frmGameList"));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->dgdEventList->model()->rowCount(), 2);
}

}  // namespace
