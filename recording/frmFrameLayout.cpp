// The frame screen's controls, their layout and their wiring to the handlers.
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QVBoxLayout>

#include "recording/frmFrame.h"
#include "shell/Forms.h"

namespace {

// Sets the object name and hands the same widget back, so a control can be created, named and
// stored in one expression.
template <class T>
T* named(T* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}

// A member of a control array: the array's name, and its index as the "index" property.
template <class T>
T* indexed(T* widget, const QString& name, int index) {
    widget->setObjectName(name);
    // All members of one array share the object name, so only this "index" property tells them
    // apart. The pin boxes use 1 to 10 and the line-score headings use 0 to 10.
    widget->setProperty("index", index);
    return widget;
}

// The tooltip is set only when one is given, so a box built without a tip keeps Qt's default of
// none.
TextBox* textBox(QWidget* parent, const QString& name, const QString& tip = QString()) {
    auto* box = named(new TextBox(parent), name);
    if (!tip.isEmpty())
        box->setToolTip(tip);
    return box;
}

// With a buddy, pressing the caption's & mnemonic moves the focus to that box. For example, Alt+L
// goes to the lane box.
QLabel* label(QWidget* parent, const QString& name, const QString& caption,
              QWidget* buddy = nullptr) {
    auto* l = named(new QLabel(caption, parent), name);
    if (buddy)
        l->setBuddy(buddy);
    return l;
}

// Every command button is built the same way. A tooltip is always set, and autoDefault is turned
// off so that having the focus never makes a button the default that Enter would press.
QPushButton* button(QWidget* parent, const QString& name, const QString& caption,
                    const QString& tip) {
    auto* b = named(new QPushButton(caption, parent), name);
    b->setToolTip(tip);
    b->setAutoDefault(false);
    return b;
}

// Each pin panel's Done button uses the first tip, and each panel's Pins Standing label uses the
// second (see buildPinfallPanel).
const QString DoneTip = QStringLiteral("When you are done entering your pinfall, click this box");
const QString PinsTip =
    QStringLiteral("Check the boxes that correspond to the pins left on the first ball");

}  // namespace

// Only builds the widgets and menus. Nothing here reads records or fills a box; that is left to
// Form_Load.
frmFrame::frmFrame() : Screen(QStringLiteral("frmFrame")) {
    setWindowTitle(QStringLiteral("Frame Information"));
    buildControls();
    buildMenus();
}

// Stacks, top to bottom: the title row, the header grid, the frame box beside the three pinfall
// panels, the line-score sheet, and the command row. The handlers are wired at the end, and the
// tab order is set last because it needs every widget, including those made by buildPinfallPanel
// and buildLineScorePanel.
void frmFrame::buildControls() {
    auto* central = new QWidget(this);
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(12, 8, 12, 12);
    outer->setSpacing(10);

    lblTitle = Forms::title(central, "lblTitle", "Frame Information");
    imgLnKp = Forms::logo(central, "imgLnKp");
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(lblTitle);
    titleRow->addStretch();
    titleRow->addWidget(imgLnKp);
    outer->addLayout(titleRow);

    // Header: which event and game these frames belong to.
    auto* header = new QGridLayout;
    header->setHorizontalSpacing(8);
    txtEventName = Forms::readOnlyBox(central, "txtEventName");
    txtDateBowled = Forms::readOnlyBox(central, "txtDateBowled");
    txtGameNum = Forms::readOnlyBox(central, "txtGameNum");
    txtNumGames = Forms::readOnlyBox(central, "txtNumGames");
    txtLanePair = Forms::readOnlyBox(central, "txtLanePair");
    // Only the event name stays left-aligned; the short header values are centred in their
    // fixed-width boxes.
    for (TextBox* b : {txtDateBowled, txtGameNum, txtNumGames, txtLanePair})
        b->setAlignment(Qt::AlignCenter);
    txtDateBowled->setFixedWidth(100);
    txtGameNum->setFixedWidth(40);
    txtNumGames->setFixedWidth(40);
    txtLanePair->setFixedWidth(70);
    lblEventName = label(central, QStringLiteral("lblEventName"), QStringLiteral("Event Name"));
    lblDateBowled = label(central, QStringLiteral("lblDateBowled"), QStringLiteral("Date Bowled"));
    lblGame = label(central, QStringLiteral("lblGame"), QStringLiteral("Game"));
    lblGameOf = label(central, QStringLiteral("lblGameOf"), QStringLiteral("of"));
    lblLanes = label(central, QStringLiteral("lblLanes"), QStringLiteral("Lanes"));
    header->addWidget(lblEventName, 0, 0);
    // The event name spans columns 1 to 4, so on row 1 the game number, "of" and game count share
    // those same columns.
    header->addWidget(txtEventName, 0, 1, 1, 4);
    header->addWidget(lblDateBowled, 0, 5, Qt::AlignRight);
    header->addWidget(txtDateBowled, 0, 6);
    header->addWidget(lblGame, 1, 0);
    header->addWidget(txtGameNum, 1, 1);
    header->addWidget(lblGameOf, 1, 2);
    header->addWidget(txtNumGames, 1, 3);
    // Column 4 takes all spare width, so the event name box grows with the window while the date
    // and lane pair stay at the right edge.
    header->setColumnStretch(4, 1);
    header->addWidget(lblLanes, 1, 5, Qt::AlignRight);
    header->addWidget(txtLanePair, 1, 6, Qt::AlignLeft);
    outer->addLayout(header);

    // The frame on screen, beside the pinfall of its balls.
    auto* middle = new QHBoxLayout;
    middle->setSpacing(12);
    auto* frameBox = new QGroupBox(central);
    auto* form = new QGridLayout(frameBox);
    form->setVerticalSpacing(6);
    // Only the program numbers the frames.
    txtFrameNum = Forms::readOnlyBox(frameBox, "txtFrameNum");
    txtFrameNum->setToolTip(
        QStringLiteral("Enter the frame number - this must be at least 1 and not more than 10"));
    txtFrameNum->setAlignment(Qt::AlignCenter);
    txtFrameNum->setFixedWidth(40);
    // The lane box's tooltip describes entering a lane once in the first frame, with later frames
    // alternating from it; that alternation is not done here.
    txtLaneNum = textBox(
        frameBox, QStringLiteral("txtLaneNum"),
        QStringLiteral("Enter the lane number that the frame was bowled on - you should only have "
                       "to enter this for the first frame as all other frames will alternate "
                       "according to what was entered in the first frame"));
    txtLaneNum->setAlignment(Qt::AlignCenter);
    txtLaneNum->setFixedWidth(60);
    txtBallUsed = textBox(frameBox, QStringLiteral("txtBallUsed"),
                          QStringLiteral("If desired enter the ball that you used"));
    txtFootPos =
        textBox(frameBox, QStringLiteral("txtFootPos"),
                QStringLiteral("If desired enter the board number where you stood on the lane - "
                               "this is usually the board number on the approach"));
    txtLaneTgt =
        textBox(frameBox, QStringLiteral("txtLaneTgt"),
                QStringLiteral(
                    "If desired enter the target on the lane - this is usually the board number"));
    txtComment = textBox(frameBox, QStringLiteral("txtComment"),
                         QStringLiteral("Enter comments on the frame if desired"));
    // The buddy lets Alt+A land on the read-only frame number box.
    lblFrameNum =
        label(frameBox, QStringLiteral("lblFrameNum"), QStringLiteral("Fr&ame"), txtFrameNum);
    lblFrameOf = label(frameBox, QStringLiteral("lblFrameOf"), QStringLiteral("of 10"));
    lblLaneNum = label(frameBox, QStringLiteral("lblLaneNum"), QStringLiteral("&Lane"), txtLaneNum);
    lblBallUsed =
        label(frameBox, QStringLiteral("lblBallUsed"), QStringLiteral("&Ball Used"), txtBallUsed);
    lblFootPos =
        label(frameBox, QStringLiteral("lblFootPos"), QStringLiteral("Foot &Position"), txtFootPos);
    lblLaneTgt =
        label(frameBox, QStringLiteral("lblLaneTgt"), QStringLiteral("Lane &Target"), txtLaneTgt);
    lblComment =
        label(frameBox, QStringLiteral("lblComment"), QStringLiteral("&Comment"), txtComment);
    auto* frameRow = new QHBoxLayout;
    frameRow->addWidget(txtFrameNum);
    frameRow->addWidget(lblFrameOf);
    frameRow->addStretch();
    form->addWidget(lblFrameNum, 0, 0);
    form->addLayout(frameRow, 0, 1);
    form->addWidget(lblLaneNum, 1, 0);
    form->addWidget(txtLaneNum, 1, 1, Qt::AlignLeft);
    form->addWidget(lblBallUsed, 2, 0);
    form->addWidget(txtBallUsed, 2, 1);
    form->addWidget(lblFootPos, 3, 0);
    form->addWidget(txtFootPos, 3, 1);
    form->addWidget(lblLaneTgt, 4, 0);
    form->addWidget(txtLaneTgt, 4, 1);
    form->addWidget(lblComment, 5, 0);
    form->addWidget(txtComment, 5, 1);
    // The empty stretch row below the comment keeps the six rows at the top when the frame box is
    // stretched to the height of the pinfall panels beside it.
    form->setRowStretch(6, 1);
    frameBox->setMinimumWidth(260);
    middle->addWidget(frameBox);

    auto* pinfall = new QVBoxLayout;
    auto* panels = new QHBoxLayout;
    panels->setSpacing(8);
    // Each call builds one panel and also stores its controls in the matching First, Second or
    // Fill members. Those members are only valid after this loop.
    for (int ball = 1; ball <= 3; ++ball)
        panels->addWidget(buildPinfallPanel(ball));
    pinfall->addLayout(panels);
    cmdResetPinfall =
        button(central, QStringLiteral("cmdResetPinfall"), QStringLiteral("Rese&t Pinfall"),
               QStringLiteral("This will reset all of the pinfall for this frame."));
    cmdPinfallHelp =
        button(central, QStringLiteral("cmdPinfallHelp"), QStringLiteral("P&infall Entry Help"),
               QStringLiteral("Click this button to get help on entering pinfall"));
    auto* pinfallButtons = new QHBoxLayout;
    pinfallButtons->addStretch();
    pinfallButtons->addWidget(cmdResetPinfall);
    pinfallButtons->addWidget(cmdPinfallHelp);
    pinfall->addLayout(pinfallButtons);
    middle->addLayout(pinfall);
    outer->addLayout(middle);

    // The line-score sheet spans the full width under the frame and pinfall area.
    outer->addWidget(buildLineScorePanel());

    // Commands.
    cmdNextFrame =
        button(central, QStringLiteral("cmdNextFrame"), QStringLiteral("&Next Frame"),
               QStringLiteral("Toggle to the next frame of the game (used in edit mode)"));
    cmdPrevFrame =
        button(central, QStringLiteral("cmdPrevFrame"), QStringLiteral("&Previous Frame"),
               QStringLiteral("Toggle to the previous frame (used in edit mode)"));
    cmdPrevious = button(central, QStringLiteral("cmdPrevious"), QStringLiteral("&Previous Screen"),
                         QStringLiteral("Return to the previous screen"));
    cmdRetMain = button(central, QStringLiteral("cmdRetMain"), QStringLiteral("Return to &Main"),
                        QStringLiteral("Return to the main menu"));
    cmdReset = button(
        central, QStringLiteral("cmdReset"), QStringLiteral("Reset F&orm"),
        QStringLiteral("Reset all the controls on the form - this does not save the record"));
    cmdExit = button(central, QStringLiteral("cmdExit"), QStringLiteral("E&xit"),
                     QStringLiteral("Exit Lanekeep"));
    auto* commands = new QHBoxLayout;
    // All six commands get the same minimum width, so their captions of different lengths still
    // line up as even buttons.
    for (QPushButton* b :
         {cmdNextFrame, cmdPrevFrame, cmdPrevious, cmdRetMain, cmdReset, cmdExit}) {
        b->setMinimumWidth(110);
        commands->addWidget(b);
    }
    outer->addLayout(commands);
    // The central widget, and with it every control made above, becomes part of this window.
    setCentralWidget(central);

    // Only the buttons and boxes made in this method are wired here. The Yes, No and Done controls
    // of each ball are wired in buildPinfallPanel, and the menu items in buildMenus.
    connect(cmdNextFrame, &QPushButton::clicked, this, &frmFrame::cmdNextFrame_Click);
    connect(cmdPrevFrame, &QPushButton::clicked, this, &frmFrame::cmdPrevFrame_Click);
    connect(cmdPrevious, &QPushButton::clicked, this, &frmFrame::cmdPrevious_Click);
    connect(cmdRetMain, &QPushButton::clicked, this, &frmFrame::cmdRetMain_Click);
    connect(cmdReset, &QPushButton::clicked, this, &frmFrame::cmdReset_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmFrame::cmdExit_Click);
    connect(cmdResetPinfall, &QPushButton::clicked, this, &frmFrame::cmdResetPinfall_Click);
    connect(cmdPinfallHelp, &QPushButton::clicked, this, &frmFrame::cmdPinfallHelp_Click);
    connect(txtLaneNum, &TextBox::lostFocus, this, &frmFrame::txtLaneNum_LostFocus);
    connect(txtBallUsed, &TextBox::lostFocus, this, &frmFrame::txtBallUsed_LostFocus);
    connect(txtFootPos, &TextBox::lostFocus, this, &frmFrame::txtFootPos_LostFocus);
    connect(txtLaneTgt, &TextBox::lostFocus, this, &frmFrame::txtLaneTgt_LostFocus);
    connect(txtComment, &TextBox::lostFocus, this, &frmFrame::txtComment_LostFocus);

    // Must run after both panels are built, because it reads txtCount and the pin vectors, which
    // are empty until then.
    setKeyboardOrder();
}

void frmFrame::setKeyboardOrder() {
    // The frame's boxes, then its marks (line-score games) or the panel of the ball being
    // entered (Yes, No, the pins 1 to 10, Done), then Next Frame; disabled controls are passed
    // over, so Tab runs through the ball that is open.
    std::vector<QWidget*> order = {txtLaneNum, txtBallUsed, txtFootPos, txtLaneTgt, txtComment};
    // Starts at 1 because txtCount[0] is left null; only the frames 1 to 10 have a marks box.
    for (int i = 1; i <= 10; ++i)
        order.push_back(txtCount[i]);
    // The pin list is held by reference to the member vectors, which outlive this function, so no
    // copy of the pointers is made.
    const struct {
        QRadioButton *yes, *no;
        const std::vector<QCheckBox*>& pins;
        QPushButton* done;
    } balls[] = {{optFirstYes, optFirstNo, chkFirstPinfall, cmdFirstDone},
                 {optSecondYes, optSecondNo, chkSecondPinfall, cmdSecondDone},
                 {optFillYes, optFillNo, chkFillPinfall, cmdFillDone}};
    // Yes and No are both listed, so that focusNextPrevChild can stop on each in turn. For each
    // ball this adds 13 widgets (Yes, No, ten pins, Done), 39 for the three balls.
    for (const auto& ball : balls) {
        order.push_back(ball.yes);
        order.push_back(ball.no);
        for (int pin = 1; pin <= 10; ++pin)
            order.push_back(ball.pins[pin]);
        order.push_back(ball.done);
    }
    // After the pinfall panels, Next Frame comes first, then the pinfall buttons, then the
    // remaining commands in their row order.
    for (QWidget* w : {static_cast<QWidget*>(cmdNextFrame), static_cast<QWidget*>(cmdResetPinfall),
                       static_cast<QWidget*>(cmdPinfallHelp), static_cast<QWidget*>(cmdPrevFrame),
                       static_cast<QWidget*>(cmdPrevious), static_cast<QWidget*>(cmdRetMain),
                       static_cast<QWidget*>(cmdReset), static_cast<QWidget*>(cmdExit)})
        order.push_back(w);
    // setTabOrder places its second widget right after its first. Chaining each neighbouring pair
    // builds the whole sequence: lane box, ball, foot, target, comment, marks 1 to 10, the three
    // balls, and the commands.
    for (size_t i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

// ball is 1, 2 or 3, and indexes the tables below directly because entry 0 is blank. For example,
// ball 2 yields the names fraSecondPinfall, optSecondYes, chkSecondPinfall and cmdSecondDone, and
// the question "Spare?". Balls 1 and 3 ask "Strike?".
QWidget* frmFrame::buildPinfallPanel(int ball) {
    static const char* const Names[] = {"", "First", "Second", "Fill"};
    const QString n = QString::fromLatin1(Names[ball]);
    static const char* const Captions[] = {"", "Pinfall - 1st Ball", "Pinfall - 2nd Ball",
                                           "Pinfall - Fill Ball"};
    auto* panel = named(new QGroupBox(QString::fromLatin1(Captions[ball])),
                        QStringLiteral("fra%1Pinfall").arg(n));
    auto* question = label(panel, QStringLiteral("lbl%1").arg(n),
                           ball == 2 ? QStringLiteral("Spare?") : QStringLiteral("Strike?"));
    auto* yes =
        named(new QRadioButton(QStringLiteral("Yes"), panel), QStringLiteral("opt%1Yes").arg(n));
    auto* no =
        named(new QRadioButton(QStringLiteral("No"), panel), QStringLiteral("opt%1No").arg(n));
    // An exclusive button group, so checking Yes unchecks No and the reverse; at most one answer
    // of a pair is checked.
    auto* group = new QButtonGroup(panel);
    group->addButton(yes);
    group->addButton(no);
    auto* pins = label(panel, QStringLiteral("lbl%1Pins").arg(n), QStringLiteral("Pins Standing"));
    pins->setToolTip(PinsTip);
    auto* done =
        button(panel, QStringLiteral("cmd%1Done").arg(n), QStringLiteral("&Done"), DoneTip);

    // Index 0 stays null so that a pin number indexes its box directly; callers loop from 1 to 10.
    std::vector<QCheckBox*> boxes(11, nullptr);
    // The pin deck as the bowler sees it from the approach: 7 8 9 10, 4 5 6, 2 3, 1.
    auto* deck = new QGridLayout;
    deck->setHorizontalSpacing(0);
    deck->setVerticalSpacing(2);
    // Each pair is {row, column} in the deck grid; entry 0 is unused. Pin 1 sits at row 3, column
    // 3, and pins 2 and 3 at row 2, columns 2 and 4. Pins 4 to 6 are on row 1 at columns 1, 3 and
    // 5, and pins 7 to 10 on row 0 at columns 0, 2, 4 and 6. The alternating columns stagger each
    // row into a triangle.
    const int place[11][2] = {{0, 0}, {3, 3}, {2, 2}, {2, 4}, {1, 1}, {1, 3},
                              {1, 5}, {0, 0}, {0, 2}, {0, 4}, {0, 6}};
    for (int pin = 1; pin <= 10; ++pin) {
        auto* box = indexed(new QCheckBox(QString::number(pin), panel),
                            QStringLiteral("chk%1Pinfall").arg(n), pin);
        deck->addWidget(box, place[pin][0], place[pin][1], Qt::AlignCenter);
        boxes[pin] = box;
    }
    // Columns that hold no box in a given row would otherwise collapse. A minimum width on all
    // seven columns keeps the stagger even.
    for (int c = 0; c <= 6; ++c)
        deck->setColumnMinimumWidth(c, 22);

    auto* layout = new QGridLayout(panel);
    layout->setVerticalSpacing(6);
    auto* answer = new QHBoxLayout;
    answer->addWidget(question);
    answer->addStretch();
    answer->addWidget(yes);
    answer->addWidget(no);
    layout->addLayout(answer, 0, 0);
    layout->addWidget(pins, 1, 0);
    layout->addLayout(deck, 2, 0, Qt::AlignHCenter);
    layout->addWidget(done, 3, 0, Qt::AlignHCenter);
    // Pushes any spare height below the Done button, so the question, pins and Done stay together
    // at the top.
    layout->setRowStretch(4, 1);

    // Ball 1 is cases 1, ball 2 is case 2, and every other value is treated as the fill ball.
    switch (ball) {
        case 1:
            fraFirstPinfall = panel;
            lblFirst = question;
            optFirstYes = yes;
            optFirstNo = no;
            lblFirstPins = pins;
            // Copies the vector of pointers. The member and the local vector then point at the
            // same ten check boxes.
            chkFirstPinfall = boxes;
            cmdFirstDone = done;
            yes->setToolTip(QStringLiteral("Click this button if your first ball was a strike"));
            no->setToolTip(
                QStringLiteral("Click this button if your first ball was not a strike and then "
                               "click the boxes that correspond to what you left"));
            connect(yes, &QRadioButton::clicked, this, &frmFrame::optFirstYes_Click);
            connect(no, &QRadioButton::clicked, this, &frmFrame::optFirstNo_Click);
            connect(done, &QPushButton::clicked, this, &frmFrame::cmdFirstDone_Click);
            // Only the first ball's Yes is watched, so eventFilter calls optFirstYes_GotFocus for
            // that option and no other.
            yes->installEventFilter(this);
            break;
        case 2:
            fraSecondPinfall = panel;
            lblSecond = question;
            optSecondYes = yes;
            optSecondNo = no;
            lblSecondPins = pins;
            chkSecondPinfall = boxes;
            cmdSecondDone = done;
            panel->setToolTip(QStringLiteral(
                "This is the result of your second ball - if in the 10th frame you will see the "
                "\"Spare\" change to \"Strike\" if you got a strike on the first ball in the "
                "10th"));
            yes->setToolTip(
                QStringLiteral("Click this button if you converted the spare (or got a strike on "
                               "the second ball in the 10th)"));
            connect(yes, &QRadioButton::clicked, this, &frmFrame::optSecondYes_Click);
            connect(no, &QRadioButton::clicked, this, &frmFrame::optSecondNo_Click);
            connect(done, &QPushButton::clicked, this, &frmFrame::cmdSecondDone_Click);
            break;
        default:
            fraFillPinfall = panel;
            lblFill = question;
            optFillYes = yes;
            optFillNo = no;
            lblFillPins = pins;
            chkFillPinfall = boxes;
            cmdFillDone = done;
            panel->setToolTip(QStringLiteral(
                "If you are in the 10th frame then you use this to enter the pinfall for your "
                "fill ball"));
            yes->setToolTip(
                QStringLiteral("Click this button if your fill ball was a strike (or spare)"));
            connect(yes, &QRadioButton::clicked, this, &frmFrame::optFillYes_Click);
            connect(no, &QRadioButton::clicked, this, &frmFrame::optFillNo_Click);
            connect(done, &QPushButton::clicked, this, &frmFrame::cmdFillDone_Click);
    }
    return panel;
}

QWidget* frmFrame::buildLineScorePanel() {
    // Laid out as a score sheet: the frame numbers across the top, each frame's marks above its
    // running total, the game total at the right.
    fraLineScore = named(new QGroupBox, QStringLiteral("fraLineScore"));
    // All spacing is zero, so the boxed headings, marks and totals touch like the cells of a
    // printed score sheet.
    auto* sheet = new QGridLayout(fraLineScore);
    sheet->setHorizontalSpacing(0);
    sheet->setVerticalSpacing(0);
    // All three arrays get 11 slots. Slot 0 is used only in lblFraNum, for the "Total Score"
    // heading; txtCount[0] and txtScore[0] stay null.
    lblFraNum.assign(11, nullptr);
    txtCount.assign(11, nullptr);
    txtScore.assign(11, nullptr);
    // Every heading, frame number or total, shares the object name lblFraNum and differs only by
    // index.
    auto heading = [&](int index, const QString& caption) {
        auto* l = indexed(new QLabel(caption, fraLineScore), QStringLiteral("lblFraNum"), index);
        l->setAlignment(Qt::AlignCenter);
        l->setFrameShape(QFrame::Box);
        l->setMinimumHeight(22);
        return l;
    };
    for (int i = 1; i <= 10; ++i) {
        lblFraNum[i] = heading(i, QString::number(i));
        txtCount[i] = indexed(new TextBox(fraLineScore), QStringLiteral("txtCount"), i);
        // The tenth frame can hold three marks, one per ball including the fill ball; frames 1 to
        // 9 hold two.
        txtCount[i]->setMaxLength(i == 10 ? 3 : 2);
        // Every marks box starts disabled. The palette below keeps a disabled box's text in the
        // active text colour, and paints its background in the window colour instead of the usual
        // white base.
        txtCount[i]->setEnabled(false);
        // Marks of frames left behind stay as legible as a score sheet's; the box that takes
        // typing is the white one.
        QPalette sheetInk = txtCount[i]->palette();
        sheetInk.setColor(QPalette::Disabled, QPalette::Text,
                          sheetInk.color(QPalette::Active, QPalette::Text));
        sheetInk.setColor(QPalette::Disabled, QPalette::Base,
                          sheetInk.color(QPalette::Active, QPalette::Window));
        txtCount[i]->setPalette(sheetInk);
        // readOnlyBox names the box and indexed names it again, which also adds the frame number
        // as its index.
        txtScore[i] =
            indexed(Forms::readOnlyBox(fraLineScore, "txtScore"), QStringLiteral("txtScore"), i);
        txtScore[i]->setMaxLength(3);
        for (TextBox* b : {txtCount[i], txtScore[i]}) {
            b->setAlignment(Qt::AlignCenter);
            // The tenth column is wider to fit its third mark.
            b->setMinimumWidth(i == 10 ? 72 : 54);
        }
        // Frame i goes in grid column i - 1: its heading on row 0, marks on row 1 and running
        // total on row 2. Frame 10 ends in column 9, leaving column 10 for the total.
        sheet->addWidget(lblFraNum[i], 0, i - 1);
        sheet->addWidget(txtCount[i], 1, i - 1);
        sheet->addWidget(txtScore[i], 2, i - 1);
    }
    lblFraNum[0] = heading(0, QStringLiteral("Total Score"));
    txtTotScore = Forms::readOnlyBox(fraLineScore, "txtTotScore");
    txtTotScore->setMaxLength(3);
    txtTotScore->setAlignment(Qt::AlignCenter);
    txtTotScore->setMinimumWidth(90);
    // The total is allowed to grow vertically so that it fills both the marks row and the
    // running-total row it spans.
    txtTotScore->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    QFont big = txtTotScore->font();
    // The game total is drawn four points larger than the other boxes, and in bold.
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    txtTotScore->setFont(big);
    sheet->addWidget(lblFraNum[0], 0, 10);
    sheet->addWidget(txtTotScore, 1, 10, 2, 1);
    return fraLineScore;
}

// Each menu item calls the same handler as its button, so a command behaves the same whether it
// comes from the menu or the button.
void frmFrame::buildMenus() {
    // Each item repeats its button.
    mnuFile = Forms::menu(menuBar(), "mnuFile", "&File");
    mnuExit = Forms::item(mnuFile, "mnuExit", "E&xit", this, &frmFrame::cmdExit_Click);
    mnuCommands = Forms::menu(menuBar(), "mnuCommands", "&Commands");
    mnuPinfall = Forms::menu(mnuCommands, "mnuPinfall", "P&infall");
    mnuResetPinfall = Forms::item(mnuPinfall, "mnuResetPinfall", "Rese&t Pinfall", this,
                                  &frmFrame::cmdResetPinfall_Click);
    mnuHelpPinfall = Forms::item(mnuPinfall, "mnuHelpPinfall", "P&infall Help", this,
                                 &frmFrame::cmdPinfallHelp_Click);
    mnuNextFrame = Forms::item(mnuCommands, "mnuNextFrame", "&Next Frame", this,
                               &frmFrame::cmdNextFrame_Click);
    mnuPrevFrame = Forms::item(mnuCommands, "mnuPrevFrame", "P&revious Frame", this,
                               &frmFrame::cmdPrevFrame_Click);
    mnuReset = Forms::item(mnuCommands, "mnuReset", "Reset F&orm", this, &frmFrame::cmdReset_Click);
    mnuPrevious = Forms::item(mnuCommands, "mnuPrevious", "&Previous Screen", this,
                              &frmFrame::cmdPrevious_Click);
    mnuRetMain = Forms::item(mnuCommands, "mnuRetMain", "Return to &Main", this,
                             &frmFrame::cmdRetMain_Click);
    // helpMenu returns the menu and its two items together, and std::tie unpacks them into the
    // three members in one assignment.
    std::tie(mnuFrameHelp, mnuLKPHelp, mnuAbout) = Forms::helpMenu(
        this, "mnuFrameHelp", &frmFrame::mnuLKPHelp_Click, "mnuAbout", &frmFrame::mnuAbout_Click);
}

// Walks the focus chain from the focused widget, in the Tab or Shift+Tab direction, and focuses
// the first candidate that passes the checks. The walk ends if it comes back to where it started
// or runs out of widgets, and then Screen's own handling decides.
bool frmFrame::focusNextPrevChild(bool next) {
    QWidget* from = focusWidget();
    if (!from)
        return Screen::focusNextPrevChild(next);
    // Qt lets only the selected (or last focused) option of an exclusive pair take the focus
    // by Tab; here every enabled option is a stop of its own, in the order set above.
    auto step = [next](QWidget* w) {
        return next ? w->nextInFocusChain() : w->previousInFocusChain();
    };
    // For example, with the focus on optFirstYes, Tab reaches optFirstNo, which setKeyboardOrder
    // placed next. As a radio button it stops here, though plain Qt would pass over an unchecked
    // option of an exclusive group. If optFirstNo is disabled, the walk goes on to pin 1.
    for (QWidget* w = step(from); w && w != from; w = step(w)) {
        const bool stop = (w->focusPolicy() & Qt::TabFocus) || qobject_cast<QRadioButton*>(w);
        // A widget is skipped if it lies outside this screen, is disabled, is hidden, or forwards
        // its focus to a proxy. This is how Tab steps only through the controls of the ball that
        // is open.
        if (stop && isAncestorOf(w) && w->isEnabled() && w->isVisibleTo(this) && !w->focusProxy()) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return Screen::focusNextPrevChild(next);
}

// The filter is installed only on optFirstYes.
bool frmFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == optFirstYes && event->type() == QEvent::FocusIn)
        optFirstYes_GotFocus();
    // The focus event is passed on, not consumed, so the option still takes the focus normally
    // after its focus handler runs, whether it was reached by Tab, a click or a setFocus call.
    return Screen::eventFilter(watched, event);
}
