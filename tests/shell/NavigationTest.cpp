// The stack of loaded screens and the two ways back, with small screens of the test's own.
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>

#include "LanekeepTest.h"
#include "platform/Screen.h"
#include "shell/LKP_Globals.h"

namespace {

// Shared by every TestScreen and cleared in SetUp. Tests compare it whole to check the order of
// load and unload steps.
QStringList journal;  // load and unload steps as they run

// Records each load and unload step in journal. Loading centres and shows the screen, and
// unloading runs the optional callback after the step is recorded.
class TestScreen : public Screen {
public:
    explicit TestScreen(const QString& name, std::function<void()> onUnload = {})
        : Screen(name), onUnload_(std::move(onUnload)) {
        setCentralWidget(new QLabel(name, this));
        resize(300, 200);
    }
    void Form_Load() override {
        journal << "load " + screenName();
        centre();
        showActive();
    }
    void Form_Unload() override {
        journal << "unload " + screenName();
        if (onUnload_)
            onUnload_();
    }

private:
    std::function<void()> onUnload_;
};

class AboutBox : public TestScreen {
public:
    AboutBox() : TestScreen(QStringLiteral("frmAbout")) {}
    // Returning false keeps the box out of Screens::stack(), so going back from the screen below
    // leaves it open.
    bool inStack() const override { return false; }
};

class NavigationTest : public LanekeepTest {
protected:
    // Each name is registered with a factory that makes a new screen. Screens::load calls it
    // whenever the screen is not loaded, so a reload gets a fresh object.
    void SetUp() override {
        LanekeepTest::SetUp();
        journal.clear();
        for (const char* name : {"frmMain", "frmEvent", "frmGame", "frmFrame"}) {
            const QString n = QString::fromLatin1(name);
            Screens::registerScreen(n, [n] { return new TestScreen(n); });
        }
        Screens::registerScreen("frmAbout", [] { return new AboutBox; });
        // Goes back from its own unload step, as the report menu does.
        Screens::registerScreen("frmReports", [] {
            // The callback runs inside Form_Unload, so going back is asked for while this screen
            // is already being closed.
            return new TestScreen("frmReports", [] { Return_To_Previous_Form(); });
        });
    }
    // A screen opens another: it hides itself and the other is loaded.
    void open(const QString& from, const QString& to) {
        Screens::hide(from);
        Screens::load(to);
    }
    // Centred to within the window frame, which is only known once the window is shown.
    static bool centred(Screen* s) {
        const QPoint middle = QGuiApplication::primaryScreen()->geometry().center();
        // The frame's centre may be off the primary screen's centre by up to 10 pixels, counting x
        // and y together.
        return (s->frameGeometry().center() - middle).manhattanLength() <= 10;
    }
};

TEST_F(NavigationTest, LoadedScreensStackInLoadOrderAndLoadOnlyOnce) {
    Screens::load("frmMain");
    open("frmMain", "frmEvent");
    open("frmEvent", "frmGame");
    Screens::load("frmEvent");  // already loaded: nothing happens
    open("frmGame", "frmFrame");
    EXPECT_EQ(Screens::stack(), QStringList({"frmMain", "frmEvent", "frmGame", "frmFrame"}));
    EXPECT_EQ(visible(), QStringList({"frmFrame"}));
    EXPECT_EQ(journal.count("load frmEvent"), 1);

    Screens::unload("frmGame");
    // Unloading removes frmGame from the stack, and loading it again appends it after frmFrame, so
    // it becomes the top.
    Screens::load("frmGame");  // loaded again: goes to the end
    EXPECT_EQ(Screens::stack(), QStringList({"frmMain", "frmEvent", "frmFrame", "frmGame"}));
    EXPECT_EQ(Screens::top()->screenName(), "frmGame");
}

TEST_F(NavigationTest, PreviousScreenClosesTheTopAndShowsTheOneBelow) {
    Screens::load("frmMain");
    open("frmMain", "frmEvent");
    open("frmEvent", "frmGame");
    Return_To_Previous_Form();
    EXPECT_EQ(Screens::stack(), QStringList({"frmMain", "frmEvent"}));
    EXPECT_EQ(visible(), QStringList({"frmEvent"}));
    EXPECT_EQ(journal.last(), "unload frmGame");
    Return_To_Previous_Form();
    EXPECT_EQ(visible(), QStringList({"frmMain"}));
}

TEST_F(NavigationTest, ReturnToMainClosesAllMostRecentFirstAndLoadsTheMenuAfresh) {
    Screens::load("frmMain");
    QPointer<Screen> oldMenu = Screens::find("frmMain");
    open("frmMain", "frmEvent");
    open("frmEvent", "frmGame");
    Show_About();
    open("frmGame", "frmFrame");
    journal.clear();
    Return_To_Main_Menu();
    // Events are processed before oldMenu is checked, since a QPointer only turns null once the
    // old menu object is deleted.
    processEvents();
    // frmAbout was loaded between frmGame and frmFrame, and it unloads in that place: unloads run
    // most recent first, even for a screen outside the stack.
    EXPECT_EQ(journal, QStringList({"unload frmFrame", "unload frmAbout", "unload frmGame",
                                    "unload frmEvent", "unload frmMain", "load frmMain"}));
    EXPECT_EQ(Screens::loaded(), QStringList({"frmMain"}));
    EXPECT_TRUE(oldMenu.isNull());
    EXPECT_EQ(visible(), QStringList({"frmMain"}));
    EXPECT_TRUE(centred(Screens::find("frmMain")));
}

TEST_F(NavigationTest, AReloadedScreenRunsItsLoadStepAgainAndIsCentredAgain) {
    Screen* s = Screens::load("frmEvent");
    EXPECT_TRUE(centred(s));
    EXPECT_EQ(s->size(), QSize(300, 200));  // centring keeps the screen's own size
    // Moving the screen to the corner first means the next centred check can only pass if the
    // reload centred it again.
    s->move(0, 0);
    Screen* again = Screens::reload("frmEvent");
    EXPECT_EQ(journal, QStringList({"load frmEvent", "unload frmEvent", "load frmEvent"}));
    EXPECT_TRUE(centred(again));
    EXPECT_TRUE(again->isVisible());

    Screens::unload("frmEvent");
    // Showing a screen that is not loaded loads it, which is the third load step in this test.
    Screens::show("frmEvent");
    EXPECT_EQ(journal.count("load frmEvent"), 3);
    EXPECT_TRUE(centred(Screens::find("frmEvent")));
}

TEST_F(NavigationTest, TheAboutBoxStaysOpenOutsideTheStackWhenTheScreenBelowGoesBack) {
    Screens::load("frmMain");
    open("frmMain", "frmEvent");
    open("frmEvent", "frmGame");
    Show_About();
    Show_About();  // already open: left as it is
    EXPECT_EQ(journal.count("load frmAbout"), 1);
    EXPECT_EQ(Screens::stack(), QStringList({"frmMain", "frmEvent", "frmGame"}));

    Return_To_Previous_Form();  // Previous Screen on the game screen
    EXPECT_EQ(Screens::stack(), QStringList({"frmMain", "frmEvent"}));
    EXPECT_TRUE(Screens::isLoaded("frmAbout"));
    EXPECT_EQ(visible(), QStringList({"frmEvent", "frmAbout"}));
}

TEST_F(NavigationTest, AScreenThatGoesBackFromItsUnloadStepClosesOnlyItself) {
    Screens::load("frmMain");
    open("frmMain", "frmReports");
    Return_To_Previous_Form();
    EXPECT_EQ(Screens::stack(), QStringList({"frmMain"}));
    EXPECT_EQ(visible(), QStringList({"frmMain"}));

    open("frmMain", "frmReports");
    open("frmReports", "frmEvent");
    Return_To_Main_Menu();
    EXPECT_EQ(Screens::loaded(), QStringList({"frmMain"}));
    // frmMain loads only twice, the first time and once afresh, even though frmReports asked to go
    // back while it was being unloaded.
    EXPECT_EQ(journal.count("load frmMain"), 2);
}

TEST_F(NavigationTest, GoingBackFromTheOnlyScreenShowsTheMainMenu) {
    // The statistics screen leaves the report menu as the only loaded screen.
    Screens::returnTo("frmReports");
    // With frmReports the only screen, unloading it leaves an empty stack, and the main menu is
    // brought up in its place.
    Screens::unload("frmReports");
    EXPECT_EQ(Screens::stack(), QStringList({"frmMain"}));
    EXPECT_EQ(visible(), QStringList({"frmMain"}));

    Screens::returnTo("frmEvent");
    Return_To_Previous_Form();
    EXPECT_EQ(visible(), QStringList({"frmMain"}));
}

}  // namespace
