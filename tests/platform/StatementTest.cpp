// The statement type: values bound while a statement is part-way through its rows, and values
// the engine refuses. Run under AddressSanitizer these also show that no text bound is read
// after its buffer went.
#include <QByteArray>
#include <QString>

#include "LanekeepTest.h"
#include "platform/AppError.h"
#include "platform/Database.h"
#include "platform/Statement.h"

namespace {

class StatementTest : public LanekeepTest {
protected:
    void SetUp() override {
        LanekeepTest::SetUp();
        for (int e = 1; e <= 3; ++e)
            addEvent(QStringLiteral("League %1").arg(e), QDate(2006, 1, e));
    }
};

// The text each row gives back: the value bound, read after the binding.
QStringList rowsOf(Statement& q) {
    QStringList rows;
    while (q.step())
        rows << q.columnString(0);
    return rows;
}

// A statement part-way through its rows takes a new value of every kind, a longer text than
// before among them (its buffer then moves): it starts again from its first row with the new
// value, and the rows read after it all carry that value.
TEST_F(StatementTest, BindOnAStatementPartWayThroughItsRowsStartsItAgain) {
    const QString longer = QString(5000, QLatin1Char('z'));
    struct Case {
        const char* name;
        std::function<void(Statement&)> bind;
        QString expected;
    };
    const Case cases[] = {
        {"ASCII text", [&](Statement& q) { q.bind(1, longer); }, longer},
        {"UTF-8 bytes", [](Statement& q) { q.bind(1, QByteArray("Café Olé")); },
         QStringLiteral("Café Olé")},
        {"non-ASCII text", [](Statement& q) { q.bind(1, QStringLiteral("École d'été")); },
         QStringLiteral("École d'été")},
        {"whole number", [](Statement& q) { q.bind(1, 42); }, QStringLiteral("42")},
        {"64-bit number", [](Statement& q) { q.bind(1, qint64(5000000000)); },
         QStringLiteral("5000000000")},
        {"double", [](Statement& q) { q.bind(1, 2.5); }, QStringLiteral("2.5")},
        {"Null", [](Statement& q) { q.bind(1, Statement::Null); }, QString()},
        {"variant", [](Statement& q) { q.bindValue(1, QVariant(QStringLiteral("v"))); },
         QStringLiteral("v")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Statement q(QStringLiteral("SELECT ? FROM tblEventInfo ORDER BY fldSessionNum"));
        q.bind(1, QStringLiteral("first"));
        ASSERT_TRUE(q.step());
        EXPECT_EQ(q.columnString(0), QStringLiteral("first"));
        // Stepping on after a refusal would read the text of the earlier value, which the
        // binding had let go of.
        EXPECT_EQ(errorNumberOf([&] { c.bind(q); }), 0);
        EXPECT_EQ(rowsOf(q), QStringList(3, c.expected));
    }
}

// A value the engine refuses, on a statement part-way through its rows or not, leaves every
// value bound before in place: the statement runs with them, and their texts are still there.
TEST_F(StatementTest, RefusedBindLeavesEarlierValuesAndTheirTexts) {
    Statement q(QStringLiteral("SELECT ?, ? FROM tblEventInfo ORDER BY fldSessionNum"));
    q.bind(1, QStringLiteral("one"));
    q.bind(2, QByteArray("two"));
    for (bool busy : {false, true}) {
        SCOPED_TRACE(busy ? "part-way" : "idle");
        if (busy) {
            ASSERT_TRUE(q.step());
        }
        EXPECT_NE(errorNumberOf([&] { q.bind(3, QString(3000, QLatin1Char('x'))); }), 0);
        EXPECT_NE(errorNumberOf([&] { q.bind(0, QByteArray(4000, 'y')); }), 0);
        EXPECT_NE(errorNumberOf([&] { q.bind(-1, 7); }), 0);
        int rows = 0;
        while (q.step()) {
            EXPECT_EQ(q.columnString(0), QStringLiteral("one"));
            EXPECT_EQ(q.columnString(1), QStringLiteral("two"));
            ++rows;
        }
        EXPECT_EQ(rows, 3);
    }
}

// A program that runs more distinct texts than the cache of prepared statements holds keeps the
// texts it uses again and again: only the ones used least recently are let go.
TEST_F(StatementTest, TextsUsedOftenStayPreparedWhileManyOthersComeAndGo) {
    const QString often =
        QStringLiteral("SELECT COUNT(*) FROM tblEventInfo WHERE fldEventName = ?");
    auto run = [](const QString& text, const QVariant& value) {
        Statement q(text);
        q.bindValue(1, value);
        return q.step() ? q.columnInt64(0) : -1;
    };
    run(often, QStringLiteral("League 1"));
    const quint64 start = Database::statementsPrepared();
    const int others = 1000;
    for (int i = 0; i < others; ++i) {
        EXPECT_EQ(
            run(QStringLiteral("SELECT COUNT(*) + %1 FROM tblGameInfo WHERE fldGameNum = ?").arg(i),
                i),
            i);
        EXPECT_EQ(run(often, QStringLiteral("League 2")), 1);
    }
    EXPECT_EQ(Database::statementsPrepared(), start + others);
}

}  // namespace
