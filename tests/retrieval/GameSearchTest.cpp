/*
 * Tests the game search screen: the lane-pair check, how each criterion row's field, operator and
 * value become the query handed to the game list, and the screen's boxes, focus and layout. The
 * fixture opens the search over the game list, fills rows through criterion, clicks cmdSearch and
 * then reads what the list recorded in list.query, list.params and list.loads. Each message box
 * must be announced with dialogs_->expectBox before the action that raises it. addGames seeds one
 * event with four games whose lane pairs and scores the search cases count on.
 */
#include <QApplication>
#include <QMenuBar>

#include "SearchTestSupport.h"
#include "retrieval/frmSearchGames.h"

namespace {

const QString Search = QStringLiteral("frmSearchGames");
const QString List = QStringLiteral("frmGameList");

// The table fixes what Check_Lane_Pair accepts. An odd left number followed by the next number
// passes, and so do surrounding spaces, a trailing quote, a decimal left part and a third part.
// Reversed or gapped pairs, a lone number, "0-1", a decimal pair, empty or letter texts, and
// numbers past a double's range are refused.
TEST(CheckLanePairTest, LeftOddRightEvenAndNextToIt) {
    struct Case {
        const char* text;
        bool valid;
    };
    const Case cases[] = {
        {"5-6", true},      {"11-12", true},    {"99-100", true},    {"9-10", true},
        {"7-8", true},      {"5-6'", true},     {" 5 - 6 ", true},   {"5.4-6", true},
        {"6-7", false},     {"5-7", false},     {"5", false},        {"8-9", false},
        {"7-9", false},     {"35-4", false},    {"-", false},        {"0-1", false},
        {"4.5-5.5", false}, {"", false},        {"a-b", false},      {"1-2-3", true},
        {"1e400-2", false}, {"1-1e400", false}, {"-1e400-1", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Check_Lane_Pair(QString::fromLatin1(c.text)), c.valid) << c.text;
}

class GameSearchTest : public SearchTest<frmSearchGames> {
protected:
    GameSearchTest() : SearchTest(Search, List) {}
    // The field is chosen before the operator because the operator list depends on the field: Lane
    // Pair offers only "is", Game Score offers five comparisons.
    void criterion(frmSearchGames* f, int r, const QString& field, const QString& op,
                   const QString& value) {
        choose(f->cboSearchFld[r], field);
        choose(f->cboSearchOp[r], op);
        enterValue(f, f->txtSearchVal, r, value);
    }
    // Games 1 to 4 of one event: lane pairs and scores.
    void addGames() {
        // Each game is numbered 1 to 4 through ++n. The pairs give 7-8 twice (178 and 203), 9-10
        // once (200) and 99-100 once (245), and every search case below is built on these.
        const qint32 event = addEvent("League", QDate(2006, 3, 14));
        const struct {
            const char* pair;
            int score;
        } games[] = {{"7-8", 178}, {"7-8", 203}, {"9-10", 200}, {"99-100", 245}};
        int n = 0;
        for (const auto& g : games) {
            const qint32 key = addGame(event, ++n, g.score);
            // The lane pair is written by a separate UPDATE after the game is added, because
            // addGame takes only the event, the number and the score.
            sql("UPDATE tblGameInfo SET fldLanePair = ? WHERE fldGameKey = ?", {g.pair, key});
        }
    }
    // Re-runs the query and parameters the list recorded, and returns the fldGameScore column in
    // query order.
    QStringList scores() { return fieldOf(list.query, list.params, "fldGameScore"); }
};

// A score past a double's range is refused as the event search refuses such a number.
TEST_F(GameSearchTest, AScorePastTheRangeOfADoubleIsRefused) {
    frmSearchGames* f = open();
    criterion(f, 0, "Game Score", "is greater than", "200");
    // The first, valid value is stored as a double. Each refused text below must leave this 200.0
    // in place.
    ASSERT_EQ(f->strSrchVal[0].value, QVariant(200.0));
    for (const QString& typed :
         {QStringLiteral("1e309"), QStringLiteral("-1e400"), QString(400, u'3')}) {
        SCOPED_TRACE(typed.left(12).toStdString());
        processEvents();
        dialogs_->expectBox("Search Parameter Error", MsgAnswer::OK,
                            "Invalid search parameter for Game Score.\nEnter a number between "
                            "-1.79769313486232E+308 and 1.79769313486232E+308.");
        enterValue(f, f->txtSearchVal, 0, typed);
        // On refusal the box is emptied and focus returns to it, while the stored value keeps the
        // last good entry.
        EXPECT_EQ(f->txtSearchVal[0]->text(), "");
        EXPECT_EQ(QApplication::focusWidget(), f->txtSearchVal[0]);
        EXPECT_EQ(f->strSrchVal[0].value, QVariant(200.0));
    }
}

// Both sides of the comparison go through lk_fold and the typed pair is bound as a parameter. Text
// carrying quotes therefore only fails to match and never changes the query.
TEST_F(GameSearchTest, LanePairsAreTakenAsTextAndFoundOrFindNothing) {
    addGames();
    struct Case {
        const char* pair;
        QStringList scores;  // found, ordered by lane pair; none: "No rows returned."
    };
    const Case cases[] = {
        {"7-8", {"178", "203"}},
        {"9-10", {"200"}},
        {"99-100", {"245"}},
        // Passes the lane check; the quote is part of the text and matches nothing.
        {"5-6'", {}},
        {"7-8' OR '1'='1", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pair);
        // Resets the list recorder and, through unloadAll at the end of each pass, the screens, so
        // each case opens a fresh search.
        list = ListLoad{};
        frmSearchGames* f = open();
        criterion(f, 0, "Lane Pair", "is", c.pair);
        EXPECT_EQ(f->strSrchVal[0].value, QVariant(QString::fromLatin1(c.pair)));
        EXPECT_TRUE(f->chkCriteria->isEnabled());
        if (c.scores.isEmpty())
            dialogs_->expectBox("Lanekeep - Event Search", MsgAnswer::OK,
                                "No rows returned.\nReturning to search screen.");
        f->cmdSearch->click();
        // A search that finds nothing shows its box, never loads the list and sets the criterion
        // count back to 0.
        if (c.scores.isEmpty()) {
            EXPECT_EQ(list.loads, 0);
            EXPECT_EQ(f->intCritCount, 0);
        } else {
            EXPECT_EQ(
                list.query,
                "SELECT tblGameInfo.* FROM tblGameInfo WHERE lk_fold(fldLanePair) = lk_fold(?) "
                "ORDER BY fldLanePair");
            QStringList got = scores();
            // The two 7-8 games tie under ORDER BY fldLanePair, so the scores are sorted before
            // they are compared.
            got.sort();
            EXPECT_EQ(got, c.scores);
        }
        Screens::unloadAll();
        processEvents();
    }
}

// A refused pair stays in the box, fully selected and focused, so it can be retyped. Nothing is
// stored and the criterion count stays 0, which keeps chkCriteria disabled.
TEST_F(GameSearchTest, AnInvalidLanePairIsRefusedAndKeptInTheBoxSelected) {
    frmSearchGames* f = open();
    choose(f->cboSearchFld[0], "Lane Pair");
    EXPECT_EQ(itemsOf(f->cboSearchOp[0]), QStringList{"is"});
    choose(f->cboSearchOp[0], "is");
    for (const char* pair : {"8-9", "7-9", "7", "35-4"}) {
        SCOPED_TRACE(pair);
        dialogs_->expectBox("Lanekeep - Invalid Data", MsgAnswer::OK,
                            "Invalid lane pair. Enter a valid lane pair as L-R (e.g. 5-6).\n"
                            "Please re-enter.");
        enterValue(f, f->txtSearchVal, 0, pair);
        EXPECT_EQ(dialogs_->last().message.icon, MsgIcon::None);
        EXPECT_EQ(f->txtSearchVal[0]->text(), pair);
        EXPECT_EQ(f->txtSearchVal[0]->selectedText(), pair);
        EXPECT_EQ(QApplication::focusWidget(), f->txtSearchVal[0]);
        EXPECT_TRUE(f->strSrchVal[0].isEmpty());
        EXPECT_EQ(f->intCritCount, 0);
        EXPECT_FALSE(f->chkCriteria->isEnabled());
    }
}

TEST_F(GameSearchTest, GameScoreIsComparedAsANumber) {
    addGames();
    frmSearchGames* f = open();
    choose(f->cboSearchFld[0], "Game Score");
    EXPECT_EQ(itemsOf(f->cboSearchOp[0]),
              (QStringList{"is equal to", "is less or equal to", "is greater or equal to",
                           "is less than", "is greater than"}));
    choose(f->cboSearchOp[0], "is greater or equal to");
    // "200 pins" is read by its leading number, and the bound parameter is the double 200.0. With
    // >= the results are 200, 203 and 245, ordered by score, and 178 is left out.
    enterValue(f, f->txtSearchVal, 0, "200 pins");
    f->cmdSearch->click();
    EXPECT_EQ(list.query,
              "SELECT tblGameInfo.* FROM tblGameInfo WHERE fldGameScore >= ? ORDER BY "
              "fldGameScore");
    EXPECT_EQ(list.params, QVariantList{200.0});
    EXPECT_EQ(scores(), (QStringList{"200", "203", "245"}));
}

// Row 0 (7-8) finds 178 and 203 and row 1 (> 240) finds 245; joined by OR they give all three. The
// ORDER BY follows row 0's field.
TEST_F(GameSearchTest, TwoRowsJoinedAndClosingRowOneClearsTheJoin) {
    addGames();
    frmSearchGames* f = open();
    criterion(f, 0, "Lane Pair", "is", "7-8");
    f->chkCriteria->click();
    EXPECT_EQ(itemsOf(f->cboSearchFld[1]), (QStringList{"Game Score", "Lane Pair"}));
    EXPECT_TRUE(f->optAnd->isEnabled());
    f->optOr->click();
    EXPECT_EQ(f->strSrchConj[0], "OR");
    criterion(f, 1, "Game Score", "is greater than", "240");
    f->cmdSearch->click();
    EXPECT_EQ(list.query,
              "SELECT tblGameInfo.* FROM tblGameInfo WHERE lk_fold(fldLanePair) = lk_fold(?) OR "
              "fldGameScore > ? ORDER BY fldLanePair");
    QStringList got = scores();
    got.sort();
    EXPECT_EQ(got, (QStringList{"178", "203", "245"}));

    Return_To_Previous_Form();  // back from the list, criteria as they were
    processEvents();
    ASSERT_TRUE(f->isVisible());
    // Unchecking closes row 1: the conjunction and row 1's field are cleared and the And/Or
    // options are disabled. The second search then carries row 0 alone, and the list has loaded
    // twice.
    f->chkCriteria->click();  // unchecked: row 1 closed
    EXPECT_EQ(f->strSrchConj[0], "");
    EXPECT_FALSE(f->optOr->isEnabled());
    EXPECT_FALSE(f->optOr->isChecked());
    EXPECT_EQ(f->strSrchFld[1], "");
    f->cmdSearch->click();
    EXPECT_EQ(list.query,
              "SELECT tblGameInfo.* FROM tblGameInfo WHERE lk_fold(fldLanePair) = lk_fold(?) "
              "ORDER BY fldLanePair");
    EXPECT_EQ(list.loads, 2);
}

// Choosing the field row 0 already uses is refused in row 1, so strSrchFld[1] stays empty.
// Entering row 0's value twice more brings intCritCount to 3, yet the query binds only row 0's
// 190.0.
TEST_F(GameSearchTest, TheSearchReadsRowsZeroAndOneOnly) {
    addGames();
    frmSearchGames* f = open();
    criterion(f, 0, "Game Score", "is greater than", "100");
    // Either row's value opens the one check box; the same field is refused in row 1.
    f->chkCriteria->click();
    dialogs_->expectBox("Select Search Criteria");
    choose(f->cboSearchFld[1], "Game Score");
    EXPECT_EQ(f->strSrchFld[1], "");
    enterValue(f, f->txtSearchVal, 0, "190");
    enterValue(f, f->txtSearchVal, 0, "190");
    ASSERT_EQ(f->intCritCount, 3);
    f->cmdSearch->click();
    EXPECT_EQ(list.params, QVariantList{190.0});
    // After a successful search the screen hides itself in Reports mode and hands over adoLKPGame
    // as its result for the list to read.
    EXPECT_EQ(list.entryMode, EntryModes::Reports);
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(&f->adoLKPGame, searchResult(Search));
}

TEST_F(GameSearchTest, ErrorsNameTheGameSearchsOwnModuleLines) {
    frmSearchGames* f = open();
    // With no criterion chosen, the click itself raises the screen's own Database Error box.
    dialogs_->expectBox("Database Error", MsgAnswer::OK, "Module: frmSearch Games, cmdSearch.\n");
    f->cmdSearch->click();

    // Makes the list's load fail. The box then names the game list's Write_Report, and the screens
    // fall back to the main menu alone.
    list.failWith = ErrNum::NoCurrentRecord;
    addGames();
    criterion(f, 0, "Lane Pair", "is", "9-10");
    dialogs_->expectBox("Database Error", MsgAnswer::OK,
                        "Click OK to return to the previous screen.\nDebug Information: Module - "
                        "Game List, Write_Report");
    f->cmdSearch->click();
    processEvents();
    EXPECT_EQ(Screens::stack(), QStringList{"frmMain"});
}

TEST_F(GameSearchTest, CaptionsMenusAndTabOrderAreTheScreensOwn) {
    frmSearchGames* f = open();
    EXPECT_EQ(f->windowTitle(), "Game Search");
    EXPECT_EQ(f->lblTitle->text(), "Search Games");
    EXPECT_EQ(f->txtSearchVal[0]->toolTip(), "");
    EXPECT_EQ(f->cboSearchFld[1]->objectName(), "cboSearchFld");
    EXPECT_EQ(f->chkCriteria->objectName(), "chkCriteria");
    EXPECT_FALSE(f->chkCriteria->property("index").isValid());
    EXPECT_EQ(f->chkCriteria->toolTip(), "Check this box if you want to add another search layer");
    EXPECT_EQ(captionsOf(f->mnuCommands->actions()),
              (QStringList{"mnuStartSearch=&Begin Search", "mnuSearchReset=&Reset Form",
                           "mnuPrevious=&Previous Screen", "mnuRetMain=Return to &Main"}));
    const QList<QWidget*> tabs = {f->cboSearchFld[0], f->cboSearchOp[0], f->txtSearchVal[0],
                                  f->chkCriteria,     f->optAnd,         f->optOr,
                                  f->cboSearchFld[1], f->cboSearchOp[1], f->txtSearchVal[1],
                                  f->cmdSearch,       f->cmdReset,       f->cmdPrevious,
                                  f->cmdRetMain,      f->cmdExit};
    // Walks the focus chain from each widget and skips those that take no tab focus. The next one
    // it reaches must be the following entry of tabs.
    for (int i = 0; i + 1 < tabs.size(); ++i) {
        QWidget* next = tabs[i]->nextInFocusChain();
        while (next && !(next->focusPolicy() & Qt::TabFocus))
            next = next->nextInFocusChain();
        EXPECT_EQ(next, tabs[i + 1]) << qPrintable(tabs[i]->objectName());
    }
}

}  // namespace
