// The readers line by line, for the cases a whole run shows poorly.
#include <QCursor>
#include <QGuiApplication>

#include "FoldingTexts.h"
#include "SyncTestSupport.h"

namespace {

class SyncReadersTest : public SyncTest {
protected:
    void SetUp() override {
        SyncTest::SetUp();
        ASSERT_TRUE(files_.isValid());
        run_.RunLogFile.open(files_.filePath("run.txt"), TextFile::Mode::Output);
        run_.DeletePDAData = true;
        run_.EventOutFile.open(files_.filePath("tblEvent.out"), TextFile::Mode::Output);
        run_.GameOutFile.open(files_.filePath("tblGame.out"), TextFile::Mode::Output);
        run_.FrameOutFile.open(files_.filePath("tblFrame.out"), TextFile::Mode::Output);
    }
    QStringList runLog() {
        run_.RunLogFile.close();
        return TextFile::readAllLines(files_.filePath("run.txt"));
    }
    int errorOf(const std::function<void()>& f) { return errorNumberOf(f); }

    NoScreen screen_;
    SyncPDARun run_{screen_};
    QTemporaryDir files_;
    bool none_ = false;
};

TEST_F(SyncReadersTest, ARecordIdWithAQuoteFindsItsStoredTwin) {
    const qint32 key = addEvent("O'Neil Open", QDate(2005, 9, 27));
    sql("UPDATE tblEventInfo SET fldHHRecordID = ? WHERE fldSessionNum = ?", {"O'Neil0001", key});
    dialogs_->expectBox(QStringLiteral("Duplicate Record ID"), MsgAnswer::No,
                        QStringLiteral("Event: O'Neil Open\nDate Bowled: 9/27/2005"));
    run_.eventLine(QStringLiteral("O'Neil0001,0x0000,7,\"Open\",\"10/04/2005\",\"League\",\"\","
                                  "\"\",\"\",3,0,0"),
                   1, none_);
    EXPECT_EQ(run_.EventsAdded, 0);
    EXPECT_EQ(run_.counts.inError, 1);
    EXPECT_EQ(run_.counts.processed, 1);
    EXPECT_EQ(runLog(), QStringList{"Conflicting record ID O'Neil0001 not processed."});
}

TEST_F(SyncReadersTest, TheSameRecordIdTwiceInOneFileAsksAboutTheRowJustAdded) {
    const QString line = QStringLiteral(
        "0000000017,0x0000,7,\"Tuesday League\",\"10/04/2005\",\"League\",\"\",\"\",\"\",3,0,0");
    run_.eventLine(line, 1, none_);
    dialogs_->expectBox(QStringLiteral("Duplicate Record ID"), MsgAnswer::Yes,
                        QStringLiteral("Event: Tuesday League\nDate Bowled: 10/4/2005\nPDA "
                                       "Record\nEvent: Tuesday League\nDate: 10/04/2005"));
    run_.eventLine(line, 2, none_);
    EXPECT_EQ(run_.EventsAdded, 2);
    // Games naming the event go to the first row added with its id.
    run_.gameLine(QStringLiteral("0000000045,0x0000,12,7,1,189,0,15,16,15,\"15-16\",\"P\",\"\","
                                 "\"\""),
                  3, none_);
    EXPECT_EQ(run_.ImportedGames.rows().at(0).eventKey, run_.ImportedEvents.rows().at(0).key);
}

TEST_F(SyncReadersTest, DeletionIsTestedAfterTheFieldsEachReaderReadsFirst) {
    // A frame's numbers are converted before its mark is tested.
    EXPECT_EQ(errorOf([&] {
                  run_.frameLine(QStringLiteral("0000000107,0x0002,59,7,12,40000,1,15,\"\",\"\","
                                                "\"\",\"\",\"\",\"\",\"\",\"\""),
                                 1);
              }),
              6);
    // A game's fields after its ids are not read at all when it is marked deleted.
    EXPECT_EQ(errorOf([&] {
                  run_.gameLine(QStringLiteral("0000000048,0x0002,15,7,40000,180"), 2, none_);
              }),
              0);
    // A game's ids are read first, so a deleted game without them still fails.
    EXPECT_EQ(errorOf([&] { run_.gameLine(QStringLiteral("0000000048,0x0002"), 3, none_); }), 5);
    // An event's fields are not read once its mark is seen.
    EXPECT_EQ(errorOf([&] { run_.eventLine(QStringLiteral("0000000018,0x0002"), 4, none_); }), 0);
}

TEST_F(SyncReadersTest, ANumberPastItsRangeNamesTheFileTheLineAndTheField) {
    const struct {
        const char* file;
        QString line;
        QString error;
    } cases[] = {
        {"tblEvent.cdb",
         "0000000017,0x0000,7,\"Tuesday League\",\"10/04/2005\",\"League\",\"\",\"\",\"\","
         "40000,185.33,556",
         "Line 2 of tblEvent.cdb: Overflow: field 8 (40000) is past the range -32,768 to 32,767"},
        {"tblGame.cdb", "# RECCNT=2147483648",
         "Line 2 of tblGame.cdb: Overflow: the record count (2147483648) is past the range "
         "-2,147,483,648 to 2,147,483,647"},
        // A field of any length is named by its first characters.
        {"tblFrame.cdb",
         "0000000103,0x0000,55,7,12,1,1,-123456789012345678901234567890,\"\",\"\",\"\",\"\",\"\","
         "\"\",\"\",\"\"",
         "Line 2 of tblFrame.cdb: Overflow: field 6 (-1234567890123456789...) is past the range "
         "-32,768 to 32,767"},
    };
    // The frame's game and event are added first, so that its lane is read.
    run_.eventLine(QStringLiteral("0000000001,0x0000,7,\"T\",\"10/04/2005\",\"League\",\"\","
                                  "\"\",\"\",3,0,0"),
                   1, none_);
    run_.gameLine(QStringLiteral("0000000045,0x0000,12,7,1,189,0,15,16,15,\"\",\"P\",\"\",\"\""), 1,
                  none_);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        try {
            if (QLatin1String(c.file) == QLatin1String("tblEvent.cdb"))
                run_.eventLine(c.line, 2, none_);
            else if (QLatin1String(c.file) == QLatin1String("tblGame.cdb"))
                run_.gameLine(c.line, 2, none_);
            else
                run_.frameLine(c.line, 2);
            ADD_FAILURE() << "no error";
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), ErrNum::Overflow);
            EXPECT_EQ(e.description(), c.error);
            // Not the scanner's error: the reader that converts the number reports it.
            EXPECT_EQ(dynamic_cast<const ScanError*>(&e), nullptr);
        }
    }
}

// One record line of each kind, built from its fields; a text field is written between quotes.
struct Layout {
    const char* file;
    QStringList fields;
    QList<int> textFields;  // 1-based
    QList<int> convertedNumbers;
    QList<int> rawNumbers;  // handheld ids, kept as text
};

const Layout Layouts[] = {
    {"tblEvent.cdb",
     {"7", "Tuesday League", "10/04/2005", "League", "Main Street Lanes", "Centerville", "", "3",
      "185.33", "556"},
     {2, 3, 4, 5, 6, 7},
     {8, 9, 10},
     {1}},
    {"tblGame.cdb",
     {"12", "7", "1", "189", "0", "15", "16", "15", "15-16", "P", "Dry", ""},
     {9, 10, 11, 12},
     {3, 4, 5, 6, 7, 8},
     {1, 2}},
    {"tblFrame.cdb",
     {"55", "7", "12", "1", "1", "15", "Blue Reactive", "20", "10", "2-4-10", "/", "", "7/", ""},
     {7, 8, 9, 10, 11, 12, 13, 14},
     {4, 5, 6},
     {1, 2, 3}},
};

QString recordLine(const Layout& l, const QString& recordId, int field = 0,
                   const QString& value = QString()) {
    QString line = recordId + QStringLiteral(",0x0000");
    for (int i = 1; i <= l.fields.size(); ++i) {
        const QString v = i == field ? value : l.fields[i - 1];
        line += QLatin1Char(',') + (l.textFields.contains(i) ? u'"' + v + u'"' : v);
    }
    return line;
}

class SyncLayoutTest : public SyncReadersTest {
protected:
    // The event and game that the game and frame lines name are added first, so that every
    // field of every line is read.
    void SetUp() override {
        SyncReadersTest::SetUp();
        run_.eventLine(recordLine(Layouts[0], "0000000001"), 1, none_);
        run_.gameLine(recordLine(Layouts[1], "0000000045"), 1, none_);
        ASSERT_EQ(run_.GamesAdded, 1);
    }
    // Reads one line of the file at line 2; the number of the error it raises, 0 for none.
    AppError readLine(const char* file, const QString& line) {
        try {
            if (QLatin1String(file) == QLatin1String("tblEvent.cdb"))
                run_.eventLine(line, 2, none_);
            else if (QLatin1String(file) == QLatin1String("tblGame.cdb"))
                run_.gameLine(line, 2, none_);
            else
                run_.frameLine(line, 2);
        } catch (const AppError& e) {
            return e;
        }
        return AppError(0, QString());
    }
    int ids_ = 100;
    QString nextId() { return QStringLiteral("%1").arg(++ids_, 10, 10, QLatin1Char('0')); }
};

// Past a double's range is an overflow like 40000, named by file, line and field, in every
// number field that is converted and in every count line; handheld ids stay text.
TEST_F(SyncLayoutTest, NumbersPastADoubleAreAnOverflowNamingTheFileLineAndField) {
    const QString digits400 = QString(400, u'9');
    const QString values[] = {QStringLiteral("1e309"), QStringLiteral("1e400"),
                              QStringLiteral("-1e400"), digits400};
    for (const Layout& l : Layouts) {
        for (const QString& v : values) {
            const QString shown = v.size() > 20 ? v.left(20) + QStringLiteral("...") : v;
            for (int field : l.convertedNumbers) {
                SCOPED_TRACE(QStringLiteral("%1 field %2 %3")
                                 .arg(QLatin1String(l.file))
                                 .arg(field)
                                 .arg(shown)
                                 .toStdString());
                const char* range =
                    QLatin1String(l.file) == QLatin1String("tblEvent.cdb") && field == 9
                        ? "-1.79769313486232E+308 to 1.79769313486232E+308"
                        : "-32,768 to 32,767";
                const AppError e = readLine(l.file, recordLine(l, nextId(), field, v));
                EXPECT_EQ(e.number(), ErrNum::Overflow);
                EXPECT_EQ(e.description(),
                          QStringLiteral("Line 2 of %1: Overflow: field %2 (%3) is past the range "
                                         "%4")
                              .arg(QLatin1String(l.file))
                              .arg(field)
                              .arg(shown, QLatin1String(range)));
            }
            SCOPED_TRACE(
                QStringLiteral("%1 RECCNT %2").arg(QLatin1String(l.file), shown).toStdString());
            const AppError e = readLine(l.file, QStringLiteral("# RECCNT=") + v);
            EXPECT_EQ(e.number(), ErrNum::Overflow);
            EXPECT_EQ(e.description(),
                      QStringLiteral("Line 2 of %1: Overflow: the record count (%2) is past the "
                                     "range -2,147,483,648 to 2,147,483,647")
                          .arg(QLatin1String(l.file), shown));
        }
        // Ids are never numbers: 1e400 is an id like any other text.
        for (int field : l.rawNumbers) {
            SCOPED_TRACE(QStringLiteral("%1 id field %2")
                             .arg(QLatin1String(l.file))
                             .arg(field)
                             .toStdString());
            EXPECT_EQ(
                readLine(l.file, recordLine(l, nextId(), field, QStringLiteral("1e400"))).number(),
                0);
        }
    }
}

// A NUL would end the text where it is compared: the line is refused, naming file and line.
TEST_F(SyncLayoutTest, ANulAnywhereInARecordLineFailsItNamingTheFileAndLine) {
    for (const Layout& l : Layouts) {
        struct Case {
            QString what;
            QString line;
        };
        QList<Case> cases;
        for (int field : l.textFields)
            for (const QString& text :
                 {QString::fromLatin1("Tuesday\0 Mixed", 14), QString(QChar(u'\0'))})
                cases.append({QStringLiteral("text field %1").arg(field),
                              recordLine(l, nextId(), field, text)});
        cases.append({"number field", recordLine(l, nextId(), l.convertedNumbers.first(),
                                                 QString::fromLatin1("1\0", 2))});
        cases.append({"record id", recordLine(l, QString::fromLatin1("00\0AAAAAAA", 10))});
        QString deleted = recordLine(l, nextId(), l.textFields.last(), QString(QChar(u'\0')));
        deleted.replace(11, 6, QStringLiteral("0x0002"));
        cases.append({"a record marked deleted", deleted});
        for (const Case& c : cases) {
            SCOPED_TRACE((QLatin1String(l.file) + QLatin1Char(' ') + c.what).toStdString());
            const qsizetype nul = c.line.indexOf(QChar(u'\0'));
            ASSERT_GE(nul, 0);
            const AppError e = readLine(l.file, c.line);
            EXPECT_EQ(e.number(), 5);
            EXPECT_EQ(e.description(),
                      QStringLiteral("Line 2 of %1: character %2 is a NUL character")
                          .arg(QLatin1String(l.file))
                          .arg(nul + 1));
        }
    }
    // Nothing but the event and game added before.
    EXPECT_EQ(run_.EventsAdded, 1);
    EXPECT_EQ(run_.GamesAdded, 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblFrameInfo").toInt(), 0);
}

// The record ids compare without letter case beyond A-Z too: a stored id that folds to the
// same as the record's raises the question, whichever side holds the letters beyond ASCII.
TEST_F(SyncReadersTest, RecordIdsDifferingOnlyInLetterCaseAreDuplicates) {
    const struct {
        const char* stored;
        const char* read;
        bool duplicate;
    } cases[] = {
        {"abcdefghij", "ABCDEFGHIJ", true},  {"ÉCOLE00001", "école00001", true},
        {"école00001", "ÉCOLE00001", true},  {"\u212A000000001", "k000000001", true},
        {"ſ000000001", "S000000001", true},  {"ΣΟΦΙΑ00001", "σοφια00001", true},
        {"0000000017", "0000000018", false}, {"ÉCOLE00001", "ECOLE00001", false},
        {"Straße0001", "STRASSE001", false}, {"k000000001", "K000000001", true},
    };
    int line = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.read);
        sql("DELETE FROM tblEventInfo");
        const qint32 key = addEvent("Stored", QDate(2005, 9, 27));
        sql("UPDATE tblEventInfo SET fldHHRecordID = ? WHERE fldSessionNum = ?",
            {u8(c.stored), key});
        const int added = run_.EventsAdded;
        if (c.duplicate)
            dialogs_->expectBox(QStringLiteral("Duplicate Record ID"), MsgAnswer::No,
                                QStringLiteral("Event: Stored"));
        run_.eventLine(u8(c.read) + QStringLiteral(",0x0000,7,\"New\",\"10/04/2005\",\"League\","
                                                   "\"\",\"\",\"\",3,0,0"),
                       ++line, none_);
        EXPECT_EQ(run_.EventsAdded, added + (c.duplicate ? 0 : 1));
    }
}

TEST_F(SyncReadersTest, LogLinesReachTheFileAtOnceAndRewriteLinesKeepTheirLineFeeds) {
    run_.Write_Log(QStringLiteral("one\ntwo"), run_.RunLogFile);
    EXPECT_EQ(fileBytes(files_.filePath("run.txt")), "one\r\ntwo\r\n");
    SyncPDARun::Write_Rewrite(QStringLiteral("a \"comment\nof two lines\""), run_.EventOutFile);
    run_.EventOutFile.finish();
    EXPECT_EQ(fileBytes(files_.filePath("tblEvent.out")), "a \"comment\nof two lines\"\r\n");
}

TEST_F(SyncReadersTest, EveryCountLineIsLoggedAndBlankLinesArePassedOver) {
    EXPECT_TRUE(run_.eventLine(QStringLiteral("# RECCNT=2"), 1, none_));
    EXPECT_FALSE(none_);
    EXPECT_TRUE(run_.eventLine(QString(), 2, none_));
    EXPECT_TRUE(run_.eventLine(QStringLiteral("# reccnt=0"), 3, none_));
    EXPECT_TRUE(run_.eventLine(QStringLiteral("# RECCNT=3"), 4, none_));
    EXPECT_FALSE(run_.eventLine(QStringLiteral("#RECCNT=10"), 5, none_));
    EXPECT_TRUE(none_);
    EXPECT_EQ(run_.counts.processed, 0);
    EXPECT_EQ(runLog(), (QStringList{"Total of 2 events in file.", "Total of 3 events in file.",
                                     "No events to process."}));
}

TEST_F(SyncReadersTest, HeaderLinesReachTheRewriteByteForByte) {
    // Bytes that the code page leaves undefined, and one it maps, as a handheld might send them.
    const QByteArray header = "# Bowler \x81\x8d\x8f\x90\x9d \x80 \xe9";
    writeBytes(files_.filePath("in.cdb"), header + "\r\n");
    TextFile in(files_.filePath("in.cdb"), TextFile::Mode::Input);
    run_.frameLine(in.readLine(), 1);
    run_.FrameOutFile.close();
    EXPECT_EQ(fileBytes(files_.filePath("tblFrame.out")), header + "\r\n");
}

// Notes, at each box of a run, whether the screen was visible.
class Watch : public ScriptedDialogs {
public:
    int messageBox(const MessageBoxRequest& request) override {
        note(request.title);
        return ScriptedDialogs::messageBox(request);
    }
    QString inputBox(const QString& prompt, const QString& title,
                     const QString& defaultText) override {
        note(title);
        return ScriptedDialogs::inputBox(prompt, title, defaultText);
    }
    // The screen's visibility and pointer, and whether the About box has the hourglass.
    void note(const QString& title) {
        Screen* screen = Screens::find(QStringLiteral("frmSyncPDA"));
        Screen* about = Screens::find(QStringLiteral("frmAbout"));
        const bool waiting = screen && screen->cursor().shape() == Qt::WaitCursor;
        seen << title +
                    (screen && screen->isVisible() ? QStringLiteral(" shown")
                                                   : QStringLiteral(" hidden")) +
                    (waiting ? QStringLiteral(", hourglass") : QString()) +
                    (about && about->cursor().shape() == Qt::WaitCursor
                         ? QStringLiteral(", About box hourglass")
                         : QString());
    }
    QStringList seen;
};

TEST_F(SyncTest, TheScreenIsHiddenUnderTheHourglassFromTheFirstQuestionToTheRunsLastBox) {
    pocketPC();
    frmSyncPDA* screen = openScreen();
    // The About box, open over the screen, is no screen of the run: it keeps its pointer.
    screen->mnuAbout->trigger();
    processEvents();
    Watch watch;
    watch.expectBox(QStringLiteral("PDA Sync"));
    watch.expectBox(QStringLiteral("Delete PDA Data"), MsgAnswer::No);
    watch.expectInput(QStringLiteral("Invalid Date"), QStringLiteral("10/06/2005"));
    watch.expectBox(QStringLiteral("Check Complete"));
    watch.expectBox(QStringLiteral("Sync Complete"));
    screen->cmdAddPDA->click();
    EXPECT_EQ(watch.seen, (QStringList{"PDA Sync shown", "Delete PDA Data hidden, hourglass",
                                       "Invalid Date hidden, hourglass",
                                       "Check Complete hidden, hourglass", "Sync Complete shown"}));
    // The pointer is the normal one again once the run has ended.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace
