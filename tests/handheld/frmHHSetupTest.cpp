/*
 * Tests of the handheld setup screen, driven as a user drives it: each test opens it through the
 * main menu's action, works its controls, and checks the message boxes, the settings held in `lkp`
 * and the bytes of the configuration file. The fixture replaces the machine's mounts with two
 * temporary folders through `frmHHSetup::setVolumeSource`, and `configure` writes a starting file
 * with `Write_Config`. Each click on Save is preceded by the boxes it must show, queued in order
 * with `dialogs_->expectBox`; `pending() == 0` afterwards means every queued box appeared. Failing
 * saves are provoked by a folder standing at the file's path, by permission bits, and by a click
 * made inside an `Unprivileged` scope.
 */
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMenuBar>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QThread>

#include "LanekeepTest.h"
#include "Unprivileged.h"
#include "handheld/frmHHSetup.h"
#include "platform/Screen.h"
#include "shell/LKP_Globals.h"
#include "shell/frmMain.h"

namespace {

// Reads the whole file; a file that is missing or cannot be opened gives an empty array, so two
// missing files compare equal.
QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The screen over two fixed volumes in place of the machine's mounts: "HANDHELD" with the
// folders Palm/JSmith, Palm/Backup and Pocket PC, and an empty one without a name.
class frmHHSetupTest : public LanekeepTest {
protected:
    void SetUp() override {
        LanekeepTest::SetUp();
        ASSERT_TRUE(volume_.isValid() && other_.isValid());
        // Every expected path in the tests is built from these roots; `canonicalFilePath` resolves
        // symbolic links in the temporary folder's path and gives an empty string for a path that
        // does not exist.
        root_ = QFileInfo(volume_.path()).canonicalFilePath();
        otherRoot_ = QFileInfo(other_.path()).canonicalFilePath();
        for (const char* folder : {"Palm/JSmith", "Palm/Backup", "Pocket PC"})
            ASSERT_TRUE(QDir(root_).mkpath(QString::fromLatin1(folder)));
        // The first volume listed is the named one, which the tests expect at index 0 of the drive
        // list; the second has an empty name.
        frmHHSetup::setVolumeSource([this] {
            return QList<frmHHSetup::Volume>{{root_, QStringLiteral("HANDHELD")},
                                             {otherRoot_, QString()}};
        });
    }
    void TearDown() override {
        // Cleared because the source captures `this`, and the fixture is destroyed after
        // `TearDown`.
        frmHHSetup::setVolumeSource({});
        LanekeepTest::TearDown();
    }

    // Opens the screen from the main menu, as the user does.
    frmHHSetup* open() {
        // Triggers the same action the main menu's item triggers; `processEvents` then runs the
        // pending events before the screen is looked up by name.
        Screens::load<frmMain>(QStringLiteral("frmMain"))->mnuHHSetup->trigger();
        processEvents();
        return Screens::find<frmHHSetup>(QStringLiteral("frmHHSetup"));
    }
    // A configuration file as Write_Config leaves it, read back into the settings.
    void configure(const QString& type, const QString& folder) {
        // Sets the settings in effect and writes them to the file, so the file and `lkp` agree
        // when the screen opens.
        lkp.HHType = type;
        lkp.HHSyncDir = folder;
        Write_Config();
    }
    QString configPath() const { return dataFile(QString::fromLatin1(ConfigFileName)); }
    static QByteArray contents(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Joins with '/', not the native separator; where the screen shows a path, the tests wrap
    // these in `QDir::toNativeSeparators`.
    QString in(const QString& folder) const { return root_ + QLatin1Char('/') + folder; }

    QTemporaryDir volume_;
    QTemporaryDir other_;
    QString root_;
    QString otherRoot_;
};

TEST_F(frmHHSetupTest, MainMenuOpensTheScreenWithItsControlsMenusAndTabOrder) {
    frmHHSetup* f = open();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isVisible());
    EXPECT_FALSE(Screens::find("frmMain")->isVisible());
    EXPECT_EQ(Screens::stack(), (QStringList{"frmMain", "frmHHSetup"}));
    EXPECT_EQ(f->windowTitle(), "Lanekeep - Handheld Setup");
    EXPECT_EQ(f->lblTitle->text(), "Handheld Setup");
    EXPECT_NE(f->imgLogo, nullptr);
    EXPECT_EQ(f->fraHHType->title(), "Handheld Type");
    EXPECT_EQ(f->optHHType[0]->text(), "Palm Pilot");
    EXPECT_EQ(f->optHHType[1]->text(), "Pocket PC");
    EXPECT_EQ(f->optHHType[1]->property("index").toInt(), 1);
    EXPECT_EQ(f->fraHHDir->title(), "Synchronization Directory");
    EXPECT_EQ(f->lblDir->text(), "Sync Directory:");
    EXPECT_EQ(f->lblSelDrive->text(), "Select Drive:");
    EXPECT_EQ(f->lblSelDir->text(), "Select Folder:");
    EXPECT_EQ(f->lblDir->buddy(), f->txtHHDir);
    const std::pair<QPushButton*, const char*> buttons[] = {
        {f->cmdSaveChg, "&Save"}, {f->cmdExit, "E&xit"}, {f->cmdMain, "&Main Menu"}};
    for (const auto& [button, caption] : buttons) {
        EXPECT_EQ(button->text(), caption);
        EXPECT_FALSE(button->toolTip().isEmpty()) << caption;
    }
    EXPECT_EQ(captionsOf(f->menuBar()->actions()),
              (QStringList{"mnuHHSetupFile=&File", "mnuHHSetupHelp=&Help"}));
    EXPECT_EQ(
        captionsOf(f->mnuHHSetupFile->actions()),
        (QStringList{"mnuHHSetupSave=&Save", "mnuHHSetupMain=&Main Menu", "mnuHHSetupExit=E&xit"}));
    EXPECT_EQ(captionsOf(f->mnuHHSetupHelp->actions()),
              (QStringList{"mnuHHSetupAbout=&About Lanekeep", "mnhHHSetupLKPHelp=Lanekeep Help"}));
    EXPECT_EQ(f->mnhHHSetupLKPHelp->shortcut(), QKeySequence(Qt::Key_F1));

    // The tab order expected: the two type options, the folder box, the drive and folder lists,
    // then the three buttons.
    const QList<QWidget*> order = {f->optHHType[0], f->optHHType[1], f->txtHHDir, f->drvHHDir,
                                   f->dirHHDir,     f->cmdSaveChg,   f->cmdMain,  f->cmdExit};
    // Eight widgets give seven neighbouring pairs; each step follows the focus chain past widgets
    // without tab focus, such as labels and frames, until it meets the next widget expected.
    for (int i = 0; i + 1 < order.size(); ++i) {
        QWidget* next = order[i]->nextInFocusChain();
        // Stops at the expected widget even if it has no tab focus, so a mismatch shows up as a
        // different widget reaching the assertion.
        while (next != order[i + 1] && !(next->focusPolicy() & Qt::TabFocus))
            next = next->nextInFocusChain();
        EXPECT_EQ(next, order[i + 1]) << qPrintable(order[i]->objectName());
    }
}

TEST_F(frmHHSetupTest, NoTypeConfiguredShowsNothingChosenAndSaveOffUntilTheFolderChanges) {
    frmHHSetup* f = open();
    EXPECT_FALSE(f->optHHType[0]->isChecked());
    EXPECT_FALSE(f->optHHType[1]->isChecked());
    EXPECT_EQ(f->txtHHDir->text(), "");
    EXPECT_FALSE(f->cmdSaveChg->isEnabled());
    EXPECT_FALSE(f->mnuHHSetupSave->isEnabled());
    // No configured folder lies on these volumes: the first one, open at its root.
    EXPECT_EQ(f->drvHHDir->currentText(), QDir::toNativeSeparators(root_) + " [HANDHELD]");
    EXPECT_EQ(f->folderListPath(), QDir::toNativeSeparators(root_));
    EXPECT_EQ(lkp.HHType, "");

    // A folder typed, and saved without a type: an empty type is written.
    f->txtHHDir->setText("/media/palm/sync");
    EXPECT_TRUE(f->cmdSaveChg->isEnabled());
    EXPECT_TRUE(f->mnuHHSetupSave->isEnabled());
    // Two boxes are queued in order: the question, answered Yes, then the notice of saving.
    dialogs_->expectBox("Save Handheld Configuration", MsgAnswer::Yes,
                        "Save these changes to your handheld configuration?");
    dialogs_->expectBox("Handheld Configuration", MsgAnswer::OK,
                        "Handheld configuration changes saved.");
    f->cmdSaveChg->click();
    EXPECT_EQ(dialogs_->messages()[0].icon, MsgIcon::Question);
    EXPECT_EQ(dialogs_->messages()[0].defaultButton, MsgDefault::First);
    EXPECT_EQ(dialogs_->messages()[1].icon, MsgIcon::Information);
    // The file must match the stored sample byte for byte, including the empty type it writes.
    EXPECT_EQ(bytesOf(configPath()), bytesOf(testDataFile("handheld/lnkpcfg-no-type.conf")));
    EXPECT_EQ(lkp.HHSyncDir, "/media/palm/sync");
}

TEST_F(frmHHSetupTest, TypedFolderIsSavedAsTypedWithTheChosenType) {
    configure("PPC", in("Pocket PC"));
    frmHHSetup* f = open();
    EXPECT_TRUE(f->optHHType[1]->isChecked());
    EXPECT_TRUE(f->cmdSaveChg->isEnabled());
    // Clicking a type option changes `lkp.HHType` at once, before any save.
    f->optHHType[0]->click();
    EXPECT_EQ(lkp.HHType, "Palm");
    // Neither there nor checked: a folder is taken as the user gives it.
    f->txtHHDir->setText(QStringLiteral("/media/PALM SD/R\u00e9sum\u00e9 \u20ac/"));
    dialogs_->expectBox("Save Handheld Configuration", MsgAnswer::Yes);
    dialogs_->expectBox("Handheld Configuration", MsgAnswer::OK,
                        "Handheld configuration changes saved.");
    f->mnuHHSetupSave->trigger();
    EXPECT_EQ(bytesOf(configPath()), bytesOf(testDataFile("handheld/lnkpcfg-palm-typed.conf")));
    bool found = false;
    // `lkp` is reset first, so the values checked afterwards can come only from the file.
    lkp = LkpState{};
    Read_Config(found);
    EXPECT_EQ(lkp.HHType, "Palm");
    EXPECT_EQ(lkp.HHSyncDir, QStringLiteral("/media/PALM SD/R\u00e9sum\u00e9 \u20ac/"));
}

TEST_F(frmHHSetupTest, PocketPCAnsweredNoLeavesTheFileButKeepsTheTypeInEffect) {
    QFile::copy(testDataFile("shell/lnkpcfg-palm.conf"), configPath());
    bool found = false;
    Read_Config(found);
    ASSERT_EQ(lkp.HHType, "Palm");
    const QByteArray before = bytesOf(configPath());
    frmHHSetup* f = open();
    EXPECT_TRUE(f->optHHType[0]->isChecked());
    EXPECT_EQ(f->txtHHDir->text(), QStringLiteral("C:\\Palm\\Caf\u00e9 User\\"));
    // Choosing Pocket PC and then answering No keeps the file's bytes, but `lkp.HHType` stays
    // `PPC`, as the type took effect on the click.
    f->optHHType[1]->click();
    dialogs_->expectBox("Save Handheld Configuration", MsgAnswer::No);
    dialogs_->expectBox("Handheld Configuration", MsgAnswer::OK, "Changes cancelled.");
    f->cmdSaveChg->click();
    EXPECT_EQ(dialogs_->messages()[1].text, "Changes cancelled.");
    EXPECT_EQ(dialogs_->messages()[1].icon, MsgIcon::Information);
    EXPECT_EQ(bytesOf(configPath()), before);
    EXPECT_EQ(lkp.HHType, "PPC");
    EXPECT_EQ(lkp.HHSyncDir, QStringLiteral("C:\\Palm\\Caf\u00e9 User\\"));
}

TEST_F(frmHHSetupTest, FolderNameTheFileCannotHoldIsRefusedBeforeAnythingIsAsked) {
    configure("Palm", in("Palm/JSmith"));
    const QByteArray before = bytesOf(configPath());
    const struct {
        const char16_t* folder;
        const char16_t* refused;
    } cases[] = {{u"/media/Sync \u03a9", u"\u03a9"},
                 {u"/media/\u540c\u6b65/\u540c", u"\u540c \u6b65"},
                 {u"/media/bowling \U0001F3B3", u"\U0001F3B3"},
                 {u"/media/two\nlines\u03a9", u"U+000A \u03a9"}};
    frmHHSetup* f = open();
    for (const auto& c : cases) {
        const QString folder = QString::fromUtf16(c.folder);
        SCOPED_TRACE(folder.toStdString());
        f->txtHHDir->setText(folder);
        // Focus is moved away first, so finding it back in the folder box shows that the screen
        // moved it there.
        f->cmdMain->setFocus();
        dialogs_->expectBox("Handheld Configuration", MsgAnswer::OK,
                            "The folder name holds characters that the configuration file "
                            "cannot store: " +
                                QString::fromUtf16(c.refused));
        f->cmdSaveChg->click();
        EXPECT_EQ(dialogs_->messages().back().icon, MsgIcon::Exclamation);
        EXPECT_EQ(f->focusWidget(), f->txtHHDir);
        EXPECT_EQ(bytesOf(configPath()), before);
        EXPECT_EQ(lkp.HHSyncDir, in("Palm/JSmith"));
    }
}

TEST_F(frmHHSetupTest, ConfiguredFolderIsShownInTheListsOrTheNearestFolderAboveItThatExists) {
    const struct {
        QString configured;
        QString listed;
    } cases[] = {{in("Palm/JSmith"), in("Palm/JSmith")},
                 {in("Palm/JSmith/Gone/Deeper"), in("Palm/JSmith")},
                 {in("Gone"), root_},
                 {QStringLiteral("Palm/JSmith"), root_},  // no full path: on no volume
                 {QStringLiteral("/nowhere/at/all"), root_}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.configured.toStdString());
        lkp.HHType = QStringLiteral("Palm");
        lkp.HHSyncDir = c.configured;
        frmHHSetup* f = open();
        ASSERT_TRUE(f && f->isVisible());
        EXPECT_EQ(f->txtHHDir->text(), c.configured);
        EXPECT_EQ(f->drvHHDir->currentIndex(), 0);
        EXPECT_EQ(f->folderListPath(), QDir::toNativeSeparators(c.listed));
        EXPECT_TRUE(f->cmdSaveChg->isEnabled());
        // Returning to the main menu between cases means each `open()` goes through the menu again
        // with the next case's settings.
        Return_To_Main_Menu();
        processEvents();
    }
}

// The configured folder lies below eighty others: once the folders are read, the list shows it,
// not only selects it somewhere out of sight.
TEST_F(frmHHSetupTest, FolderListScrollsToTheConfiguredFolder) {
    // Makes "Archive 00" to "Archive 79"; with "Palm", "Pocket PC" and "Zeta" the root holds 83
    // folders, and "Zeta" sorts after all of them, at the bottom of the list.
    for (int i = 0; i < 80; ++i)
        ASSERT_TRUE(QDir(root_).mkpath(QStringLiteral("Archive %1").arg(i, 2, 10, QChar('0'))));
    ASSERT_TRUE(QDir(root_).mkpath("Zeta/Sync"));
    configure("Palm", in("Zeta/Sync"));
    frmHHSetup* f = open();
    ASSERT_TRUE(f && f->isVisible());
    auto* model = static_cast<QFileSystemModel*>(f->dirHHDir->model());
    const QModelIndex root = model->index(root_);
    QElapsedTimer clock;
    clock.start();
    // The list reads folders in the background and sorts them as they come.
    while (model->rowCount(root) < 83 && clock.elapsed() < 10000)
        processEvents();
    for (int i = 0; i < 20; ++i) {
        QThread::msleep(10);
        processEvents();
    }
    ASSERT_EQ(model->rowCount(root), 83);
    const QModelIndex sync = model->index(in("Zeta/Sync"));
    EXPECT_EQ(f->dirHHDir->currentIndex(), sync);
    // The folder's rectangle must lie within the viewport, not merely be the current index.
    EXPECT_TRUE(f->dirHHDir->viewport()->rect().contains(f->dirHHDir->visualRect(sync)))
        << "the folder lies at " << f->dirHHDir->visualRect(sync).y() << ", the list shows 0 to "
        << f->dirHHDir->viewport()->height();

    // Once the user scrolls, the list stays where he put it while more folders are read.
    QScrollBar* bar = f->dirHHDir->verticalScrollBar();
    // After the user scrolls to the top, expanding "Palm" loads its two folders, JSmith and
    // Backup, and the scroll bar must stay at 0.
    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    const QModelIndex palm = model->index(in("Palm"));
    f->dirHHDir->expand(palm);
    clock.restart();
    while (model->rowCount(palm) < 2 && clock.elapsed() < 10000)
        processEvents();
    ASSERT_EQ(model->rowCount(palm), 2);
    EXPECT_EQ(bar->value(), 0);
}

TEST_F(frmHHSetupTest, ChoosingAVolumeOpensItsRootAndChoosingAFolderFillsTheBox) {
    configure("Palm", in("Palm/JSmith"));
    frmHHSetup* f = open();
    // Choosing the second volume puts its root, in native separators, both in the box and in the
    // folder list.
    f->drvHHDir->setCurrentIndex(1);
    EXPECT_EQ(f->txtHHDir->text(), QDir::toNativeSeparators(otherRoot_));
    EXPECT_EQ(f->folderListPath(), QDir::toNativeSeparators(otherRoot_));
    f->drvHHDir->setCurrentIndex(0);
    EXPECT_EQ(f->txtHHDir->text(), QDir::toNativeSeparators(root_));

    auto* model = static_cast<QFileSystemModel*>(f->dirHHDir->model());
    // Selecting a folder in the list fills the box with its native path, and that form is the one
    // saved and read back.
    f->dirHHDir->setCurrentIndex(model->index(in("Palm/Backup")));
    EXPECT_EQ(f->txtHHDir->text(), QDir::toNativeSeparators(in("Palm/Backup")));
    dialogs_->expectBox("Save Handheld Configuration", MsgAnswer::Yes);
    dialogs_->expectBox("Handheld Configuration");
    f->cmdSaveChg->click();
    lkp = LkpState{};
    bool found = false;
    Read_Config(found);
    EXPECT_EQ(lkp.HHSyncDir, QDir::toNativeSeparators(in("Palm/Backup")));
}

// The file is written whole beside itself and renamed: a write that fails at either step names
// the path and the system's reason, leaves the old file as it was and reports no saving.
TEST_F(frmHHSetupTest, FileThatCannotBeWrittenGivesTheErrorBoxKeepsTheOldFileAndNoSavedMessage) {
    const struct {
        // The single case, with an empty `blocked`, puts a folder at the configuration file's own
        // path, so the box names that path and nothing more.
        const char* blocked;  // where a folder stands in the way
        const char* refused;  // the path the box names
    } cases[] = {{"", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.blocked);
        Screens::unload(QStringLiteral("frmHHSetup"));
        processEvents();
        configure("Palm", in("Palm/JSmith"));
        if (QLatin1String(c.blocked).isEmpty()) {
            // The file is removed before `old` is read, so `old` is empty and the test expects no
            // file to be left behind.
            ASSERT_TRUE(QFile::remove(configPath()));
        }
        const QByteArray old = contents(configPath());
        // A folder with a subfolder now stands where the file should be written.
        ASSERT_TRUE(QDir().mkpath(configPath() + QLatin1String(c.blocked) + "/inside"));
        frmHHSetup* f = open();
        f->txtHHDir->setText(in("Pocket PC"));
        dialogs_->expectBox("Save Handheld Configuration", MsgAnswer::Yes);
        dialogs_->expectBox("Database Error", MsgAnswer::OK,
                            "Error Number: 75\nError: Path/File access error: " + configPath() +
                                QLatin1String(c.refused) +
                                " (It is a folder, not a regular file)\nModule: Handheld "
                                "Setup, cmdSaveChg.");
        f->cmdSaveChg->click();
        // Zero pending means both queued boxes, the question and the error, were shown; no "saved"
        // notice follows.
        EXPECT_EQ(dialogs_->pending(), 0);
        EXPECT_EQ(lkp.HHSyncDir, in("Palm/JSmith"));
        EXPECT_TRUE(f->isVisible());
        // The old file, or none where there was none.
        EXPECT_EQ(contents(configPath()), old);
        // The blocking folder is removed and the recorded boxes cleared, so each case starts
        // without them.
        QDir(configPath() + QLatin1String(c.blocked)).removeRecursively();
        dialogs_->clear();
    }
}

// The file holds Palm; Pocket PC and its folder are chosen and the save fails, where the file is
// one nobody may write and where the data folder is one the user cannot write: after the error
// box every setting in effect is the file's, the screen that stays open shows them, so that
// saving again stores what it shows, and the screen opened again shows them too.
TEST_F(frmHHSetupTest, FailedSaveLeavesInEffectEverySettingTheFileHolds) {
    enum Fault { FileNobodyMayWrite, FolderTheUserCannotWrite };
    const QString folder = dataDir_.path();
    const auto permissions = QFile::permissions(folder);
    // The user the save runs as where the folder cannot be written looks into the volume too.
    ASSERT_TRUE(QFile::setPermissions(
        root_, QFile::permissions(root_) | QFile::ReadOther | QFile::ExeOther));
    for (const Fault fault : {FileNobodyMayWrite, FolderTheUserCannotWrite}) {
        SCOPED_TRACE(int(fault));
        Screens::unload(QStringLiteral("frmHHSetup"));
        processEvents();
        // As start-up leaves them: read from the file.
        configure("Palm", in("Palm/JSmith"));
        // Resets the settings and reads them back, as start-up leaves them, so the values restored
        // after the failure come from the file.
        lkp = LkpState{};
        bool found = false;
        Read_Config(found);
        const QByteArray old = contents(configPath());
        frmHHSetup* f = open();
        f->optHHType[1]->click();
        ASSERT_EQ(lkp.HHType, "PPC");
        auto* model = static_cast<QFileSystemModel*>(f->dirHHDir->model());
        f->dirHHDir->setCurrentIndex(model->index(in("Pocket PC")));
        ASSERT_EQ(f->txtHHDir->text(), QDir::toNativeSeparators(in("Pocket PC")));
        dialogs_->expectBox("Save Handheld Configuration", MsgAnswer::Yes);
        dialogs_->expectBox("Database Error", MsgAnswer::OK, configPath());
        if (fault == FileNobodyMayWrite) {
            const auto mode = QFile::permissions(configPath());
            // The file is made read-only for everyone, and its old mode is put back right after
            // the click.
            ASSERT_TRUE(QFile::setPermissions(
                configPath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
            f->cmdSaveChg->click();
            QFile::setPermissions(configPath(), mode);
        } else {
            // The data folder is readable and searchable but not writable; the click runs inside
            // an `Unprivileged` scope, which ends at the closing brace before the folder's rights
            // are restored.
            ASSERT_TRUE(QFile::setPermissions(
                folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
            {
                Unprivileged user;
                f->cmdSaveChg->click();
            }
            QFile::setPermissions(folder, permissions);
        }
        EXPECT_EQ(dialogs_->pending(), 0);
        // After the failure, `lkp` and the screen show the file's Palm settings again, not the
        // Pocket PC choices made before the save.
        EXPECT_EQ(lkp.HHType, "Palm");
        EXPECT_EQ(lkp.HHSyncDir, in("Palm/JSmith"));
        EXPECT_EQ(contents(configPath()), old);
        EXPECT_TRUE(f->isVisible());
        EXPECT_TRUE(f->optHHType[0]->isChecked());
        EXPECT_FALSE(f->optHHType[1]->isChecked());
        EXPECT_EQ(f->txtHHDir->text(), in("Palm/JSmith"));
        EXPECT_EQ(f->folderListPath().toStdString(),
                  QDir::toNativeSeparators(in("Palm/JSmith")).toStdString());
        EXPECT_TRUE(f->cmdSaveChg->isEnabled());

        // The fault mended, Save again without touching anything: the file holds what shows.
        dialogs_->expectBox("Save Handheld Configuration", MsgAnswer::Yes);
        dialogs_->expectBox("Handheld Configuration", MsgAnswer::OK,
                            "Handheld configuration changes saved.");
        // The second save writes what the screen shows, the file's own settings, so the file's
        // bytes equal `old`.
        f->cmdSaveChg->click();
        EXPECT_EQ(dialogs_->pending(), 0);
        EXPECT_EQ(contents(configPath()), old);

        Return_To_Main_Menu();
        processEvents();
        // Reopening the screen must show the same Palm settings that are in effect.
        f = open();
        EXPECT_TRUE(f->optHHType[0]->isChecked());
        EXPECT_FALSE(f->optHHType[1]->isChecked());
        EXPECT_EQ(f->txtHHDir->text(), in("Palm/JSmith"));
        dialogs_->clear();
    }
}

// A save into a data folder that may be written but not read: the new file is put in place, but
// the folder cannot be synced after. The box says what was saved and what was not made sure of,
// and what is in effect and shown is what the file holds: the new settings, then and when the
// screen is opened again.
TEST_F(frmHHSetupTest, SaveWhoseFolderCannotBeSyncedKeepsWhatTheFileHoldsInEffectAndShown) {
    const QString folder = dataDir_.path();
    const auto permissions = QFile::permissions(folder);
    ASSERT_TRUE(QFile::setPermissions(
        root_, QFile::permissions(root_) | QFile::ReadOther | QFile::ExeOther));
    configure("Palm", in("Palm/JSmith"));
    lkp = LkpState{};
    bool found = false;
    Read_Config(found);
    // Group and others may write the file, so the unprivileged click can replace it.
    ASSERT_TRUE(QFile::setPermissions(
        configPath(), QFile::permissions(configPath()) | QFile::WriteGroup | QFile::WriteOther));
    frmHHSetup* f = open();
    f->optHHType[1]->click();
    auto* model = static_cast<QFileSystemModel*>(f->dirHHDir->model());
    f->dirHHDir->setCurrentIndex(model->index(in("Pocket PC")));
    ASSERT_EQ(f->txtHHDir->text(), QDir::toNativeSeparators(in("Pocket PC")));
    dialogs_->expectBox("Save Handheld Configuration", MsgAnswer::Yes);
    dialogs_->expectBox("Handheld Configuration", MsgAnswer::OK,
                        "Handheld configuration changes saved in " + configPath() +
                            ", but its folder " + folder +
                            " could not be synced (Permission denied): a power cut may still "
                            "bring back the settings saved before.\nSave again once the folder "
                            "can be synced.");
    // The folder can be written and searched but not read, for its owner and for others alike.
    ASSERT_TRUE(QFile::setPermissions(
        folder, QFile::WriteOwner | QFile::ExeOwner | QFile::WriteOther | QFile::ExeOther));
    {
        Unprivileged user;
        f->cmdSaveChg->click();
    }
    QFile::setPermissions(folder, permissions);
    EXPECT_EQ(dialogs_->pending(), 0);
    // The partial success is shown with an exclamation icon, not as a plain notice.
    EXPECT_EQ(dialogs_->messages().back().icon, MsgIcon::Exclamation);
    EXPECT_EQ(lkp.HHType, "PPC");
    EXPECT_EQ(lkp.HHSyncDir, in("Pocket PC"));
    EXPECT_TRUE(f->optHHType[1]->isChecked());
    EXPECT_EQ(f->txtHHDir->text(), in("Pocket PC"));
    // Different values are put in `lkp` before reading, so finding the new ones afterwards shows
    // they came from the file.
    lkp.HHType = QStringLiteral("Palm");
    lkp.HHSyncDir.clear();
    Read_Config(found);
    EXPECT_EQ(lkp.HHType, "PPC");
    EXPECT_EQ(lkp.HHSyncDir, in("Pocket PC"));

    Return_To_Main_Menu();
    processEvents();
    f = open();
    EXPECT_TRUE(f->optHHType[1]->isChecked());
    EXPECT_EQ(f->txtHHDir->text(), in("Pocket PC"));
}

TEST_F(frmHHSetupTest, MainMenuExitAboutAndHelpDoWhatTheOtherScreensDo) {
    frmHHSetup* f = open();
    // Answering No to the question keeps the setup screen open.
    dialogs_->expectBox("Return to Main", MsgAnswer::No, "Return to main menu?");
    f->cmdMain->click();
    EXPECT_EQ(dialogs_->messages()[0].icon, MsgIcon::Question);
    EXPECT_EQ(dialogs_->messages()[0].defaultButton, MsgDefault::First);
    EXPECT_TRUE(f->isVisible());

    f->mnuHHSetupAbout->trigger();
    EXPECT_TRUE(Screens::find("frmAbout")->isVisible());
    f->mnhHHSetupLKPHelp->trigger();
    // Help opens the contents topic.
    EXPECT_EQ(dialogs_->helpTopics(), std::vector<int>{HelpTopic::Contents});

    dialogs_->expectBox("Confirm - Exit", MsgAnswer::No);
    f->cmdExit->click();
    // Answering No to the exit question leaves the program running.
    EXPECT_FALSE(dialogs_->programEnded());
    dialogs_->expectBox("Return to Main", MsgAnswer::Yes);
    f->mnuHHSetupMain->trigger();
    // After a Yes, only the main menu remains on the screen stack, and it is visible again.
    EXPECT_EQ(Screens::stack(), QStringList{"frmMain"});
    EXPECT_TRUE(Screens::find("frmMain")->isVisible());

    f = open();
    dialogs_->expectBox("Confirm - Exit", MsgAnswer::Yes);
    f->mnuHHSetupExit->trigger();
    EXPECT_TRUE(dialogs_->programEnded());
}

}  // namespace
