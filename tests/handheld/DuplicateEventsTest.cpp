// The duplicate look-up by record id: through the index whatever letters the id holds, with the
// answers of a comparison of every stored id by its folding, in files of this version and of the
// earlier ones that lack the index.
#include <QProcess>
#include <QStandardPaths>

#include "FoldingTexts.h"
#include "SyncTestSupport.h"
#include "handheld/DuplicateEvents.h"
#include "platform/CaseFolding.h"
#include "platform/DataFolder.h"
#include "platform/Database.h"
#include "platform/Statement.h"

namespace {

class DuplicateEventsTest : public SyncTest {
protected:
    void store(const QString& recordId) {
        const qint32 key = addEvent(QStringLiteral("Stored"), QDate(2005, 9, 27));
        sql("UPDATE tblEventInfo SET fldHHRecordID = ? WHERE fldSessionNum = ?", {recordId, key});
    }
    // Every stored event whose id folds as this one does, read one by one.
    std::vector<qint64> byFolding(const QString& recordId) {
        Statement q(
            QStringLiteral("SELECT fldSessionNum FROM tblEventInfo WHERE "
                           "lk_fold(fldHHRecordID) = lk_fold(?) ORDER BY fldSessionNum"));
        q.bind(1, recordId);
        std::vector<qint64> keys;
        while (q.step())
            keys.push_back(q.columnInt64(0));
        return keys;
    }
    bool hasFoldIndex() {
        return scalar("SELECT COUNT(*) FROM sqlite_master WHERE name = 'idxEventHHRecordFold'")
                   .toInt() == 1;
    }
    static QString one(char32_t c) { return QString::fromUcs4(&c, 1); }

    // Ids with every letter that has other writings, and ids with many letters beyond ASCII in
    // mixed case (more writings than are looked up one by one); the ids looked up are each of
    // them in every other writing of one letter, all of them in other case, and near misses.
    void storeAndLookUp(const std::function<void(const QString&)>& lookUp, bool everyLetter) {
        QStringList asked;
        for (char32_t c = 0x80; everyLetter && c <= 0x10FFFF; ++c) {
            if (c >= 0xD800 && c <= 0xDFFF)
                continue;
            const QList<char32_t> same = CaseFolding::sameFolding(c);
            if (same.size() < 2 || same.first() != c)
                continue;
            store(QStringLiteral("k") + one(c) + QStringLiteral("0000s1"));
            for (const char32_t w : same)
                asked << QStringLiteral("K") + one(w) + QStringLiteral("0000S1");
        }
        for (const char* id : {"ÉCOLEÉTÉ01", "écoleété01", "ÉcOlEéTé01", "écoleétéO1", "ΣΟΦΙΑΣΟΦΙΑ",
                               "σοφιας0000", "\u212A\u017F00000001", "ks00000001", "Straße0001",
                               "STRAẞE0001", "0000000017", "ÄÖÜäöüÄÖÜä"})
            store(u8(id));
        for (const char* id : {"écoleÉTÉ01", "ECOLEETE01", "ÉCOLEÉTÉ0", "σοφιασοφια", "ΣΟΦΙΑΣ0000",
                               "KS00000001", "\u212As00000001", "straße0001", "STRASSE001",
                               "0000000017", "äöüÄÖÜäöüÄ", "äöüÄÖÜäöüA", "ÉCOLEÉTÉ01x"})
            asked << u8(id);
        for (const FoldingText& t : FoldingTexts) {
            store(u8(t.stored));
            asked << u8(t.sameText);
        }
        for (const QString& id : asked)
            lookUp(id);
    }
};

TEST_F(DuplicateEventsTest, FindsTheEventsThatTheFoldingFindsInTheOrderTheyWereStored) {
    ASSERT_TRUE(hasFoldIndex());
    int found = 0;
    storeAndLookUp(
        [&](const QString& id) {
            const std::vector<qint64> expected = byFolding(id);
            EXPECT_EQ(DuplicateEvents::find(id), expected) << qPrintable(id);
            found += expected.empty() ? 0 : 1;
        },
        true);
    EXPECT_GT(found, 2000);
}

// A file of an earlier version has no such index: the answers are the same, and the first import
// adds it, in the file as any SQLite program reads and writes it.
TEST_F(DuplicateEventsTest, AFileWithoutTheIndexAnswersTheSameAndGetsItAtTheImport) {
    sql("DROP INDEX idxEventHHRecordFold");
    storeAndLookUp(
        [&](const QString& id) {
            EXPECT_EQ(DuplicateEvents::find(id), byFolding(id)) << qPrintable(id);
        },
        false);
    sql("DELETE FROM tblEventInfo");
    pocketPC();
    {
        AnswerAll answers(MsgAnswer::Yes);
        ASSERT_EQ(importAll(), SyncPDARun::Outcome::Complete)
            << qPrintable(answers.texts.join('|'));
    }
    EXPECT_TRUE(hasFoldIndex());

    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shell.isEmpty())
        GTEST_SKIP() << "the sqlite3 shell is not installed";
    Database::close();
    const QString file = dataFile(QString::fromLatin1(DataFolder::DatabaseFileName));
    const auto run = [&](const QString& statement) {
        QProcess p;
        p.start(shell, {file, statement});
        EXPECT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    };
    run(QStringLiteral("INSERT INTO tblEventInfo (fldHHRecordID) VALUES ('\u212A-shell-01')"));
    EXPECT_EQ(run(QStringLiteral("PRAGMA integrity_check")), "ok");
    EXPECT_EQ(run(QStringLiteral("SELECT COUNT(*) FROM tblEventInfo WHERE replace(replace("
                                 "fldHHRecordID, char(8490), 'k'), char(383), 's') = 'K-SHELL-01' "
                                 "COLLATE NOCASE")),
              "1");
}

}  // namespace
