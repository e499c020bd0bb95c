// The report menu: opening a saved report, the three report screens, the ways back and closing
// its window.
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>

#include "LanekeepTest.h"
#include "platform/DataFolder.h"
#include "platform/Screen.h"
#include "retrieval/frmEventStats.h"
#include "retrieval/frmReports.h"
#include "shell/LKP_Globals.h"
#include "shell/frmMain.h"

namespace {

QStringList journal;  // load steps of the stand-in screens

// A report screen of the test's own, under the name of a real one.
class StandIn : public Screen {
public:
    explicit StandIn(const QString& name) : Screen(name) {
        setCentralWidget(new QLabel(name, this));
    }
    // Appends to journal on each load, so the count in journal equals the number of loads.
    void Form_Load() override { journal << "load " + screenName(); }
};

// The desktop offers no text editor.
class NoEditor : public ScriptedDialogs {
public:
    // Lets the scripted base handle the request first, then returns false whatever the base
    // returned, so the report menu goes down its path for an editor that cannot be started.
    bool startEditor(const QString& path) override {
        ScriptedDialogs::startEditor(path);
        return false;
    }
};

// Each test starts with frmMain under frmReports on the screen stack, the report menu having been
// reached through the main menu's Reports item.
class frmReportsTest : public LanekeepTest {
protected:
    void SetUp() override {
        LanekeepTest::SetUp();
        journal.clear();
        for (const char* name : {"frmSearchEvents", "frmSearchGames"}) {
            const QString n = QString::fromLatin1(name);
            // The factory captures n by value because it runs after this loop iteration has ended.
            Screens::registerScreen(n, [n] { return new StandIn(n); });
        }
        // Opened from the main menu, as the user reaches it.
        main_ = static_cast<frmMain*>(Screens::show(QStringLiteral("frmMain")));
        // Triggering the menu item, rather than showing frmReports directly, sets the entry mode
        // and the stack the way the user's path does.
        main_->mnuReports->trigger();
        reports_ = Screens::find<frmReports>(QStringLiteral("frmReports"));
        // ASSERT stops the test here, so no test body uses a null reports_.
        ASSERT_NE(reports_, nullptr);
    }

    frmMain* main_ = nullptr;
    frmReports* reports_ = nullptr;
};

// Captions are compared as "objectName=caption" with their & mnemonics, in menu order; frmMain
// stays loaded under the report menu but is not visible.
TEST_F(frmReportsTest, MainMenuOpensTheReportMenuInReportMode) {
    EXPECT_EQ(Screens::stack(), (QStringList{"frmMain", "frmReports"}));
    EXPECT_EQ(visible(), QStringList{"frmReports"});
    EXPECT_EQ(lkp.EntryMode, EntryModes::Reports);
    EXPECT_EQ(reports_->windowTitle(), "Reports");
    EXPECT_EQ(reports_->lblTitle->text(), "Reports");
    EXPECT_NE(reports_->findChild<QLabel*>("imgLnKp"), nullptr);
    EXPECT_EQ(captionsOf(reports_->menuBar()->actions()),
              (QStringList{"mnuFile=&File", "mnuSearchMain=&Report", "mnuSearchHelp=&Help"}));
    EXPECT_EQ(captionsOf(reports_->mnuFile->actions()),
              (QStringList{"mnuOpen=&Open", "mnuExit=E&xit"}));
    EXPECT_EQ(captionsOf(reports_->mnuSearchMain->actions()),
              (QStringList{"mnuRptEvent=&Event Reports", "mnuRptGame=&Game Reports",
                           "mnuStats=&Statistical Reports", "mnuRetMain=Return to &Main Menu"}));
    EXPECT_EQ(captionsOf(reports_->mnuSearchHelp->actions()),
              (QStringList{"mnuLKPHelp=Lanekeep Help", "mnuSearchHelpAbout=&About"}));
    EXPECT_EQ(reports_->mnuLKPHelp->shortcut(), QKeySequence(Qt::Key_F1));
}

// The file dialog's answer is queued before the trigger; the test then checks the request itself:
// its filter in "description|pattern" form and an initial folder that exists on disk.
TEST_F(frmReportsTest, OpenStartsTheEditorOnTheChosenReport) {
    const QString report = DataFolder::file(QStringLiteral("Reports/league.txt"));
    dialogs_->expectFile(report);
    reports_->mnuOpen->trigger();
    const FileDialogRequest dialog = dialogs_->shown()[0].file;
    EXPECT_EQ(dialog.kind, FileDialogKind::Open);
    EXPECT_EQ(dialog.title, "Open Report");
    EXPECT_EQ(dialog.filter, "Text Files (*.txt)|*.txt");
    EXPECT_EQ(dialog.initialFolder, DataFolder::file(QStringLiteral("Reports")));
    EXPECT_TRUE(QFileInfo(dialog.initialFolder).isDir());
    EXPECT_EQ(dialogs_->editorPaths(), QStringList{report});
    EXPECT_EQ(visible(), QStringList{"frmReports"});
}

// Three answers are queued in order: a cancelled file dialog, Retry on the box, then a path; the
// editor receiving that path shows that Retry reopens the file dialog.
TEST_F(frmReportsTest, CancelledOpenOffersRetryAndCancelOpensNothing) {
    dialogs_->expectFile(std::nullopt);
    dialogs_->expectBox(QStringLiteral("Cancelled - Open File"), MsgAnswer::Retry,
                        "No file was selected.");
    dialogs_->expectFile(QStringLiteral("/tmp/a.txt"));
    reports_->mnuOpen->trigger();
    const MessageBoxRequest box = dialogs_->messages()[0];
    EXPECT_EQ(box.text, "No file was selected.");
    EXPECT_EQ(box.buttons, MsgButtons::RetryCancel);
    EXPECT_EQ(box.icon, MsgIcon::None);
    EXPECT_EQ(dialogs_->editorPaths(), QStringList{"/tmp/a.txt"});

    // Clearing the recorded requests lets the second half count its dialogs from zero.
    dialogs_->clear();
    dialogs_->expectFile(std::nullopt);
    dialogs_->expectBox(QStringLiteral("Cancelled - Open File"), MsgAnswer::Cancel);
    reports_->mnuOpen->trigger();
    EXPECT_TRUE(dialogs_->editorPaths().isEmpty());
    // Two requests in all, the cancelled file dialog and the box, so Cancel does not reopen the
    // file dialog.
    EXPECT_EQ(dialogs_->shown().size(), 2u);
    EXPECT_EQ(visible(), QStringList{"frmReports"});
}

// The queued box is the common "Database Error" box, and the test expects its text to name the
// module and handler (Reports, mnuOpen) and its icon to be Critical.
TEST_F(frmReportsTest, EditorThatCannotStartGivesTheCommonErrorBox) {
    NoEditor noEditor;
    noEditor.expectFile(QStringLiteral("/tmp/a.txt"));
    noEditor.expectBox(QStringLiteral("Database Error"), MsgAnswer::OK,
                       "Module: Reports, mnuOpen.");
    reports_->mnuOpen->trigger();
    EXPECT_EQ(noEditor.messages()[0].icon, MsgIcon::Critical);
    EXPECT_EQ(visible(), QStringList{"frmReports"});
}

// Each round sets Edit mode first, so the mode check after the loop shows only what the last item
// opened, the statistics screen, left behind.
TEST_F(frmReportsTest, EachReportItemHidesTheMenuUnderItsScreenAndPreviousComesBack) {
    const std::pair<QAction*, const char*> items[] = {
        {reports_->mnuRptEvent, "frmSearchEvents"},
        {reports_->mnuRptGame, "frmSearchGames"},
        {reports_->mnuStats, "frmEventStats"},
    };
    for (const auto& [item, screen] : items) {
        lkp.EntryMode = EntryModes::Edit;
        item->trigger();
        EXPECT_EQ(Screens::stack(), (QStringList{"frmMain", "frmReports", screen})) << screen;
        EXPECT_EQ(visible(), QStringList{screen});
        Return_To_Previous_Form();
        // Lets events queued by the return run before the stack is read.
        processEvents();
        EXPECT_EQ(Screens::stack(), (QStringList{"frmMain", "frmReports"})) << screen;
        EXPECT_EQ(visible(), QStringList{"frmReports"}) << screen;
    }
    // The statistics screen sets the report mode itself.
    EXPECT_EQ(lkp.EntryMode, EntryModes::Reports);
    // Every opening loads the screen afresh.
    reports_->mnuRptEvent->trigger();
    // Two loads, one in the loop and one now, so a second opening builds and loads the screen
    // again rather than showing an instance kept from before.
    EXPECT_EQ(journal.count("load frmSearchEvents"), 2);
}

// No dialog appears, and frmReports is unloaded rather than hidden, leaving frmMain as the only
// loaded screen.
TEST_F(frmReportsTest, ReturnToMainMenuAsksNothing) {
    reports_->mnuRetMain->trigger();
    processEvents();
    EXPECT_TRUE(dialogs_->shown().empty());
    EXPECT_EQ(Screens::loaded(), QStringList{"frmMain"});
    EXPECT_EQ(visible(), QStringList{"frmMain"});
}

// Closing the window gives the same result as Return to Main Menu: no box, and only frmMain loaded
// and shown.
TEST_F(frmReportsTest, ClosingTheWindowShowsTheMainMenuBelow) {
    reports_->close();
    processEvents();
    EXPECT_TRUE(dialogs_->shown().empty());
    EXPECT_EQ(Screens::loaded(), QStringList{"frmMain"});
    EXPECT_EQ(visible(), QStringList{"frmMain"});
}

TEST_F(frmReportsTest, ClosingTheWindowWhenItIsTheOnlyScreenShowsTheMainMenu) {
    // The statistics screen's Reports Menu leaves the report menu as the only screen.
    Screens::returnTo(QStringLiteral("frmReports"));
    processEvents();
    ASSERT_EQ(Screens::loaded(), QStringList{"frmReports"});
    // frmMain is not loaded at this point, so the close has to load and show the main menu rather
    // than leave no screen at all.
    Screens::find(QStringLiteral("frmReports"))->close();
    processEvents();
    EXPECT_EQ(Screens::loaded(), QStringList{"frmMain"});
    EXPECT_EQ(visible(), QStringList{"frmMain"});
}

// Answering No first keeps the program running, so Help and About are tried in a live program;
// About opens with the report menu still visible, and only the final Yes ends the program.
TEST_F(frmReportsTest, ExitAsksAndHelpAndAboutOpenOverTheMenu) {
    dialogs_->expectBox(QStringLiteral("Confirm - Exit"), MsgAnswer::No);
    reports_->mnuExit->trigger();
    EXPECT_FALSE(dialogs_->programEnded());
    reports_->mnuLKPHelp->trigger();
    EXPECT_EQ(dialogs_->helpTopics(), std::vector<int>{HelpTopic::Contents});
    reports_->mnuSearchHelpAbout->trigger();
    EXPECT_TRUE(Screens::find("frmAbout")->isVisible());
    EXPECT_TRUE(reports_->isVisible());
    dialogs_->expectBox(QStringLiteral("Confirm - Exit"), MsgAnswer::Yes);
    reports_->mnuExit->trigger();
    EXPECT_TRUE(dialogs_->programEnded());
}

}  // namespace
