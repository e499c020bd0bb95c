/*
 * A search screen built from a SearchDesign: a fixed number of rows, each a field list, an
 * operator list and a value box, with a check box and an And/Or pair in front of every row after
 * the first. A row is filled in order: choosing a field loads its operators, choosing an operator
 * enables the value box, and leaving the box converts its text and opens the next join. The
 * parallel arrays strSrchFld, strSrchOp, strSrchVal and strSrchConj hold the criteria, and
 * intCritCount bounds how many rows the query reads. Begin Search builds the query into result_,
 * hides this screen and loads the list screen, which reads the query from it. quiet_ marks focus
 * moves made by the screen itself, so the value box handler ignores them.
 */
#include "retrieval/SearchScreen.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include "platform/AppError.h"
#include "platform/Dialogs.h"
#include "platform/ErrorHandling.h"
#include "shell/Forms.h"
#include "shell/LKP_Globals.h"

namespace {

// A member of a control array: the array's name, and its index as the "index" property.
template <class T>
T* indexed(T* widget, const QString& name, int index) {
    // All rows of an array share one object name; the "index" property tells them apart.
    widget->setObjectName(name);
    widget->setProperty("index", index);
    return widget;
}

}  // namespace

// The Screen base is constructed before design_, so design.screenName is still intact when it is
// read; only afterwards is the design moved into design_.
SearchScreen::SearchScreen(SearchDesign design)
    : Screen(design.screenName), design_(std::move(design)) {
    setWindowTitle(design_.caption);
    const int rows = design_.rows;
    // Each array is sized to the row count before any control is built, since every row handler
    // indexes them by row. blnFldUsed has one flag per field, at the field's position in
    // design_.fields.
    strSrchFld = QStringList(rows);
    strSrchOp = QStringList(rows);
    strSrchVal = QVector<SearchValue>(rows);
    strSrchConj = QStringList(rows);
    blnFldUsed = QVector<bool>(design_.fields->size(), false);
    buildControls();
    buildMenus();
}

SearchScreen::~SearchScreen() {
    // The value boxes lose the focus while the window is torn down; that is no leaving of a box.
    for (TextBox* box : valueBoxes_)
        box->disconnect(this);
}

void SearchScreen::buildControls() {
    auto* central = new QWidget(this);
    setCentralWidget(central);
    const int rows = design_.rows;

    lblTitle = Forms::title(central, "lblTitle", "");
    lblTitle->setText(design_.title);
    imgLogo = Forms::logo(central, "imgLogo");

    // Each lambda captures its row number by value, so a handler knows which row fired without
    // reading the sender's index property.
    for (int r = 0; r < rows; ++r) {
        auto* field = indexed(new QComboBox(central), design_.fieldListName, r);
        auto* op = indexed(new QComboBox(central), QStringLiteral("cboSearchOp"), r);
        auto* value = indexed(new TextBox(central), QStringLiteral("txtSearchVal"), r);
        if (design_.valueToolTip)
            value->setToolTip(QStringLiteral("Select the value that you want to search on"));
        field->setMinimumWidth(170);
        op->setMinimumWidth(180);
        value->setMinimumWidth(190);
        connect(field, &QComboBox::activated, this, [this, r] { fieldChosen(r); });
        connect(op, &QComboBox::activated, this, [this, r] { cboSearchOp_Click(r); });
        connect(value, &TextBox::gotFocus, this, [this, r] { txtSearchVal_GotFocus(r); });
        connect(value, &TextBox::lostFocus, this, [this, r] { txtSearchVal_LostFocus(r); });
        fieldLists_.push_back(field);
        opLists_.push_back(op);
        valueBoxes_.push_back(value);
    }
    // There is one join fewer than rows: join i sits in front of row i + 1 and joins it to row i.
    for (int i = 0; i + 1 < rows; ++i) {
        auto named = [&](auto* widget, const char* name) {
            if (design_.indexedJoins)
                return indexed(widget, QString::fromLatin1(name), i);
            widget->setObjectName(QString::fromLatin1(name));
            return widget;
        };
        auto* check = named(new QCheckBox(central), "chkCriteria");
        check->setToolTip(QStringLiteral("Check this box if you want to add another search layer"));
        // Each And/Or pair is a group of its own.
        auto* pair = new QWidget(central);
        auto* optAnd = named(Forms::option(pair, "optAnd", "And",
                                           "The \"And\" button will search for events that meet "
                                           "the previous criteria AND the criteria you enter here"),
                             "optAnd");
        auto* optOr = named(Forms::option(pair, "optOr", "Or",
                                          "The \"OR\" button selects criteria that matches either "
                                          "this case or the previous case"),
                            "optOr");
        // A QRadioButton is auto-exclusive among the buttons of one parent. Giving each pair its
        // own parent keeps a click in one row from clearing another row's choice.
        auto* pairLayout = new QHBoxLayout(pair);
        pairLayout->setContentsMargins(0, 0, 0, 0);
        pairLayout->setSpacing(8);
        pairLayout->addWidget(optAnd);
        pairLayout->addWidget(optOr);
        connect(check, &QCheckBox::toggled, this, [this, i] { chkCriteria_Click(i); });
        connect(optAnd, &QRadioButton::clicked, this, [this, i] { optAnd_Click(i); });
        connect(optOr, &QRadioButton::clicked, this, [this, i] { optOr_Click(i); });
        checks_.push_back(check);
        ands_.push_back(optAnd);
        ors_.push_back(optOr);
    }

    lblSearchFor = Forms::label(central, "lblSearchFor", "Search For:", fieldLists_[0]);
    lblThat = Forms::label(central, "lblThat", "That", opLists_[0]);
    lblValue = Forms::label(central, "lblValue", "Value:", valueBoxes_[0]);

    cmdSearch =
        Forms::button(central, "cmdSearch", "&Begin Search", "Click here to start your search");
    cmdReset = Forms::button(central, "cmdReset", "&Reset Form", "Click here to reset the form");
    cmdPrevious =
        Forms::button(central, "cmdPrevious", "&Previous Screen", "Return to the previous screen");
    cmdRetMain = Forms::button(central, "cmdRetMain", "Return to &Main", "Return to the main menu");
    cmdExit = Forms::button(central, "cmdExit", "E&xit", "Exit Lanekeep");
    connect(cmdSearch, &QPushButton::clicked, this, &SearchScreen::cmdSearch_Click);
    connect(cmdReset, &QPushButton::clicked, this, &SearchScreen::cmdReset_Click);
    connect(cmdPrevious, &QPushButton::clicked, this, &SearchScreen::cmdPrevious_Click);
    connect(cmdRetMain, &QPushButton::clicked, this, &SearchScreen::cmdRetMain_Click);
    connect(cmdExit, &QPushButton::clicked, this, &SearchScreen::cmdExit_Click);

    auto* head = new QHBoxLayout;
    head->addWidget(lblTitle, 1, Qt::AlignLeft | Qt::AlignVCenter);
    head->addWidget(imgLogo, 0, Qt::AlignRight);

    // The joins stand at the left of the row they open; the headings over the three columns.
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);
    grid->addWidget(lblSearchFor, 0, 2);
    grid->addWidget(lblThat, 0, 3);
    grid->addWidget(lblValue, 0, 4);
    // Grid row 0 holds the headings, so row r goes in grid row r + 1. The join columns 0 and 1
    // stay empty on the first row.
    for (int r = 0; r < rows; ++r) {
        if (r > 0) {
            grid->addWidget(checks_[r - 1], r + 1, 0);
            // The pair's container is placed, not the buttons, since the buttons are laid out
            // inside it.
            grid->addWidget(ands_[r - 1]->parentWidget(), r + 1, 1);
        }
        grid->addWidget(fieldLists_[r], r + 1, 2);
        grid->addWidget(opLists_[r], r + 1, 3);
        grid->addWidget(valueBoxes_[r], r + 1, 4);
    }
    grid->setColumnStretch(4, 1);

    auto* commands = new QHBoxLayout;
    commands->setSpacing(8);
    for (QPushButton* b : {cmdSearch, cmdReset, cmdPrevious, cmdRetMain, cmdExit})
        commands->addWidget(b);

    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(14, 10, 14, 14);
    outer->setSpacing(14);
    outer->addLayout(head);
    outer->addLayout(grid);
    outer->addStretch();
    outer->addLayout(commands);

    // Row by row: the join that opens the row, then its field, operator and value.
    QWidget* previous = nullptr;
    auto chain = [&](QWidget* w) {
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    };
    for (int r = 0; r < rows; ++r) {
        if (r > 0) {
            chain(checks_[r - 1]);
            chain(ands_[r - 1]);
            chain(ors_[r - 1]);
        }
        chain(fieldLists_[r]);
        chain(opLists_[r]);
        chain(valueBoxes_[r]);
    }
    for (QWidget* b : {cmdSearch, cmdReset, cmdPrevious, cmdRetMain, cmdExit})
        chain(b);
}

void SearchScreen::buildMenus() {
    mnuFile = Forms::menu(menuBar(), "mnuFile", "&File");
    mnuExit = Forms::item(mnuFile, "mnuExit", "E&xit", this, &SearchScreen::mnuExit_Click);
    mnuCommands = Forms::menu(menuBar(), "mnuCommands", "&Commands");
    mnuStartSearch = Forms::item(mnuCommands, "mnuStartSearch", "&Begin Search", this,
                                 &SearchScreen::mnuStartSearch_Click);
    mnuSearchReset = Forms::item(mnuCommands, "mnuSearchReset", "&Reset Form", this,
                                 &SearchScreen::mnuSearchReset_Click);
    mnuPrevious = Forms::item(mnuCommands, "mnuPrevious", "&Previous Screen", this,
                              &SearchScreen::mnuPrevious_Click);
    mnuRetMain = Forms::item(mnuCommands, "mnuRetMain", "Return to &Main", this,
                             &SearchScreen::mnuRetMain_Click);
    // helpMenu returns three items, unpacked into the three members in order.
    std::tie(mnuSearchHelp, mnuLKPHelp, mnuHelpAbout) =
        Forms::helpMenu(this, "mnuSearchHelp", &SearchScreen::mnuLKPHelp_Click, "mnuHelpAbout",
                        &SearchScreen::mnuHelpAbout_Click);
}

void SearchScreen::Form_Load() {
    lkp.EntryMode = EntryModes::Reports;
    centre();
    // Every load resets the form, so the screen opens with only row 0's field list to choose from.
    Reset_Search();
}

// ---- Lists ----

void SearchScreen::emptyList(QComboBox* list) {
    list->clear();
    list->setCurrentIndex(-1);
}

// Captions go in design order, so a list index equals the field's position in design_.fields.
// fieldChosen relies on this to index both design_.fields and blnFldUsed.
void SearchScreen::Load_Field_List(int r) {
    QComboBox* list = fieldLists_[r];
    list->clear();
    for (const SearchField& f : *design_.fields)
        list->addItem(f.caption);
    list->setCurrentIndex(-1);
}

void SearchScreen::Load_Text_Ops(int r) {
    // Only the text loader empties the list itself. The date and number loaders add to whatever is
    // there and rely on fieldChosen having emptied it first.
    emptyList(opLists_[r]);
    opLists_[r]->addItems(SearchCriteria::textOps());
    opLists_[r]->setCurrentIndex(-1);
}

void SearchScreen::Load_Date_Ops(int r) {
    opLists_[r]->addItems(SearchCriteria::dateOps());
    opLists_[r]->setCurrentIndex(-1);
}

void SearchScreen::Load_Num_Ops(int r) {
    opLists_[r]->addItems(SearchCriteria::numOps());
    opLists_[r]->setCurrentIndex(-1);
}

// strSrchFld[r] must already hold the chosen field; a name that matches no entry gets the number
// phrases.
void SearchScreen::Set_Op_List(int r) {
    SearchOps ops = SearchOps::Number;
    for (const SearchField& f : *design_.fields)
        if (f.field == strSrchFld[r])
            ops = f.ops;
    switch (ops) {
        case SearchOps::Text:
            Load_Text_Ops(r);
            break;
        case SearchOps::Date:
            Load_Date_Ops(r);
            break;
        case SearchOps::Is:
        case SearchOps::Contains:
            // Is and Contains fields have no loader of their own and take their one phrase from
            // phrasesOf.
            opLists_[r]->addItems(SearchCriteria::phrasesOf(ops));
            opLists_[r]->setCurrentIndex(-1);
            break;
        case SearchOps::Number:
            Load_Num_Ops(r);
            break;
    }
    opLists_[r]->setEnabled(true);
    opLists_[r]->setFocus();
}

// ---- Rows ----

void SearchScreen::fieldChosen(int r) {
    const int p = fieldLists_[r]->currentIndex();
    // An index of -1 (nothing chosen) or one past the design's fields is ignored.
    if (p < 0 || p >= design_.fields->size())
        return;
    // The row keeps its field, although its list now shows the one just chosen.
    if (blnFldUsed[p]) {
        // The flag is per field for the whole form, so choosing the row's own field again is
        // refused too. A flag stays set until Reset_Search clears them all.
        msgBox(QStringLiteral("This search criteria is already in use. Please choose another"),
               MsgButtons::OK, MsgIcon::None, QStringLiteral("Select Search Criteria"));
        return;
    }
    // Only the field is replaced here. The row's operator and value keep what they held until a
    // phrase is chosen and the box is left again.
    strSrchFld[r] = (*design_.fields)[p].field;
    blnFldUsed[p] = true;
    emptyList(opLists_[r]);
    Set_Op_List(r);
}

void SearchScreen::cboSearchOp_Click(int r) {
    // The value is not taken again, so a text taken under contains keeps its anywhere flag when
    // the phrase changes to "is". textCondition and boundText handle that pairing.
    strSrchOp[r] = SearchCriteria::sqlOperator(opLists_[r]->currentText());
    valueBoxes_[r]->setEnabled(true);
    valueBoxes_[r]->setFocus();
}

void SearchScreen::txtSearchVal_GotFocus(int r) {
    valueBoxes_[r]->selectAll();
}

void SearchScreen::refuseValue(int r, const QString& message) {
    msgBox(message, MsgButtons::OK, MsgIcon::None, QStringLiteral("Search Parameter Error"));
    // The rollback restores quiet_ when refuseValue returns, so clearing the box and pulling the
    // focus back are not taken as another leaving. strSrchVal[r] keeps its earlier value.
    const QScopedValueRollback<bool> quiet(quiet_, true);
    valueBoxes_[r]->clear();
    valueBoxes_[r]->setFocus();
}

void SearchScreen::txtSearchVal_LostFocus(int r) {
    // Hiding or closing the screen, or the screen's own focus moves, leave no box.
    if (quiet_ || !isVisible())
        return;
    TextBox* box = valueBoxes_[r];
    // kindOf falls back to Text for a row with no field, and takeValue never refuses Text.
    const SearchKind kind = SearchCriteria::kindOf(*design_.fields, strSrchFld[r]);
    const auto value = SearchCriteria::takeValue(kind, strSrchOp[r], box->text());
    if (value) {
        strSrchVal[r] = *value;
    } else if (kind == SearchKind::LanePair) {
        // A refused lane pair stays in the box to be mended and counts for nothing.
        msgBox(QStringLiteral("Invalid lane pair. Enter a valid lane pair as L-R (e.g. 5-6).\n"
                              "Please re-enter."),
               MsgButtons::OK, MsgIcon::None, QStringLiteral("Lanekeep - Invalid Data"));
        // Returning here skips the count and the join below. The other refusals clear the box and
        // still fall through to both.
        const QScopedValueRollback<bool> quiet(quiet_, true);
        box->setFocus();
        box->selectAll();
        return;
    } else if (kind == SearchKind::Date) {
        refuseValue(r, QStringLiteral("Invalid search parameter for Date Bowled.\n"
                                      "Enter a date as mm/dd/yyyy."));
    } else if (kind == SearchKind::Number) {
        refuseValue(r, QStringLiteral("Invalid search parameter for %1.\nEnter a number between "
                                      "-1.79769313486232E+308 and 1.79769313486232E+308.")
                           .arg(SearchCriteria::captionOf(*design_.fields, strSrchFld[r])));
    } else {
        // Text is never refused, so this last branch serves only the event type.
        refuseValue(r, QStringLiteral("Invalid search parameter for Event Type."));
    }
    // intCritCount counts leavings, not rows: leaving row 0's box three times makes it 3, and
    // buildQuery caps it at the row count. The qint16 ceiling stops it growing past that limit.
    if (intCritCount < std::numeric_limits<qint16>::max())
        ++intCritCount;
    // Each row opens the next; the game search's one check box is opened by either row.
    const int join = design_.indexedJoins ? r : 0;
    if (join < int(checks_.size()))
        checks_[join]->setEnabled(true);
}

void SearchScreen::chkCriteria_Click(int i) {
    // Checking join i loads row i + 1's field list and offers And and Or with neither selected.
    // The conjunction stays empty until one of them is clicked.
    const int row = i + 1;
    if (checks_[i]->isChecked()) {
        Load_Field_List(row);
        fieldLists_[row]->setEnabled(true);
        ands_[i]->setEnabled(true);
        ors_[i]->setEnabled(true);
        Forms::deselect({ands_[i], ors_[i]});
        return;
    }
    // A row never given a field is left as it is.
    if (strSrchFld[row].isEmpty())
        return;
    // Clearing strSrchFld alone makes buildQuery skip the row. Its strSrchVal entry and its
    // field's blnFldUsed flag are left as they were.
    const QScopedValueRollback<bool> quiet(quiet_, true);
    strSrchFld[row].clear();
    emptyList(fieldLists_[row]);
    strSrchConj[i].clear();
    emptyList(opLists_[row]);
    strSrchOp[row].clear();
    valueBoxes_[row]->clear();
    ands_[i]->setEnabled(false);
    ors_[i]->setEnabled(false);
    Forms::deselect({ands_[i], ors_[i]});
}

void SearchScreen::optAnd_Click(int i) {
    // strSrchConj[i] follows row i in the query, joining it to row i + 1.
    strSrchConj[i] = QStringLiteral("AND");
}

void SearchScreen::optOr_Click(int i) {
    strSrchConj[i] = QStringLiteral("OR");
}

void SearchScreen::Reset_Search() {
    // Disabling the box that has the focus moves it on; that is no leaving of a value box.
    const QScopedValueRollback<bool> quiet(quiet_, true);
    Load_Field_List(0);
    emptyList(opLists_[0]);
    opLists_[0]->setEnabled(false);
    valueBoxes_[0]->clear();
    valueBoxes_[0]->setEnabled(false);
    intCritCount = 0;
    // Unchecking a checked box here fires chkCriteria_Click, which runs under the same quiet_
    // before the row's arrays are cleared below.
    for (int row = 1; row < design_.rows; ++row) {
        const int i = row - 1;
        ands_[i]->setEnabled(false);
        ors_[i]->setEnabled(false);
        checks_[i]->setEnabled(false);
        checks_[i]->setChecked(false);
        fieldLists_[row]->setEnabled(false);
        emptyList(fieldLists_[row]);
        emptyList(opLists_[row]);
        opLists_[row]->setEnabled(false);
        valueBoxes_[row]->clear();
        valueBoxes_[row]->setEnabled(false);
        strSrchFld[row].clear();
        strSrchOp[row].clear();
        strSrchVal[row] = SearchValue{};
    }
    // Freeing every field makes all of them choosable again in any row.
    blnFldUsed.fill(false);
    fieldLists_[0]->setFocus();
}

// ---- Search and hand-over ----

void SearchScreen::missingRowGoBack() {
    // A list that could not load is no screen to go back to.
    Screens::unload(design_.listScreen);
    Return_To_Previous_Form();
}

void SearchScreen::cmdSearch_Click() {
    // A NoCurrentRecord error, whether from the query or from loading the list, goes to the
    // handler below. The handler only sets missingRow; the navigation back happens after err
    // returns.
    ErrorScope err(design_.moduleLine);
    bool missingRow = false;
    err.onError(ErrNum::NoCurrentRecord, [&](const AppError&) {
        ErrorBox::showReturn(design_.missingRowModule);
        missingRow = true;
    });
    const bool ran = err([&] {
        const SearchQuery q = SearchCriteria::buildQuery(design_.table, strSrchFld, strSrchOp,
                                                         strSrchVal, strSrchConj, intCritCount);
        result_.setRecordSource(q.text, q.params);
        result_.refresh();
    });
    // missingRow is checked before ran, so the missing-row route wins over the plain failure path.
    if (missingRow) {
        missingRowGoBack();
        return;
    }
    // A query the database refused has no rows to look at; the criteria stay to be mended.
    if (!ran)
        return;
    // Showing the screen and resetting it leaves the user at a fresh row 0.
    if (result_.recordset().recordCount() == 0) {
        msgBox(QStringLiteral("No rows returned.\nReturning to search screen."), MsgButtons::OK,
               MsgIcon::None, QStringLiteral("Lanekeep - Event Search"));
        showActive();
        Reset_Search();
        return;
    }
    {
        // Hiding takes the focus from a value box, and quiet_ keeps that from counting as leaving
        // it. The screen stays loaded, so the list can reach result_ through searchResult.
        const QScopedValueRollback<bool> quiet(quiet_, true);
        hide();
    }
    // The list reads the mode when it loads: it lists what this search found.
    lkp.EntryMode = EntryModes::Reports;
    err([&] { Screens::load(design_.listScreen); });
    // The same flag is checked again because the handler can also fire while the list loads.
    if (missingRow) {
        missingRowGoBack();
        return;
    }
    // A list that went back by itself while loading is not to be loaded again.
    if (Screens::isLoaded(design_.listScreen))
        err([&] { Screens::show(design_.listScreen); });
}

// ---- Commands ----

void SearchScreen::cmdReset_Click() {
    if (Forms::ask(QStringLiteral("Are you sure you want to reset the form?"),
                   QStringLiteral("Reset Form"), MsgIcon::None, MsgDefault::First))
        Reset_Search();
}

void SearchScreen::cmdPrevious_Click() {
    // Previous Screen asks with the second button as the default; Reset and Return to Main use the
    // first.
    if (Forms::ask(QStringLiteral("Return to previous screen?"), QStringLiteral("Previous Screen"),
                   MsgIcon::None, MsgDefault::Second))
        Return_To_Previous_Form();
}

void SearchScreen::cmdRetMain_Click() {
    if (!Forms::ask(QStringLiteral("Are you sure you want to return to the main screen?"),
                    QStringLiteral("Return to Main"), MsgIcon::None, MsgDefault::First))
        return;
    // This screen is unloaded before the main menu is shown. Previous Screen calls
    // Return_To_Previous_Form alone.
    Screens::unload(screenName());
    Return_To_Main_Menu();
}

void SearchScreen::cmdExit_Click() {
    int answer = 0;
    Confirm_Exit(answer);
}

void SearchScreen::mnuLKPHelp_Click() {
    Show_Help(HelpTopic::Contents);
}

void SearchScreen::mnuHelpAbout_Click() {
    Forms::showAbout();
}
