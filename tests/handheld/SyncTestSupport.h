#pragma once
// The fixture of the import tests: a ticking clock, the fixture CDB files placed where a run
// looks for them, the screen opened from the main menu, and rows and files read back.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>

#include "ExportFixture.h"
#include "LanekeepTest.h"
#include "handheld/SyncPDARun.h"
#include "handheld/frmSyncPDA.h"
#include "platform/Database.h"
#include "platform/Screen.h"
#include "platform/Statement.h"
#include "shell/LKP_Globals.h"
#include "shell/frmMain.h"
#include "shell/modDBUtils.h"

inline QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

inline void writeBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(path);
    f.write(bytes);
}

// Answers every box as a user who wants the imported records deleted on the handheld (or not,
// when asked to) and who declines every duplicate (or accepts, when asked to); notes every title.
class AnswerAll : public DialogService {
public:
    explicit AnswerAll(int duplicates = MsgAnswer::No, int deleteData = MsgAnswer::Yes)
        : previous_(setDialogs(this)), duplicates_(duplicates), deleteData_(deleteData) {}
    ~AnswerAll() override { setDialogs(previous_); }
    int messageBox(const MessageBoxRequest& r) override {
        titles << r.title;
        texts << r.text;
        if (r.buttons != MsgButtons::YesNo)
            return MsgAnswer::OK;
        return r.title == QLatin1String("Delete PDA Data") ? deleteData_ : duplicates_;
    }
    QString inputBox(const QString&, const QString& title, const QString&) override {
        titles << title;
        return QStringLiteral("01/01/2005");
    }
    std::optional<QString> fileDialog(const FileDialogRequest&) override { return std::nullopt; }
    void showHelp(int) override {}
    bool startEditor(const QString&) override { return true; }
    void endProgram() override {}

    QStringList titles;
    QStringList texts;  // of the message boxes

private:
    DialogService* previous_;
    int duplicates_;
    int deleteData_;
};

// A run without its screen, for the cases that need none.
class NoScreen : public SyncScreen {
    void hideForRun() override {}
    void restorePointer() override {}
    void showAfterRun() override {}
    void closeToMainMenu() override {}
};

class SyncTest : public LanekeepTest {
protected:
    static constexpr const char* Names[3] = {"tblEvent", "tblGame", "tblFrame"};

    void SetUp() override {
        LanekeepTest::SetUp();
        // Each reading of the clock is one minute later than the one before, from
        // 12/22/2005 14:35:27: the stamps in the logs show when the run read it.
        auto minutes = std::make_shared<int>(0);
        setSyncClock([minutes] {
            return QDateTime(QDate(2005, 12, 22), QTime(14, 35, 27)).addSecs(60 * (*minutes)++);
        });
        setDbCheckClock([] { return QDateTime(QDate(2005, 12, 22), QTime(14, 43, 5)); });
        ASSERT_TRUE(syncDir_.isValid());
    }
    void TearDown() override {
        setSyncClock({});
        setDbCheckClock({});
        LanekeepTest::TearDown();
    }

    QString work(const QString& name) const {
        return QDir(SyncPDARun::workFolder()).filePath(name);
    }
    QString archive(const QString& name) const {
        return QDir(SyncPDARun::archiveFolder()).filePath(name);
    }
    QString sync(const QString& name) const { return QDir(syncDir_.path()).filePath(name); }
    static QString cdb(int i) { return QString::fromLatin1(Names[i]) + QStringLiteral(".cdb"); }

    // The three CDB files of the "full" set, with those of `variant` in their place.
    static QByteArray fixture(const QString& file, const QString& variant = QString()) {
        const QString over = testDataFile(QStringLiteral("handheld/%1/%2").arg(variant, file));
        if (!variant.isEmpty() && QFileInfo::exists(over))
            return fileBytes(over);
        return fileBytes(testDataFile(QStringLiteral("handheld/full/") + file));
    }
    void placeFiles(const QString& folder, const QString& variant = QString()) {
        for (int i = 0; i < 3; ++i)
            writeBytes(QDir(folder).filePath(cdb(i)), fixture(cdb(i), variant));
    }

    void configure(const QString& type, const QString& dir) {
        lkp.HHType = type;
        lkp.HHSyncDir = dir;
        Write_Config();
    }
    // Pocket PC: the files wait in the work folder.
    void pocketPC(const QString& variant = QString()) {
        configure(QStringLiteral("PPC"), syncDir_.path());
        placeFiles(SyncPDARun::workFolder(), variant);
    }

    // One whole run without its screen.
    static SyncPDARun::Outcome importAll() {
        NoScreen screen;
        SyncPDARun run(screen);
        return run.run();
    }
    // The three export files the fixture writes for a handheld of this size.
    static QList<QByteArray> generated(const ExportFixture::Size& size) {
        QTemporaryDir dir;
        ExportFixture::write(dir.path(), size);
        QList<QByteArray> files;
        for (int i = 0; i < 3; ++i)
            files << fileBytes(QDir(dir.path()).filePath(cdb(i)));
        return files;
    }

    // The rows stored, as "events|games|frames".
    QString stored() {
        return QStringLiteral("%1|%2|%3")
            .arg(scalar("SELECT COUNT(*) FROM tblEventInfo").toInt())
            .arg(scalar("SELECT COUNT(*) FROM tblGameInfo").toInt())
            .arg(scalar("SELECT COUNT(*) FROM tblFrameInfo").toInt());
    }

    // The screen as the main menu's "Add From PDA" opens it.
    frmSyncPDA* openScreen() {
        auto* menu = Screens::load<frmMain>(QStringLiteral("frmMain"));
        menu->mnuSyncPDA->trigger();
        return Screens::find<frmSyncPDA>(QStringLiteral("frmSyncPDA"));
    }

    // The first boxes of every run.
    void expectStart(bool deleteData) {
        dialogs_->expectBox(QStringLiteral("PDA Sync"));
        dialogs_->expectBox(QStringLiteral("Delete PDA Data"),
                            deleteData ? MsgAnswer::Yes : MsgAnswer::No);
    }
    // The Invalid Date box of the "full" set's third event, answered empty, then with a date.
    void expectDateBoxes() {
        dialogs_->expectInput(QStringLiteral("Invalid Date"), QString());
        dialogs_->expectInput(QStringLiteral("Invalid Date"), QStringLiteral("10/06/2005"));
    }

    // An expected log with the archive folder in place of {ARCHIVE}.
    QByteArray expected(const QString& name) const {
        QByteArray bytes = fileBytes(testDataFile(QStringLiteral("handheld/") + name));
        return bytes.replace("{ARCHIVE}", QFile::encodeName(SyncPDARun::archiveFolder()));
    }
    QString runLog() const { return archive(QStringLiteral("PDA_SyncLog-12-22-2005-1435.txt")); }

    // Every row of a query, its values joined by "|", Null shown as "<null>".
    QStringList rows(const QString& query) {
        Statement q(query);
        QStringList out;
        while (q.step()) {
            QStringList values;
            for (int c = 0; c < q.columnCount(); ++c)
                values << (q.isNull(c) ? QStringLiteral("<null>") : q.columnValue(c).toString());
            out << values.join(QLatin1Char('|'));
        }
        return out;
    }

    // Whether the last box was the import's error box with these lines.
    void expectErrorBox(const QString& lines) {
        const auto boxes = dialogs_->messages();
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.back().title, "Database Error");
        EXPECT_EQ(boxes.back().text, lines);
        EXPECT_EQ(boxes.back().icon, MsgIcon::Critical);
        EXPECT_EQ(boxes.back().buttons, MsgButtons::OK);
    }
    // A failed run leaves only the main menu, shown.
    void expectMainMenuAlone() {
        EXPECT_EQ(Screens::stack(), QStringList{"frmMain"});
        EXPECT_TRUE(Screens::find(QStringLiteral("frmMain"))->isVisible());
    }

    QTemporaryDir syncDir_;
};
