/*
 * Drives the database tools screen through scripted dialogs and checks its captions, menus and
 * commands. Each test starts with the main menu loaded but hidden and the tools screen shown above
 * it, so the screen stack reads frmMain then frmDBTools. Boxes and file dialogs are scripted in
 * the order the screen raises them, and the recorded requests are read back afterwards. The check
 * tests also look at the application's override cursor and at the report file the check writes in
 * the data folder.
 */
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenuBar>
#include <QMessageBox>

#include "LanekeepTest.h"
#include "PointerWatch.h"
#include "ShellTestSupport.h"
#include "platform/DataFolder.h"
#include "platform/Screen.h"
#include "shell/ShellScreens.h"
#include "shell/frmDBTools.h"
#include "shell/modDBUtils.h"

namespace {

// The desktop offers no text editor.
class NoEditor : public ScriptedDialogs {
public:
    // Calls the base first so the path is still recorded in editorPaths(), then reports that no
    // editor started, which sends the screen into its error box.
    bool startEditor(const QString& path) override {
        ScriptedDialogs::startEditor(path);
        return false;
    }
};

class frmDBToolsTest : public LanekeepTest {
protected:
    // Resets the screen registry to the shell's screens, then hides the main menu before showing
    // the tools screen, so the tools sit above a hidden main menu on the stack.
    void SetUp() override {
        LanekeepTest::SetUp();
        Screens::reset();
        registerShellScreens();
        Screens::load(QStringLiteral("frmMain"))->hide();
        tools_ = static_cast<frmDBTools*>(Screens::show(QStringLiteral("frmDBTools")));
    }
    // The report the check writes, resolved inside the data folder from DbReportFileName.
    QString logPath() const { return dataFile(QString::fromLatin1(DbReportFileName)); }

    frmDBTools* tools_ = nullptr;
};

TEST_F(frmDBToolsTest, ScreenHoldsItsButtonsAndMenus) {
    EXPECT_EQ(tools_->windowTitle(), "Database Tools");
    EXPECT_EQ(tools_->findChild<QLabel*>("lblTitle")->text(), "Database Tools");
    EXPECT_NE(tools_->findChild<QLabel*>("imgLnKp"), nullptr);
    const std::pair<const char*, const char*> buttons[] = {
        {"cmdDBCheck", "&Check Database"},
        {"cmdDBStats", "&Database Statistics"},
        {"cmdRetMain", "Return to &Main Menu"},
        {"cmdExit", "E&xit"},
    };
    for (const auto& [name, caption] : buttons) {
        auto* b = tools_->findChild<QPushButton*>(name);
        ASSERT_NE(b, nullptr) << name;
        EXPECT_EQ(b->text(), caption);
    }
    // Each entry pairs an object name with its caption, so these lists check the names, the access
    // keys and the menu order at once.
    EXPECT_EQ(captionsOf(tools_->menuBar()->actions()),
              (QStringList{"mnuFile=&File", "mnuDBTools=&Tools", "mnuHelp=&Help"}));
    EXPECT_EQ(captionsOf(tools_->mnuFile->actions()),
              (QStringList{"mnuFileOpen=&Open", "mnuFileExit=E&xit"}));
    EXPECT_EQ(captionsOf(tools_->mnuDBTools->actions()),
              (QStringList{"mnuDBStats=Database &Statistics", "mnuDBCheck=&Check Database",
                           "mnuRetMain=&Main Menu"}));
    EXPECT_EQ(captionsOf(tools_->mnuHelp->actions()),
              (QStringList{"mnuLKPHelp=Lanekeep Help", "mnuAbout=&About"}));
    EXPECT_EQ(tools_->mnuLKPHelp->shortcut(), QKeySequence(Qt::Key_F1));
}

TEST_F(frmDBToolsTest, CheckAnsweredNoRunsNothing) {
    dialogs_->expectBox(QStringLiteral("Database Check"), MsgAnswer::No);
    tools_->cmdDBCheck->click();
    const MessageBoxRequest question = dialogs_->messages()[0];
    EXPECT_EQ(question.text,
              "This will perform a database consistency check.\nDepending on the size of your "
              "database, this can take several minutes.\nProceed?");
    EXPECT_EQ(question.icon, MsgIcon::Question);
    EXPECT_EQ(question.defaultButton, MsgDefault::First);
    // No log file and no override cursor show that nothing of the check ran after the No.
    EXPECT_FALSE(QFileInfo::exists(logPath()));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(frmDBToolsTest, CheckButtonAndItsMenuTwinRunTheCheck) {
    // With one event in the database, each run needs only the question and the completion box; the
    // empty database in the pointer test also raises a No Events box.
    addEvent("Tuesday Mixed", QDate(2006, 1, 10));
    for (QObject* command :
         {static_cast<QObject*>(tools_->cmdDBCheck), static_cast<QObject*>(tools_->mnuDBCheck)}) {
        dialogs_->expectBox(QStringLiteral("Database Check"), MsgAnswer::Yes);
        dialogs_->expectBox(QStringLiteral("Check Complete"));
        if (auto* b = qobject_cast<QPushButton*>(command))
            b->click();
        else
            static_cast<QAction*>(command)->trigger();
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
    // Two runs leave two completion lines, so each run adds to the report instead of replacing it.
    EXPECT_EQ(QString::fromLatin1(QByteArray(fileBytes(logPath()))).count("check completed"), 2);
    EXPECT_TRUE(tools_->isVisible());
}

TEST_F(frmDBToolsTest, CheckRunsUnderTheHourglassWhileItsBoxesShowTheNormalPointer) {
    // PointerWatch records, at each of the three boxes, the cursor shape over the screen and over
    // the box.
    PointerWatch watch(tools_);
    watch.expectBox(QStringLiteral("Database Check"), MsgAnswer::Yes);
    watch.expectBox(QStringLiteral("No Events"));
    watch.expectBox(QStringLiteral("Check Complete"));
    tools_->cmdDBCheck->click();
    // The question is asked under the normal arrow and the hourglass is set only after Yes, so the
    // later boxes appear over a waiting screen while the boxes themselves keep the arrow.
    EXPECT_EQ(watch.overScreen,
              (QList<Qt::CursorShape>{Qt::ArrowCursor, Qt::WaitCursor, Qt::WaitCursor}));
    EXPECT_EQ(watch.overBox,
              (QList<Qt::CursorShape>{Qt::ArrowCursor, Qt::ArrowCursor, Qt::ArrowCursor}));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(tools_->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(frmDBToolsTest, StatisticsButtonAndItsMenuTwinShowTheBox) {
    // With no event added the statistics box reports zero events; the menu item raises the same
    // titled box.
    dialogs_->expectBox(QStringLiteral("Database Statistics"), MsgAnswer::OK,
                        "Number of events: 0");
    tools_->cmdDBStats->click();
    dialogs_->expectBox(QStringLiteral("Database Statistics"));
    tools_->mnuDBStats->trigger();
}

TEST_F(frmDBToolsTest, ReturnToMainAsksWithNoAsDefault) {
    // No is the default here, unlike the check question; No keeps the tools screen on the stack,
    // and Yes through the menu item pops it and shows the main menu again.
    dialogs_->expectBox(QStringLiteral("Return to Main Menu"), MsgAnswer::No,
                        "Return to the main menu?");
    tools_->cmdRetMain->click();
    const MessageBoxRequest question = dialogs_->messages()[0];
    EXPECT_EQ(question.icon, MsgIcon::None);
    EXPECT_EQ(question.buttons, MsgButtons::YesNo);
    EXPECT_EQ(question.defaultButton, MsgDefault::Second);
    EXPECT_EQ(Screens::stack(), (QStringList{"frmMain", "frmDBTools"}));

    dialogs_->expectBox(QStringLiteral("Return to Main Menu"), MsgAnswer::Yes);
    tools_->mnuRetMain->trigger();
    EXPECT_EQ(Screens::stack(), QStringList{"frmMain"});
    EXPECT_TRUE(Screens::find("frmMain")->isVisible());
}

TEST_F(frmDBToolsTest, ExitButtonAndItsMenuTwinAsk) {
    dialogs_->expectBox(QStringLiteral("Confirm - Exit"), MsgAnswer::No);
    tools_->cmdExit->click();
    dialogs_->expectBox(QStringLiteral("Confirm - Exit"), MsgAnswer::Yes);
    tools_->mnuFileExit->trigger();
    EXPECT_TRUE(dialogs_->programEnded());
}

TEST_F(frmDBToolsTest, OpenStartsTheEditorOnTheChosenReport) {
    // The report lies in the data folder's Reports folder, which the dialog also starts in and
    // which must exist as a directory.
    const QString report = DataFolder::file(QStringLiteral("Reports/league.txt"));
    dialogs_->expectFile(report);
    tools_->mnuFileOpen->trigger();
    const FileDialogRequest dialog = dialogs_->shown()[0].file;
    EXPECT_EQ(dialog.kind, FileDialogKind::Open);
    EXPECT_EQ(dialog.title, "Open Report");
    EXPECT_EQ(dialog.initialFolder, DataFolder::file(QStringLiteral("Reports")));
    EXPECT_TRUE(QFileInfo(dialog.initialFolder).isDir());
    EXPECT_EQ(dialog.filter, "Text (*.txt) | *.txt");
    EXPECT_EQ(dialogs_->editorPaths(), QStringList{report});
    EXPECT_TRUE(tools_->isVisible());
    EXPECT_EQ(Screens::stack(), (QStringList{"frmMain", "frmDBTools"}));
}

TEST_F(frmDBToolsTest, CancelledOpenOffersRetryAndCancelEndsQuietly) {
    // A null file result is a cancelled dialog; Retry opens the dialog again, and its second
    // answer goes to the editor.
    dialogs_->expectFile(std::nullopt);
    dialogs_->expectBox(QStringLiteral("Cancelled - Open File"), MsgAnswer::Retry,
                        "No file was selected.");
    dialogs_->expectFile(QStringLiteral("/tmp/a.txt"));
    tools_->mnuFileOpen->trigger();
    EXPECT_EQ(dialogs_->editorPaths(), QStringList{"/tmp/a.txt"});

    dialogs_->clear();
    dialogs_->expectFile(std::nullopt);
    dialogs_->expectBox(QStringLiteral("Cancelled - Open File"), MsgAnswer::Cancel);
    tools_->mnuFileOpen->trigger();
    EXPECT_TRUE(dialogs_->editorPaths().isEmpty());
    // Two shown entries, the cancelled file dialog and the box, prove that Cancel opens no second
    // dialog.
    EXPECT_EQ(dialogs_->shown().size(), 2u);
}

TEST_F(frmDBToolsTest, EditorThatCannotStartGivesTheCommonErrorBox) {
    NoEditor noEditor;
    noEditor.expectFile(QStringLiteral("/tmp/a.txt"));
    // The common error box names the file, the cause, and the module and command where the failure
    // arose.
    noEditor.expectBox(QStringLiteral("Database Error"), MsgAnswer::OK,
                       "Error: No text editor could be started for /tmp/a.txt: the desktop has "
                       "no program that opens text files (xdg-open is missing)\nModule: "
                       "DBTools, mnuFileOpen.");
    tools_->mnuFileOpen->trigger();
    EXPECT_EQ(noEditor.messages()[0].icon, MsgIcon::Critical);
    EXPECT_TRUE(tools_->isVisible());
}

TEST_F(frmDBToolsTest, AboutAndHelpItems) {
    tools_->mnuAbout->trigger();
    EXPECT_TRUE(Screens::find("frmAbout")->isVisible());
    EXPECT_TRUE(tools_->isVisible());
    tools_->mnuLKPHelp->trigger();
    EXPECT_EQ(dialogs_->helpTopics(), std::vector<int>{HelpTopic::Contents});
}

}  // namespace
