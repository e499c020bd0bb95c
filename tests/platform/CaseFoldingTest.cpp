// Letter case ignored beyond A-Z by the connection's own functions, with the file left as every
// other SQLite program reads it.
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include "FoldingTexts.h"
#include "LanekeepTest.h"
#include "platform/CaseFolding.h"
#include "platform/DataFolder.h"
#include "platform/Database.h"

namespace {

class CaseFoldingTest : public LanekeepTest {
protected:
    QVariant call(const char* expression, const QVariantList& values) {
        return scalar(QStringLiteral("SELECT ") + QLatin1String(expression), values);
    }
};

TEST_F(CaseFoldingTest, TextsInOtherLetterCaseFoldToTheSameText) {
    for (const FoldingText& t : FoldingTexts) {
        SCOPED_TRACE(t.stored);
        const QVariant stored = call("lk_fold(?)", {u8(t.stored)});
        EXPECT_EQ(stored, call("lk_fold(?)", {u8(t.sameText)}));
        EXPECT_EQ(stored.toString(), u8(t.stored).toCaseFolded());
        EXPECT_EQ(call("lk_contains(?, ?)", {u8(t.stored), u8(t.sameText)}).toInt(), 1);
        EXPECT_EQ(call("lk_contains(?, ?)", {u8(t.sameText), u8(t.stored)}).toInt(), 1);
        EXPECT_EQ(call("lk_contains(?, ?)", {u8(t.stored), u8(t.sameText) + u8("x")}).toInt(), 0);
    }
}

TEST_F(CaseFoldingTest, ContainsFindsThePartAnywhereAndTakesEveryCharacterAsItself) {
    const struct {
        const char* text;
        const char* part;
        int found;
    } cases[] = {
        {"Tuesday Mixed", "MIX", 1},
        {"Tuesday Mixed", "", 1},
        {"", "", 1},
        {"", "a", 0},
        {"50% oil", "0%", 1},
        {"50% oil", "%", 1},
        {"4x7", "4_7", 0},
        {"a\\b", "\\", 1},
        {"CAFÉ OLÉ", "é o", 1},
        {"CAFÉ OLÉ", "e", 0},
        {"Cafe\u0301", "E\u0301", 1},
        {"ΟΔΟΣ", "ς", 1},
        {"🎳🎳", "🎳", 1},
        {"\u212A", "k", 1},
        {"k", "\u212A", 1},
        {"Straße", "STRASSE", 0},
        {"ab", "abc", 0},
        {"\u212A\u212A", "kk", 1},
        {"\u212A\u212A", "kkk", 0},
        {"Ⱥ", "ⱥ", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(call("lk_contains(?, ?)", {u8(c.text), u8(c.part)}).toInt(), c.found)
            << c.text << " / " << c.part;
    // Null in either place matches nothing, as a comparison with Null does.
    EXPECT_TRUE(call("lk_contains(NULL, 'a')", {}).isNull());
    EXPECT_TRUE(call("lk_contains('a', NULL)", {}).isNull());
    EXPECT_TRUE(call("lk_fold(NULL)", {}).isNull());
    // A NUL inside a stored text is a character like any other.
    EXPECT_EQ(call("lk_contains(?, 'mixed')", {QString::fromLatin1("Tuesday\0 Mixed", 14)}).toInt(),
              1);
}

// The duplicate test scans only for a text that another text, which NOCASE tells apart, may fold
// to: one with a letter beyond ASCII, or an ASCII letter that some letter beyond ASCII folds to.
// Those letters, as Qt folds, are the ones the program names.
TEST_F(CaseFoldingTest, TheAsciiLettersThatLettersBeyondAsciiFoldToAreTheOnesNamed) {
    QString targets;
    for (char32_t c = 0x80; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        const char32_t one[] = {c};
        const QString folded = QString::fromUcs4(one, 1).toCaseFolded();
        if (folded.size() == 1 && folded[0].unicode() < 0x80 && !targets.contains(folded[0]))
            targets += folded[0];
    }
    std::sort(targets.begin(), targets.end());
    EXPECT_EQ(targets, QLatin1String(CaseFolding::AsciiFoldTargets));
    const struct {
        const char* text;
        bool wider;
    } cases[] = {{"0000000017", false}, {"ABCDEFGHIJ", false}, {"0000000k17", true},
                 {"S000000017", true},  {"é000000017", true},  {"", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(CaseFolding::foldsWider(u8(c.text)), c.wider) << c.text;
        EXPECT_EQ(call("lk_folds_wider(?)", {u8(c.text)}).toInt(), c.wider ? 1 : 0) << c.text;
    }
}

// The functions live in the connection, not in the file: the stock sqlite3 shell finds the file
// sound, and NOCASE in it means what the engine makes of it, as it did.
TEST_F(CaseFoldingTest, TheFileStaysAsOtherSQLiteProgramsReadIt) {
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shell.isEmpty())
        GTEST_SKIP() << "the sqlite3 shell is not installed";
    for (const FoldingText& t : FoldingTexts)
        addEvent(u8(t.stored), QDate(2006, 3, 14));
    ASSERT_EQ(scalar("SELECT COUNT(*) FROM tblEventInfo WHERE lk_fold(fldEventName) = lk_fold(?)",
                     {u8("café olé")})
                  .toInt(),
              1);
    Database::close();
    const QString file = dataFile(QString::fromLatin1(DataFolder::DatabaseFileName));
    auto run = [&](const QString& sql) {
        QProcess p;
        p.start(shell, {file, sql});
        EXPECT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    };
    EXPECT_EQ(run("PRAGMA integrity_check"), "ok");
    EXPECT_EQ(run("SELECT COUNT(*) FROM sqlite_master WHERE sql LIKE '%lk\\_%' ESCAPE '\\'"), "0");
    // NOCASE folds A-Z only, in the file as in the engine.
    EXPECT_EQ(run("SELECT COUNT(*) FROM tblEventInfo WHERE fldEventName = 'café olé'"), "0");
    EXPECT_EQ(run("SELECT COUNT(*) FROM tblEventInfo WHERE fldEventName = 'tuesday mixed'"), "1");
}

}  // namespace
