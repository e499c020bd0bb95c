#pragma once
// Helpers of the search screens' tests: the user's steps on a criteria row, a stand-in for a list
// screen that records the result query it finds when it loads, and the fixture that opens a
// search over it.

#include <QComboBox>
#include <QStringList>
#include <QVariantList>
#include <utility>

#include "LanekeepTest.h"
#include "platform/AppError.h"
#include "platform/DataControl.h"
#include "platform/Recordset.h"
#include "platform/Screen.h"
#include "retrieval/SearchHandOver.h"
#include "retrieval/SearchScreen.h"
#include "shell/LKP_Globals.h"

// What the stand-in list saw when it loaded.
struct ListLoad {
    int loads = 0;
    bool found = false;  // the search's result control
    QString query;
    QVariantList params;
    int rows = 0;
    qint16 entryMode = 0;
    int failWith = 0;  // the error its load raises, 0 for none
};

// Loads like a list: reads the search's result control, copies its query and runs it.
class StandInList : public Screen {
public:
    StandInList(const QString& name, QString search, ListLoad& record)
        : Screen(name), search_(std::move(search)), record_(record) {}
    void Form_Load() override {
        ++record_.loads;
        record_.entryMode = lkp.EntryMode;
        if (record_.failWith == ErrNum::NoCurrentRecord)
            throw AppError::noCurrentRecord();
        if (record_.failWith)
            throw AppError(record_.failWith, QStringLiteral("List could not load"));
        DataControl* result = searchResult(search_);
        record_.found = result != nullptr;
        if (!result)
            return;
        record_.query = result->recordSource();
        record_.params = result->recordSourceParams();
        Recordset rs(record_.query, record_.params);
        record_.rows = rs.recordCount();
    }

private:
    QString search_;
    ListLoad& record_;
};

// The user's steps on a row: a field and an operator chosen, a value typed and the box left.
inline void choose(QComboBox* list, const QString& entry) {
    const int index = list->findText(entry);
    ASSERT_GE(index, 0) << qPrintable(entry);
    list->setCurrentIndex(index);
    emit list->activated(index);
}

// The value is typed into the box and the box left for the Begin Search button, as a user
// would; a screen whose window is not active is told of the leaving directly.
inline void enterValue(SearchScreen* f, std::vector<TextBox*>& boxes, int r, const QString& text) {
    TextBox* box = boxes[r];
    box->setFocus();
    box->setText(text);
    if (box->hasFocus())
        f->cmdSearch->setFocus();
    else
        f->txtSearchVal_LostFocus(r);
}

inline QStringList itemsOf(const QComboBox* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    return items;
}

// One field of every row a query returns, in order, as texts.
inline QStringList fieldOf(const QString& query, const QVariantList& params, const QString& field) {
    Recordset rs(query, params);
    QStringList out;
    for (; !rs.eof(); rs.moveNext())
        out << rs.field(field).toString();
    return out;
}

// A search screen of kind `Search`, registered as `searchName`, whose list `listName` is the
// stand-in; what the list saw is in `list`.
template <class Search>
class SearchTest : public LanekeepTest {
protected:
    SearchTest(QString searchName, QString listName)
        : searchName_(std::move(searchName)), listName_(std::move(listName)) {}
    void SetUp() override {
        LanekeepTest::SetUp();
        Screens::registerScreen(listName_,
                                [this] { return new StandInList(listName_, searchName_, list); });
    }

    // The search over the screen that opened it, shown as the report menu shows it.
    Search* open() {
        Screens::load(QStringLiteral("frmMain"));
        Screens::hide(QStringLiteral("frmMain"));
        auto* f = Screens::load<Search>(searchName_);
        f->showActive();
        processEvents();  // the window becomes active
        return f;
    }

    ListLoad list;

private:
    QString searchName_;
    QString listName_;
};
