/*
 * Exercises the event search screen: how its five criterion rows open, how each typed value is
 * checked and converted, how the WHERE clause is built with bound values, and how the query
 * reaches the event list. EventSearchTest opens the screen through its base class. It fills rows
 * with criterion and join, then reads back the query, parameters and row count the list was loaded
 * with from the list record the base keeps. Within a row, a field must be chosen before an
 * operator and the operator before a value, and the row's check box opens the next row. Looping
 * tests reset that record and unload every screen between cases, so each search starts fresh.
 */
#include <QApplication>
#include <QMenuBar>
#include <algorithm>

#include "FoldingTexts.h"
#include "SearchTestSupport.h"
#include "retrieval/frmSearchEvents.h"

namespace {

// The search screen and the list it opens; the base class is given both names.
const QString Search = QStringLiteral("frmSearchEvents");
const QString List = QStringLiteral("frmEventList");

class EventSearchTest : public SearchTest<frmSearchEvents> {
protected:
    EventSearchTest() : SearchTest(Search, List) {}

    // Field, operator, then value, because each choice enables the next box in the row.
    void criterion(frmSearchEvents* f, int r, const QString& field, const QString& op,
                   const QString& value) {
        choose(f->cboListField[r], field);
        choose(f->cboSearchOp[r], op);
        enterValue(f, f->txtSearchVal, r, value);
    }
    // Opens row i + 1 and joins it with And or Or.
    void join(frmSearchEvents* f, int i, bool withAnd) {
        // chkCriteria[i], optAnd[i] and optOr[i] sit between row i and row i + 1. The check box is
        // clicked first, because the join buttons are disabled while the row is closed.
        f->chkCriteria[i]->click();
        (withAnd ? f->optAnd[i] : f->optOr[i])->click();
    }
    // Runs the query the list was loaded with, using its bound parameters, and returns one field
    // from each row found.
    QStringList found(const QString& field = QStringLiteral("fldEventName")) {
        return fieldOf(list.query, list.params, field);
    }
    // Sorts a copy, for cases whose events may come back in any order.
    static QStringList sorted(QStringList names) {
        names.sort();
        return names;
    }
    void addEvents() {
        struct E {
            const char* name;
            QDate date;
            const char* type;
            int games;
            const char* centre;
            int total;
            double average;
            const char* comment;
        };
        // The centre and comment values hold percent signs, an underscore and a quote, and one
        // name holds SQL text, so that the cases can show these match only themselves.
        const E events[] = {
            {"Tuesday Mixed", QDate(2006, 3, 14), "LEAGUE", 3, "O'Neil Lanes", 556, 185.33,
             "500 pins of oil"},
            {"Mixer League", QDate(2006, 4, 2), "LEAGUE", 2, "Sunset Bowl", 361, 180.5,
             "left the 4x7"},
            {"Spring Open", QDate(2006, 5, 20), "TOURNAMENT", 6, "O'Neil Lanes", 1206, 201, ""},
            {"Morning Practice", QDate(2006, 6, 1), "PRACTICE", 4, "Bowl 100% Fun", 600, 150,
             "50% oil; 4_7 split"},
            {"Quote ' OR 1=1 -- night", QDate(2006, 6, 8), "PRACTICE", 1, "Sunset Bowl", 120, 120,
             ""},
        };
        for (const E& e : events) {
            const qint32 key = addEvent(e.name, e.date, e.type, e.games);
            // addEvent takes no centre, series figures or comment, so an update sets them on the
            // new key.
            sql("UPDATE tblEventInfo SET fldCenterName = ?, fldSeriesTot = ?, fldSeriesAvg = ?, "
                "fldComment = ? WHERE fldSessionNum = ?",
                {e.centre, e.total, e.average, e.comment, key});
        }
    }
};

TEST_F(EventSearchTest, OneCriterionFindsTheEventsItsValueMatchesAsText) {
    addEvents();
    struct Case {
        const char* field;
        const char* op;
        const char* value;
        QStringList names;  // found, in any order; none: "No rows returned."
    };
    // Cases: text comparisons ignore case. "180.5x" is read as 180.5, so "greater than" finds
    // 185.33 and 201 only. A total given as "letters" is still searched, and all five totals are
    // above it. A date with leading zeros is taken, and "is before 04/02/2006" finds only the
    // 3/14/2006 event.
    const Case cases[] = {
        {"Event Name", "contains", "Mix", {"Mixer League", "Tuesday Mixed"}},
        {"Event Name", "contains", "mIX", {"Mixer League", "Tuesday Mixed"}},
        {"Event Name", "is", "tuesday mixed", {"Tuesday Mixed"}},
        {"Center Name", "is", "O'Neil Lanes", {"Spring Open", "Tuesday Mixed"}},
        {"Center Name", "contains", "100%", {"Morning Practice"}},
        {"Event Type", "is", "league", {"Mixer League", "Tuesday Mixed"}},
        {"Series Average", "is greater than", "180.5x", {"Spring Open", "Tuesday Mixed"}},
        {"Series Average",
         "is greater or equal to",
         "180.5",
         {"Mixer League", "Spring Open", "Tuesday Mixed"}},
        {"Series Total",
         "is greater than",
         "letters",
         {"Mixer League", "Morning Practice", "Quote ' OR 1=1 -- night", "Spring Open",
          "Tuesday Mixed"}},
        {"Number of Games", "is equal to", "3", {"Tuesday Mixed"}},
        {"Number of Games",
         "is less or equal to",
         "2",
         {"Mixer League", "Quote ' OR 1=1 -- night"}},
        {"Date Bowled", "is on", "3/14/2006", {"Tuesday Mixed"}},
        {"Date Bowled",
         "is on or after",
         "5/20/2006",
         {"Morning Practice", "Quote ' OR 1=1 -- night", "Spring Open"}},
        {"Date Bowled", "is before", "04/02/2006", {"Tuesday Mixed"}},
        {"Date Bowled", "is after", "6/8/2006", {}},
        // Percent signs, underscores, quotes and SQL in a value match only themselves.
        {"Comment", "contains", "50%", {"Morning Practice"}},
        {"Comment", "contains", "4_7", {"Morning Practice"}},
        {"Event Name", "contains", "' OR 1=1 --", {"Quote ' OR 1=1 -- night"}},
        {"Event Name", "is", "' OR 1=1 --", {}},
        {"Center Name", "is", "x' OR 'a'='a", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.op + " " + c.value);
        // The list record is reset so that loads and rows count this case only.
        list = ListLoad{};
        frmSearchEvents* f = open();
        criterion(f, 0, c.field, c.op, QString::fromUtf8(c.value));
        // The no-rows box is scripted before the click that raises it.
        if (c.names.isEmpty())
            dialogs_->expectBox("Lanekeep - Event Search", MsgAnswer::OK,
                                "No rows returned.\nReturning to search screen.");
        f->cmdSearch->click();
        if (c.names.isEmpty()) {
            // When nothing matches, the list is never loaded and the search screen stays shown.
            EXPECT_EQ(list.loads, 0);
            EXPECT_TRUE(f->isVisible());
        } else {
            EXPECT_EQ(list.rows, c.names.size());
            EXPECT_EQ(sorted(found()), c.names);
        }
        Screens::unloadAll();
        processEvents();
    }
}

// Letter case is ignored beyond A-Z in the name, centre and comment, for "is" and "contains".
TEST_F(EventSearchTest, TextsAreComparedWithoutLetterCaseBeyondAsciiToo) {
    // Each folding text is stored as an event's name, centre and comment.
    for (const FoldingText& t : FoldingTexts) {
        const qint32 key = addEvent(u8(t.stored), QDate(2006, 3, 14));
        sql("UPDATE tblEventInfo SET fldCenterName = ?, fldComment = ? WHERE fldSessionNum = ?",
            {u8(t.stored), u8(t.stored), key});
    }
    struct Case {
        const char* field;
        const char* op;
        const char* value;
        QStringList names;  // found, in any order; none: "No rows returned."
    };
    // "contains" finds a text anywhere and ignores case beyond A-Z: "é" finds names holding É or
    // é, "K" also finds the k in "Strike", and a decomposed E with its accent finds the decomposed
    // name. "is" needs the whole text, so "ÉCOLE" finds nothing.
    std::vector<Case> cases = {
        {"Event Name", "contains", "é", {"CAFÉ OLÉ", "École d'été"}},
        {"Event Name", "contains", "É", {"CAFÉ OLÉ", "École d'été"}},
        {"Event Name", "contains", "ÉCOLE", {"École d'été"}},
        {"Event Name", "contains", "ẞE", {"Straße Cup"}},
        {"Event Name", "contains", "δοσ", {"ΟΔΟΣ Bowl"}},
        {"Event Name", "contains", "сКВ", {"Москва Open"}},
        {"Event Name", "contains", "E\u0301 n", {"Cafe\u0301 Noir"}},
        {"Event Name", "contains", "京 l", {"東京 Lanes"}},
        {"Event Name", "contains", "🎳 s", {"🎳 Strike Night"}},
        {"Event Name", "contains", "K", {"\u212A-Bowl", "🎳 Strike Night"}},
        {"Event Name", "contains", "ǆ", {"ǄEMAL Cup"}},
        {"Event Name", "contains", "ß", {"Straße Cup"}},
        {"Event Name", "is", "ÉCOLE", {}},
        {"Center Name", "contains", "OLÉ", {"CAFÉ OLÉ"}},
        {"Comment", "contains", "москва", {"Москва Open"}},
    };
    // Each folding text also gets "is" cases on name and centre, using its other spelling, and
    // each must find the stored text.
    for (const FoldingText& t : FoldingTexts) {
        cases.push_back({"Event Name", "is", t.sameText, {u8(t.stored)}});
        cases.push_back({"Center Name", "is", t.sameText, {u8(t.stored)}});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.op + " " + c.value);
        list = ListLoad{};
        frmSearchEvents* f = open();
        criterion(f, 0, c.field, c.op, u8(c.value));
        if (c.names.isEmpty())
            dialogs_->expectBox("Lanekeep - Event Search", MsgAnswer::OK,
                                "No rows returned.\nReturning to search screen.");
        f->cmdSearch->click();
        if (c.names.isEmpty())
            EXPECT_EQ(list.loads, 0);
        else
            EXPECT_EQ(sorted(found()), sorted(c.names));
        Screens::unloadAll();
        processEvents();
    }
}

// The box takes up to 32,767 characters of anything, and any of them can be searched for: no
// pattern is built, so no limit of the engine's is reached.
TEST_F(EventSearchTest, TheLongestValuesTheBoxTakesAreSearchedForWithoutAnEngineLimit) {
    addEvents();
    {
        // Before any name holds them, 25,000 percent signs find nothing, and say so.
        frmSearchEvents* f = open();
        // Percent signs match only themselves, so before any name holds them, 25,000 of them find
        // nothing.
        criterion(f, 0, "Event Name", "contains", QString(25000, u'%'));
        dialogs_->expectBox("Lanekeep - Event Search", MsgAnswer::OK,
                            "No rows returned.\nReturning to search screen.");
        f->cmdSearch->click();
        EXPECT_EQ(list.loads, 0);
        // Only the no-rows box appears, and no database error: a value this long is still
        // searched.
        EXPECT_EQ(dialogs_->titles(), QStringList{"Lanekeep - Event Search"});
        Screens::unloadAll();
        processEvents();
    }
    // The box's maximum is 32,767 characters. "Percent " is 8 characters, and 8 + 32,759 = 32,767,
    // so the long name fills the box exactly.
    const QString longest(32767, u'%');
    const qint32 key =
        addEvent(QStringLiteral("Percent ") + longest.left(32759), QDate(2006, 7, 1));
    // The comment holds the full 32,767 percent signs.
    sql("UPDATE tblEventInfo SET fldComment = ? WHERE fldSessionNum = ?", {longest, key});
    // The index stays below 20,000, so the text is 16,700 consecutive characters from U+4E00, none
    // of which the stored name holds.
    QString cjk;
    for (int i = 0; i < 16700; ++i)
        cjk += QChar(char16_t(0x4E00 + i % 20000));
    struct Case {
        const char* field;
        const char* op;
        QString value;
        bool found;  // the event of the long name; otherwise "No rows returned."
    };
    // "is" ignores case, so "percent " plus 32,759 signs finds the name. Underscores and
    // backslashes match only themselves and find nothing. "x" plus 32,766 signs is as long as the
    // comment but starts differently, so it is not found.
    const Case cases[] = {
        {"Event Name", "contains", QString(25000, u'%'), true},
        {"Comment", "contains", longest, true},
        {"Event Name", "is", QStringLiteral("percent ") + longest.left(32759), true},
        {"Event Name", "contains", QString(25000, u'_'), false},
        {"Event Name", "contains", cjk, false},
        {"Event Name", "contains", QString(32767, u'\\'), false},
        {"Center Name", "is", QString(32767, u'x'), false},
        {"Comment", "contains", QStringLiteral("x") + longest.left(32766), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.op + " " + std::to_string(c.value.size()));
        list = ListLoad{};
        frmSearchEvents* f = open();
        criterion(f, 0, c.field, c.op, c.value);
        // The value the row took ends with the last hundred characters typed, so the box kept the
        // whole value rather than cutting it short.
        ASSERT_TRUE(f->strSrchVal[0].value.toString().endsWith(c.value.right(100)));
        if (!c.found)
            dialogs_->expectBox("Lanekeep - Event Search", MsgAnswer::OK,
                                "No rows returned.\nReturning to search screen.");
        f->cmdSearch->click();
        if (c.found)
            EXPECT_EQ(found("fldSessionNum"), QStringList{QString::number(key)});
        else
            EXPECT_EQ(list.loads, 0);
        Screens::unloadAll();
        processEvents();
    }
}

// A number past a double's range is refused as the box refuses an event type it cannot take:
// a message, the box emptied and the focus back in it; the value taken before stays.
TEST_F(EventSearchTest, ANumberPastTheRangeOfADoubleIsRefusedInEachNumberBox) {
    // Four hundred nines is far above the largest double, about 1.8E+308.
    const QString digits400(400, u'9');
    for (const char* field : {"Number of Games", "Series Average", "Series Total"}) {
        frmSearchEvents* f = open();
        criterion(f, 0, field, "is less than", "200");
        // A valid value is taken first as the double 200.0, and it must survive every refused
        // entry after it.
        ASSERT_EQ(f->strSrchVal[0].value, QVariant(200.0));
        // intCritCount rises with each value entered, refused values included.
        int count = f->intCritCount;
        // 1e309 is just past the largest double, ±1e400 is far past it, and the two 400-digit
        // texts are past it without an exponent.
        for (const QString& typed :
             {QStringLiteral("1e309"), QStringLiteral("1e400"), QStringLiteral("-1e400"), digits400,
              QStringLiteral("-") + digits400 + QStringLiteral(".5")}) {
            SCOPED_TRACE(std::string(field) + " " + typed.left(12).toStdString());
            // Lets queued work from the previous entry finish before the next value is typed.
            processEvents();
            dialogs_->expectBox("Search Parameter Error", MsgAnswer::OK,
                                QStringLiteral("Invalid search parameter for %1.\nEnter a number "
                                               "between -1.79769313486232E+308 and "
                                               "1.79769313486232E+308.")
                                    .arg(QLatin1String(field)));
            enterValue(f, f->txtSearchVal, 0, typed);
            // The refusal box has no icon.
            EXPECT_EQ(dialogs_->last().message.icon, MsgIcon::None);
            EXPECT_EQ(f->txtSearchVal[0]->text(), "");
            EXPECT_EQ(QApplication::focusWidget(), f->txtSearchVal[0]);
            EXPECT_EQ(f->strSrchVal[0].value, QVariant(200.0));
            // Each refused value still adds one to the count.
            EXPECT_EQ(f->intCritCount, ++count);
        }
        Screens::unloadAll();
        processEvents();
    }
}

TEST_F(EventSearchTest, ValuesAreBoundAsTextNumberDateAndPatternNeverWrittenIntoTheQuery) {
    addEvents();
    frmSearchEvents* f = open();
    criterion(f, 0, "Event Name", "contains", "Mix");
    join(f, 0, true);
    criterion(f, 1, "Event Type", "is", "league");
    join(f, 1, false);
    criterion(f, 2, "Date Bowled", "is on or after", "3/1/2006");
    join(f, 2, true);
    criterion(f, 3, "Series Average", "is greater than", "180.5x");
    f->cmdSearch->click();
    // Each value is a ? placeholder and text tests go through lk_fold and lk_contains. Joins
    // appear in row order without parentheses, and ORDER BY uses row 0's field.
    EXPECT_EQ(list.query,
              "SELECT tblEventInfo.* FROM tblEventInfo WHERE lk_contains(fldEventName, ?) AND "
              "lk_fold(fldEventType) = lk_fold(?) OR fldDateBowled >= ? AND fldSeriesAvg > ? "
              "ORDER BY fldEventName");
    // "league" is bound as LEAGUE, the date as a date, and "180.5x" as the number 180.5.
    EXPECT_EQ(list.params, (QVariantList{"Mix", "LEAGUE", QDate(2006, 3, 1), 180.5}));
    // The events come ordered by the first row's field.
    EXPECT_EQ(found(), (QStringList{"Mixer League", "Spring Open", "Tuesday Mixed"}));
}

TEST_F(EventSearchTest, OrThenAndIsReadWithoutParenthesesSoAndBindsFirst) {
    addEvents();
    frmSearchEvents* f = open();
    criterion(f, 0, "Center Name", "is", "O'Neil Lanes");
    join(f, 0, false);
    criterion(f, 1, "Event Type", "is", "practice");
    join(f, 1, true);
    criterion(f, 2, "Series Average", "is greater than", "190");
    f->cmdSearch->click();
    // SQL reads this as centre OR (type AND average), because AND binds before OR.
    EXPECT_EQ(list.query,
              "SELECT tblEventInfo.* FROM tblEventInfo WHERE lk_fold(fldCenterName) = lk_fold(?) "
              "OR lk_fold(fldEventType) = lk_fold(?) AND fldSeriesAvg > ? ORDER BY fldCenterName");
    // O'Neil Lanes, or a practice above 190 (there is none); grouped from the left it would be
    // Spring Open alone.
    EXPECT_EQ(sorted(found()), (QStringList{"Spring Open", "Tuesday Mixed"}));
}

TEST_F(EventSearchTest, EventTypeTakesTheThreeWordsInAnyCaseAndRefusesOthers) {
    frmSearchEvents* f = open();
    choose(f->cboListField[0], "Event Type");
    // Event Type offers only "is".
    EXPECT_EQ(itemsOf(f->cboSearchOp[0]), QStringList{"is"});
    choose(f->cboSearchOp[0], "is");
    // The chosen wording is stored as its SQL operator.
    EXPECT_EQ(f->strSrchOp[0], "=");
    enterValue(f, f->txtSearchVal, 0, "league");
    // The event type is stored in upper case.
    EXPECT_EQ(f->strSrchVal[0].value, QVariant("LEAGUE"));
    EXPECT_EQ(f->intCritCount, 1);
    // A value taken enables the row's check box, so the next row can be opened.
    EXPECT_TRUE(f->chkCriteria[0]->isEnabled());

    processEvents();
    dialogs_->expectBox("Search Parameter Error", MsgAnswer::OK,
                        "Invalid search parameter for Event Type.");
    // "tournaments" is not one of the three words, so it is refused, although the word without the
    // s is a stored type.
    enterValue(f, f->txtSearchVal, 0, "tournaments");
    EXPECT_EQ(dialogs_->last().message.icon, MsgIcon::None);
    EXPECT_EQ(f->txtSearchVal[0]->text(), "");
    EXPECT_EQ(QApplication::focusWidget(), f->txtSearchVal[0]);
    EXPECT_EQ(f->strSrchVal[0].value, QVariant("LEAGUE"));
    // A refused event type still counts as a value box left.
    EXPECT_EQ(f->intCritCount, 2);
}

TEST_F(EventSearchTest, ADateThatIsNoDateIsRefusedLikeAnEventType) {
    frmSearchEvents* f = open();
    choose(f->cboListField[0], "Date Bowled");
    EXPECT_EQ(itemsOf(f->cboSearchOp[0]),
              (QStringList{"is on", "is on or before", "is on or after", "is before", "is after"}));
    choose(f->cboSearchOp[0], "is on or before");
    enterValue(f, f->txtSearchVal, 0, "3/14/2006");
    ASSERT_EQ(f->strSrchVal[0].value, QVariant(QDate(2006, 3, 14)));
    // An impossible day, an empty box, a word, a day-first dotted date and a date followed by SQL
    // are all refused, and the 3/14/2006 taken before stays.
    for (const char* text : {"2/30/2006", "", "yesterday", "14.3.2006", "3/14/2006'--"}) {
        SCOPED_TRACE(text);
        processEvents();
        dialogs_->expectBox("Search Parameter Error", MsgAnswer::OK,
                            "Invalid search parameter for Date Bowled.");
        enterValue(f, f->txtSearchVal, 0, text);
        EXPECT_EQ(f->txtSearchVal[0]->text(), "");
        EXPECT_EQ(QApplication::focusWidget(), f->txtSearchVal[0]);
        EXPECT_EQ(f->strSrchVal[0].value, QVariant(QDate(2006, 3, 14)));
    }
}

TEST_F(EventSearchTest, AFieldAlreadyInUseIsRefusedAndTheRowKeepsItsField) {
    frmSearchEvents* f = open();
    criterion(f, 0, "Event Name", "is", "Tuesday Mixed");
    f->chkCriteria[0]->click();
    // Row 1 still offers all eight fields, including the one row 0 uses; the check happens when a
    // field is chosen.
    EXPECT_EQ(itemsOf(f->cboListField[1]).size(), 8);
    choose(f->cboListField[1], "Center Name");
    ASSERT_EQ(f->strSrchFld[1], "fldCenterName");

    dialogs_->expectBox("Select Search Criteria", MsgAnswer::OK,
                        "This search criteria is already in use. Please choose another");
    // The combo box shows the refused name, but the row keeps Center Name, and the operator list
    // follows the name shown.
    choose(f->cboListField[1], "Event Name");
    EXPECT_EQ(dialogs_->last().message.text,
              "This search criteria is already in use. Please choose another");
    EXPECT_EQ(f->strSrchFld[1], "fldCenterName");
    EXPECT_EQ(f->cboListField[1]->currentText(), "Event Name");
    EXPECT_EQ(itemsOf(f->cboSearchOp[1]), (QStringList{"is", "contains"}));

    // Choosing again the entry the row holds is refused too.
    dialogs_->expectBox("Select Search Criteria");
    // Row 0's own field is already marked as used, so choosing it again is refused even in that
    // row.
    choose(f->cboListField[0], "Event Name");
    EXPECT_EQ(f->strSrchFld[0], "fldEventName");
}

TEST_F(EventSearchTest, ASearchFindingNothingSaysSoAndClearsTheCriteria) {
    addEvents();
    frmSearchEvents* f = open();
    criterion(f, 0, "Event Name", "is", "Nobody's League");
    join(f, 0, true);
    criterion(f, 1, "Series Total", "is less than", "5");
    dialogs_->expectBox("Lanekeep - Event Search", MsgAnswer::OK,
                        "No rows returned.\nReturning to search screen.");
    // The menu item runs the same search as the button.
    f->mnuStartSearch->trigger();
    EXPECT_EQ(dialogs_->last().message.buttons, MsgButtons::OK);
    EXPECT_EQ(list.loads, 0);
    EXPECT_TRUE(f->isVisible());
    // A search that finds nothing resets the form: the count goes to zero and row 0's field is
    // cleared.
    EXPECT_EQ(f->intCritCount, 0);
    EXPECT_EQ(itemsOf(f->cboListField[0]).size(), 8);
    EXPECT_EQ(f->cboListField[0]->currentIndex(), -1);
    EXPECT_FALSE(f->cboSearchOp[0]->isEnabled());
    EXPECT_FALSE(f->txtSearchVal[0]->isEnabled());
    // Rows 1 to 4 are closed and emptied. The four check boxes and join buttons, indexed 0 to 3,
    // lie between rows 0 and 4.
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(f->chkCriteria[i]->isChecked());
        EXPECT_FALSE(f->chkCriteria[i]->isEnabled());
        EXPECT_FALSE(f->optAnd[i]->isEnabled());
        EXPECT_FALSE(f->cboListField[i + 1]->isEnabled());
        EXPECT_EQ(f->cboListField[i + 1]->count(), 0);
        EXPECT_EQ(f->strSrchFld[i + 1], "");
        EXPECT_TRUE(f->strSrchVal[i + 1].isEmpty());
    }
    EXPECT_EQ(f->strSrchConj[0], "");
    // Every field is free again after the reset.
    EXPECT_TRUE(std::none_of(f->blnFldUsed.begin(), f->blnFldUsed.end(), [](bool b) { return b; }));
}

TEST_F(EventSearchTest, TheSearchReadsRowsZeroToFourOnlyHoweverOftenBoxesWereLeft) {
    addEvents();
    frmSearchEvents* f = open();
    criterion(f, 0, "Series Total", "is greater than", "100");
    const char* fields[] = {"Number of Games", "Series Average", "Date Bowled", "Center Name"};
    const char* ops[] = {"is greater than", "is greater than", "is after", "contains"};
    const char* values[] = {"1", "150", "1/1/2006", "Lanes"};
    // Rows 1 to 4 are each joined to the row before with And.
    for (int r = 1; r <= 4; ++r) {
        join(f, r - 1, true);
        criterion(f, r, fields[r - 1], ops[r - 1], values[r - 1]);
    }
    // Leaving row 4's value opens nothing: there is no row after it.
    EXPECT_EQ(f->chkCriteria.size(), 4u);
    // Leaving row 0's box four more times brings the count to 5 + 4 = 9. The search still reads
    // only rows 0 to 4, so it binds 5 values and writes 4 ANDs.
    for (int i = 0; i < 4; ++i)
        enterValue(f, f->txtSearchVal, 0, "100");
    ASSERT_EQ(f->intCritCount, 9);
    f->cmdSearch->click();
    EXPECT_EQ(list.params.size(), 5);
    EXPECT_EQ(list.query.count(" AND "), 4);
    // Totals above 100, more than 1 game, an average above 150, a date after 1/1/2006 and a centre
    // containing "Lanes" leave two events. Morning Practice's average of 150 is not above 150.
    EXPECT_EQ(sorted(found()), (QStringList{"Spring Open", "Tuesday Mixed"}));
}

TEST_F(EventSearchTest, RowsOpenOneByOneAndClosingARowClearsItsJoin) {
    frmSearchEvents* f = open();
    EXPECT_TRUE(f->cboListField[0]->isEnabled());
    EXPECT_FALSE(f->cboSearchOp[0]->isEnabled());
    EXPECT_FALSE(f->chkCriteria[0]->isEnabled());
    choose(f->cboListField[0], "Series Total");
    EXPECT_TRUE(f->cboSearchOp[0]->isEnabled());
    // A field enables the operator box with nothing chosen, and the value box stays disabled until
    // an operator is picked.
    EXPECT_EQ(f->cboSearchOp[0]->currentIndex(), -1);
    EXPECT_FALSE(f->txtSearchVal[0]->isEnabled());
    choose(f->cboSearchOp[0], "is less or equal to");
    EXPECT_EQ(f->strSrchOp[0], "<=");
    EXPECT_TRUE(f->txtSearchVal[0]->isEnabled());
    enterValue(f, f->txtSearchVal, 0, "600");
    EXPECT_EQ(f->strSrchVal[0].value, QVariant(600.0));
    EXPECT_TRUE(f->chkCriteria[0]->isEnabled());
    EXPECT_FALSE(f->chkCriteria[1]->isEnabled());

    join(f, 0, false);
    EXPECT_EQ(f->strSrchConj[0], "OR");
    criterion(f, 1, "Comment", "contains", "oil");
    EXPECT_TRUE(f->chkCriteria[1]->isEnabled());

    // Closing row 1 empties its field, operator and value, clears the join and disables the join
    // buttons.
    f->chkCriteria[0]->click();  // unchecked: the row is closed
    EXPECT_EQ(f->strSrchFld[1], "");
    EXPECT_EQ(f->strSrchOp[1], "");
    EXPECT_EQ(f->strSrchConj[0], "");
    EXPECT_EQ(f->cboListField[1]->count(), 0);
    EXPECT_EQ(f->cboSearchOp[1]->count(), 0);
    EXPECT_EQ(f->txtSearchVal[1]->text(), "");
    EXPECT_FALSE(f->optAnd[0]->isEnabled());
    EXPECT_FALSE(f->optOr[0]->isChecked());
    EXPECT_TRUE(f->cboListField[1]->isEnabled());
    // The field stays taken until the next reset.
    EXPECT_TRUE(f->blnFldUsed[1]);

    // Opened again, the join is to be chosen anew.
    f->chkCriteria[0]->click();
    EXPECT_TRUE(f->optAnd[0]->isEnabled());
    EXPECT_FALSE(f->optAnd[0]->isChecked());
    EXPECT_FALSE(f->optOr[0]->isChecked());
    // Reopening fills row 1's field list with all eight fields again.
    EXPECT_EQ(itemsOf(f->cboListField[1]).size(), 8);
}

TEST_F(EventSearchTest, AQueryTheDatabaseRefusesShowsTheErrorBoxAndKeepsTheCriteria) {
    addEvents();
    frmSearchEvents* f = open();
    // Nothing after WHERE.
    dialogs_->expectBox("Database Error", MsgAnswer::OK, "Module: Search Events, cmdSearch.\n");
    // With no criterion, the WHERE has nothing after it, and the database's refusal shows as a
    // Critical box.
    f->cmdSearch->click();
    EXPECT_EQ(dialogs_->last().message.icon, MsgIcon::Critical);
    EXPECT_EQ(list.loads, 0);
    EXPECT_TRUE(f->isVisible());

    // A join chosen for a row left without a criterion ends the condition.
    criterion(f, 0, "Event Name", "contains", "Mix");
    // Row 1 has no criterion, so the query ends in a dangling AND and is refused too.
    join(f, 0, true);
    dialogs_->expectBox("Database Error", MsgAnswer::OK, "Module: Search Events, cmdSearch.\n");
    f->cmdSearch->click();
    EXPECT_EQ(list.loads, 0);
    // A refused query leaves the criteria as they were.
    EXPECT_EQ(f->strSrchFld[0], "fldEventName");
    EXPECT_EQ(f->strSrchConj[0], "AND");
}

TEST_F(EventSearchTest, RowsFoundHideTheSearchUnderTheListWhichShowsItAgainWithItsCriteria) {
    addEvents();
    frmSearchEvents* f = open();
    lkp.EntryMode = EntryModes::Edit;  // as the About box or anything else may leave it
    criterion(f, 0, "Event Type", "is", "League");
    f->cmdSearch->click();
    EXPECT_FALSE(f->isVisible());
    // The search stays loaded but hidden beneath the list.
    EXPECT_EQ(Screens::stack(), (QStringList{"frmMain", Search, List}));
    ASSERT_TRUE(Screens::find(List)->isVisible());
    EXPECT_TRUE(list.found);
    // Opening the list sets report mode again, whatever mode was set after the search loaded.
    EXPECT_EQ(list.entryMode, EntryModes::Reports);
    EXPECT_EQ(list.rows, 2);
    EXPECT_EQ(list.params, QVariantList{"LEAGUE"});
    // The list is loaded from the search screen's own recordset object, compared by address.
    EXPECT_EQ(&f->adoLKPEvent, searchResult(Search));

    // The free function the list's Previous Screen button runs.
    Return_To_Previous_Form();  // the list's Previous Screen
    processEvents();
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->cboListField[0]->currentText(), "Event Type");
    EXPECT_EQ(f->txtSearchVal[0]->text(), "League");
    EXPECT_EQ(f->intCritCount, 1);
    // A new search starts from the criteria as they are.
    f->cmdSearch->click();
    // The record was not reset in this test, so this second search makes two loads.
    EXPECT_EQ(list.loads, 2);
}

TEST_F(EventSearchTest, AMissingRowWhileOpeningTheListGoesBackToThePreviousScreen) {
    addEvents();
    // Makes the list's load fail with this error number.
    list.failWith = ErrNum::NoCurrentRecord;
    frmSearchEvents* f = open();
    criterion(f, 0, "Event Type", "is", "league");
    dialogs_->expectBox("Database Error", MsgAnswer::OK,
                        "Record could not be retrieved.\nThis could be due to timing.\nClick OK "
                        "to return to the previous screen.\nDebug Information: Module - Search "
                        "Events, cmdSearch");
    f->cmdSearch->click();
    processEvents();
    EXPECT_EQ(dialogs_->last().message.icon, MsgIcon::None);
    // A missing row unloads both the list and the search, leaving the main screen shown.
    EXPECT_EQ(Screens::stack(), QStringList{"frmMain"});
    EXPECT_TRUE(Screens::find("frmMain")->isVisible());
}

TEST_F(EventSearchTest, AnyOtherErrorOpeningTheListShowsTheCommonBoxAndGoesOn) {
    addEvents();
    // Any other error number takes the common error box.
    list.failWith = 5;
    frmSearchEvents* f = open();
    criterion(f, 0, "Event Type", "is", "league");
    dialogs_->expectBox("Database Error", MsgAnswer::OK,
                        "Error Number: 5\nError: List could not load\nModule: Search Events, "
                        "cmdSearch.\n");
    f->cmdSearch->click();
    // After the common box, the list is shown anyway.
    EXPECT_TRUE(Screens::find(List)->isVisible());
}

TEST_F(EventSearchTest, ResetPreviousAndMainAskFirstAndActOnlyOnYes) {
    frmSearchEvents* f = open();
    criterion(f, 0, "Event Name", "contains", "Mix");
    // Answering No leaves the criterion in place.
    dialogs_->expectBox("Reset Form", MsgAnswer::No, "Are you sure you want to reset the form?");
    f->cmdReset->click();
    EXPECT_EQ(f->intCritCount, 1);
    dialogs_->expectBox("Reset Form", MsgAnswer::Yes);
    f->mnuSearchReset->trigger();
    EXPECT_EQ(f->intCritCount, 0);
    EXPECT_EQ(f->cboListField[0]->currentIndex(), -1);
    // Row 0 keeps its criterion until its field, operator and value are chosen again.
    EXPECT_EQ(f->strSrchFld[0], "fldEventName");

    dialogs_->expectBox("Previous Screen", MsgAnswer::No, "Return to previous screen?");
    f->cmdPrevious->click();
    // No is the default button of the Previous Screen box.
    EXPECT_EQ(dialogs_->last().message.defaultButton, MsgDefault::Second);
    EXPECT_EQ(dialogs_->last().message.icon, MsgIcon::None);
    EXPECT_TRUE(f->isVisible());
    dialogs_->expectBox("Previous Screen", MsgAnswer::Yes);
    f->mnuPrevious->trigger();
    processEvents();
    EXPECT_EQ(Screens::stack(), QStringList{"frmMain"});

    // Going back unloaded the search, so it is opened again.
    f = open();
    dialogs_->expectBox("Return to Main", MsgAnswer::Yes,
                        "Are you sure you want to return to the main screen?");
    f->mnuRetMain->trigger();
    processEvents();
    EXPECT_EQ(Screens::stack(), QStringList{"frmMain"});
    EXPECT_TRUE(Screens::find("frmMain")->isVisible());

    f = open();
    dialogs_->expectBox("Confirm - Exit", MsgAnswer::No);
    f->mnuExit->trigger();
    EXPECT_FALSE(dialogs_->programEnded());
    dialogs_->expectBox("Confirm - Exit", MsgAnswer::Yes);
    f->cmdExit->click();
    // Only Yes to Exit ends the program.
    EXPECT_TRUE(dialogs_->programEnded());
}

TEST_F(EventSearchTest, LoadingSetsReportModeAndOffersTheEightFieldsOnce) {
    lkp.EntryMode = EntryModes::Edit;
    frmSearchEvents* f = open();
    EXPECT_EQ(lkp.EntryMode, EntryModes::Reports);
    // The eight fields are offered in alphabetical order.
    EXPECT_EQ(itemsOf(f->cboListField[0]),
              (QStringList{"Center Name", "Comment", "Date Bowled", "Event Name", "Event Type",
                           "Number of Games", "Series Average", "Series Total"}));
    EXPECT_EQ(f->cboListField[0]->currentIndex(), -1);
    const QStringList numbers = {"is equal to", "is less or equal to", "is greater or equal to",
                                 "is less than", "is greater than"};
    struct Case {
        const char* field;
        QStringList ops;
    };
    const Case cases[] = {{"Center Name", {"is", "contains"}},
                          {"Comment", {"contains"}},
                          {"Number of Games", numbers},
                          {"Series Average", numbers}};
    for (const Case& c : cases) {
        choose(f->cboListField[0], c.field);
        EXPECT_EQ(itemsOf(f->cboSearchOp[0]), c.ops) << c.field;
        // Resetting without the question frees row 0's field, so the next case can choose a field
        // there again.
        f->Reset_Search();
    }
}

TEST_F(EventSearchTest, CaptionsToolTipsMenusAndTabOrderAreTheScreensOwn) {
    frmSearchEvents* f = open();
    EXPECT_EQ(f->windowTitle(), "Search Events");
    EXPECT_EQ(f->lblTitle->text(), "Search Events");
    EXPECT_EQ(f->lblSearchFor->text(), "Search For:");
    EXPECT_EQ(f->lblThat->text(), "That");
    EXPECT_EQ(f->lblValue->text(), "Value:");
    EXPECT_EQ(f->txtSearchVal[3]->toolTip(), "Select the value that you want to search on");
    EXPECT_EQ(f->chkCriteria[2]->toolTip(),
              "Check this box if you want to add another search layer");
    EXPECT_EQ(f->optAnd[1]->toolTip(),
              "The \"And\" button will search for events that meet the previous criteria AND "
              "the criteria you enter here");
    EXPECT_EQ(f->optOr[1]->toolTip(),
              "The \"OR\" button selects criteria that matches either this case or the previous "
              "case");
    // Each array of controls shares one object name, and every control keeps its position in an
    // "index" property.
    EXPECT_EQ(f->cboListField[2]->objectName(), "cboListField");
    EXPECT_EQ(f->cboListField[2]->property("index").toInt(), 2);
    EXPECT_EQ(f->optOr[3]->property("index").toInt(), 3);
    const std::pair<QPushButton*, const char*> buttons[] = {{f->cmdSearch, "&Begin Search"},
                                                            {f->cmdReset, "&Reset Form"},
                                                            {f->cmdPrevious, "&Previous Screen"},
                                                            {f->cmdRetMain, "Return to &Main"},
                                                            {f->cmdExit, "E&xit"}};
    for (const auto& [button, caption] : buttons)
        EXPECT_EQ(button->text(), caption);
    EXPECT_EQ(f->cmdSearch->toolTip(), "Click here to start your search");

    EXPECT_EQ(captionsOf(f->menuBar()->actions()),
              (QStringList{"mnuFile=&File", "mnuCommands=&Commands", "mnuSearchHelp=&Help"}));
    EXPECT_EQ(captionsOf(f->mnuFile->actions()), QStringList{"mnuExit=E&xit"});
    EXPECT_EQ(captionsOf(f->mnuCommands->actions()),
              (QStringList{"mnuStartSearch=&Begin Search", "mnuSearchReset=&Reset Form",
                           "mnuPrevious=&Previous Screen", "mnuRetMain=Return to &Main"}));
    EXPECT_EQ(captionsOf(f->mnuSearchHelp->actions()),
              (QStringList{"mnuLKPHelp=Lanekeep Help", "mnuHelpAbout=&About"}));
    EXPECT_EQ(f->mnuLKPHelp->shortcut(), QKeySequence(Qt::Key_F1));
    f->mnuLKPHelp->trigger();
    EXPECT_EQ(dialogs_->helpTopics(), std::vector<int>{0});
    f->mnuHelpAbout->trigger();
    EXPECT_TRUE(Screens::find("frmAbout")->isVisible());

    // The expected Tab order: row 0's three boxes, then for each further row the check box, And,
    // Or, field, operator and value, then the five buttons.
    QList<QWidget*> tabs = {f->cboListField[0], f->cboSearchOp[0], f->txtSearchVal[0]};
    for (int r = 1; r < 5; ++r)
        tabs << f->chkCriteria[r - 1] << f->optAnd[r - 1] << f->optOr[r - 1] << f->cboListField[r]
             << f->cboSearchOp[r] << f->txtSearchVal[r];
    tabs << f->cmdSearch << f->cmdReset << f->cmdPrevious << f->cmdRetMain << f->cmdExit;
    for (int i = 0; i + 1 < tabs.size(); ++i) {
        // Follows the focus chain, skipping widgets that take no Tab focus, to reach the next Tab
        // stop.
        QWidget* next = tabs[i]->nextInFocusChain();
        while (next && !(next->focusPolicy() & Qt::TabFocus))
            next = next->nextInFocusChain();
        EXPECT_EQ(next, tabs[i + 1]) << qPrintable(tabs[i]->objectName());
    }
}

}  // namespace
