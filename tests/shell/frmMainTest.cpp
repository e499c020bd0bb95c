/*
 * Drives the main menu through its items, with only the shell's screens registered and the screens
 * of other subsystems replaced by StandIn screens where a test registers them. Each test starts
 * with the main menu loaded and shown, then checks what an item does to the screen stack, the
 * loaded screens, the main menu's visibility and lkp.EntryMode. The About box is checked apart, as
 * a modeless window kept outside the stack.
 */
#include <QMenuBar>

#include "LanekeepTest.h"
#include "platform/Screen.h"
#include "shell/LKP_Globals.h"
#include "shell/ShellScreens.h"
#include "shell/frmAbout.h"
#include "shell/frmMain.h"

namespace {

// Stands in for a screen of another subsystem; it shows itself only when asked to.
class StandIn : public Screen {
public:
    explicit StandIn(const QString& name) : Screen(name) {}
};

class frmMainTest : public LanekeepTest {
protected:
    void SetUp() override {
        LanekeepTest::SetUp();
        // Only the shell's own screens, whatever the other subsystems register.
        Screens::reset();
        registerShellScreens();
        main_ = Screens::load<frmMain>(QStringLiteral("frmMain"));
    }
    void standIn(const QString& name) {
        // The factory captures the name by value, so each StandIn it builds carries the same name
        // the stack reports.
        Screens::registerScreen(name, [name] { return new StandIn(name); });
    }

    frmMain* main_ = nullptr;
};

TEST_F(frmMainTest, LoadCentresAndShowsTheMainMenu) {
    EXPECT_TRUE(main_->isVisible());
    EXPECT_EQ(main_->windowTitle(), "Main Menu");
    EXPECT_EQ(main_->findChild<QLabel*>("lblTitle")->text(), "Main Menu");
    EXPECT_NE(main_->findChild<QLabel*>("imgLogo"), nullptr);
    EXPECT_EQ(Screens::stack(), QStringList{"frmMain"});
}

TEST_F(frmMainTest, MenuBarHoldsEveryItemWithItsNameAndAccessKey) {
    EXPECT_EQ(captionsOf(main_->menuBar()->actions()),
              (QStringList{"mnuFile=&File", "mnuMainFile=&Data", "mnuMainHelp=&Help"}));
    EXPECT_EQ(captionsOf(main_->findChild<QMenu*>("mnuFile")->actions()),
              (QStringList{"mnuHHSetup=Handheld &Setup", "mnuExit=E&xit"}));
    EXPECT_EQ(captionsOf(main_->findChild<QMenu*>("mnuMainFile")->actions()),
              (QStringList{"mnuAddEvent=&Add Data", "mnuEditData=&Edit Data",
                           "mnuDBTools=Database &Tools", "mnuReports=&Reports"}));
    EXPECT_EQ(captionsOf(main_->findChild<QMenu*>("mnuAddEvent")->actions()),
              (QStringList{"mnuSyncPDA=Add From &PDA", "mnuAddFromForm=Add Fr&om Form"}));
    EXPECT_EQ(captionsOf(main_->findChild<QMenu*>("mnuMainHelp")->actions()),
              (QStringList{"mnuLKPHelp=Lanekeep Help", "mnuAbout=&About"}));
    EXPECT_EQ(main_->mnuLKPHelp->shortcut(), QKeySequence(Qt::Key_F1));
    // Every action, including those whose screens are not registered, must start enabled.
    for (QAction* a : main_->findChildren<QAction*>())
        EXPECT_TRUE(a->isEnabled()) << qPrintable(a->objectName());
}

TEST_F(frmMainTest, ItemsOfScreensNotYetInTheProgramDoNothing) {
    // The mode is set first so that any change an item made would show afterwards.
    lkp.EntryMode = EntryModes::Reports;
    for (QAction* item : {main_->mnuHHSetup, main_->mnuSyncPDA, main_->mnuAddFromForm,
                          main_->mnuEditData, main_->mnuReports}) {
        item->trigger();
        EXPECT_TRUE(main_->isVisible()) << qPrintable(item->objectName());
    }
    EXPECT_EQ(lkp.EntryMode, EntryModes::Reports);
    // With no screens registered for these items nothing else loads, and the main menu stays
    // shown.
    EXPECT_EQ(Screens::loaded(), QStringList{"frmMain"});
}

struct OpenCase {
    const char* item;
    const char* screen;
    qint16 mode;  // EntryMode afterwards; 3 (as set before) when the item leaves it
    bool shown;   // shown by the main menu, or left to show itself
};

TEST_F(frmMainTest, ItemsHideTheMainMenuAndOpenTheirScreens) {
    const OpenCase cases[] = {
        {"mnuHHSetup", "frmHHSetup", 3, false},   {"mnuSyncPDA", "frmSyncPDA", 3, false},
        {"mnuAddFromForm", "frmEvent", 1, false}, {"mnuEditData", "frmEventList", 2, true},
        {"mnuReports", "frmReports", 3, true},
    };
    for (const OpenCase& c : cases) {
        standIn(c.screen);
        lkp.EntryMode = EntryModes::Reports;
        Return_To_Main_Menu();
        // The menu is looked up again after the return rather than read from main_.
        frmMain* menu = Screens::find<frmMain>("frmMain");
        menu->findChild<QAction*>(c.item)->trigger();
        EXPECT_FALSE(menu->isVisible()) << c.item;
        EXPECT_EQ(Screens::stack(), (QStringList{"frmMain", c.screen})) << c.item;
        EXPECT_EQ(Screens::find(c.screen)->isVisible(), c.shown) << c.item;
        EXPECT_EQ(lkp.EntryMode, c.mode) << c.item;
    }
}

TEST_F(frmMainTest, DatabaseToolsAreShownInPlaceOfTheMainMenu) {
    // The tools screen replaces the main menu on screen but sits above it on the stack.
    main_->mnuDBTools->trigger();
    EXPECT_FALSE(main_->isVisible());
    EXPECT_EQ(Screens::stack(), (QStringList{"frmMain", "frmDBTools"}));
    EXPECT_TRUE(Screens::find("frmDBTools")->isVisible());
}

TEST_F(frmMainTest, AboutOpensModelessOverTheMainMenuOutsideTheStack) {
    main_->mnuAbout->trigger();
    auto* about = Screens::find<frmAbout>("frmAbout");
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    EXPECT_FALSE(about->isModal());
    EXPECT_EQ(about->windowTitle(), "About Lanekeep");
    EXPECT_EQ(about->findChild<QLabel*>("lblVersion")->text(), "Version 2.0 (v2.0.5P)");
    EXPECT_EQ(about->findChild<QPushButton*>("cmdAboutOK")->text(), "&Ok");
    EXPECT_NE(about->findChild<QLabel*>("Image1"), nullptr);
    EXPECT_TRUE(main_->isVisible());
    EXPECT_EQ(Screens::stack(), QStringList{"frmMain"});

    // Chosen again while open: the same box; the menu stays usable beneath it.
    main_->mnuAbout->trigger();
    EXPECT_EQ(Screens::find("frmAbout"), about);
    main_->mnuDBTools->trigger();
    EXPECT_TRUE(about->isVisible());
    EXPECT_EQ(Screens::stack(), (QStringList{"frmMain", "frmDBTools"}));

    // Its OK button unloads the box without touching the tools screen opened meanwhile.
    about->cmdAboutOK->click();
    EXPECT_FALSE(Screens::isLoaded("frmAbout"));
    EXPECT_TRUE(Screens::find("frmDBTools")->isVisible());
}

TEST_F(frmMainTest, ClosingTheAboutBoxByItsFrameClosesOnlyTheBox) {
    main_->mnuAbout->trigger();
    // Closing by the frame unloads the box as OK does and must not end the program.
    Screens::find("frmAbout")->close();
    EXPECT_FALSE(Screens::isLoaded("frmAbout"));
    EXPECT_FALSE(dialogs_->programEnded());
    EXPECT_TRUE(main_->isVisible());
}

TEST_F(frmMainTest, ReturnToMainClosesTheAboutBoxToo) {
    main_->mnuAbout->trigger();
    main_->mnuDBTools->trigger();
    // Returning to the main menu unloads the About box as well as the tools screen.
    Return_To_Main_Menu();
    EXPECT_EQ(Screens::loaded(), QStringList{"frmMain"});
    EXPECT_TRUE(Screens::find("frmMain")->isVisible());
}

TEST_F(frmMainTest, ExitAsksAndEndsOnlyOnYes) {
    // The first No must leave the program running; only the Yes after it ends it.
    dialogs_->expectBox(QStringLiteral("Confirm - Exit"), MsgAnswer::No, "Exit Lanekeep?");
    main_->mnuExit->trigger();
    EXPECT_FALSE(dialogs_->programEnded());
    dialogs_->expectBox(QStringLiteral("Confirm - Exit"), MsgAnswer::Yes);
    main_->mnuExit->trigger();
    EXPECT_TRUE(dialogs_->programEnded());
}

TEST_F(frmMainTest, HelpOpensTheContents) {
    // The F1 item asks help for the contents topic.
    main_->mnuLKPHelp->trigger();
    EXPECT_EQ(dialogs_->helpTopics(), std::vector<int>{HelpTopic::Contents});
}

}  // namespace
