// The tables of the rows an import run added: an id finds the first row added with exactly that
// text, whatever rows with other ids, or with the same id, came before or after it.
#include <gtest/gtest.h>
#include <QString>
#include <QStringList>

#include "handheld/ImportedRows.h"

namespace {

ImportedEvent eventRow(qint64 key, const QString& eventId) {
    ImportedEvent row;
    row.key = key;
    row.eventId = eventId;
    row.recordId = QStringLiteral("00000000%1").arg(key % 100, 2, 10, QLatin1Char('0'));
    return row;
}

// Ids that differ only in letter case, in one code unit anywhere, in length, or not at all.
const QStringList Ids = {
    QStringLiteral("1001"),      QStringLiteral("1001 "),     QStringLiteral("100"),
    QStringLiteral("abcd"),      QStringLiteral("ABCD"),      QStringLiteral("abcdefgh1"),
    QStringLiteral("abcdefgh2"), QStringLiteral("bbcdefgh1"), QStringLiteral("é"),
    QStringLiteral("É"),         QStringLiteral("e\u0301"),   QStringLiteral(""),
    QStringLiteral("\u0000"),    QStringLiteral("ß"),         QStringLiteral("SS"),
    QStringLiteral("日本語"),    QStringLiteral("😀"),         QStringLiteral("1001"),
    QStringLiteral("abcd"),      QStringLiteral("é"),         QStringLiteral(""),
};

TEST(ImportedRowsTest, AnIdFindsTheFirstRowAddedWithExactlyItsText) {
    ImportedRows<ImportedEvent> events;
    ImportedRows<ImportedGame> games;
    for (int i = 0; i < Ids.size(); ++i) {
        events.append(eventRow(i + 1, Ids[i]));
        games.append(ImportedGame(i + 1, 1000 + i, u"e", Ids[i], u"rec"));
    }
    for (int i = 0; i < Ids.size(); ++i) {
        SCOPED_TRACE(i);
        const qint64 first = Ids.indexOf(Ids[i]) + 1;
        const ImportedEvent* event = events.find(Ids[i]);
        ASSERT_NE(event, nullptr);
        EXPECT_EQ(event->key, first);
        const ImportedGame* game = games.find(Ids[i]);
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->eventKey, first);
        EXPECT_EQ(game->gameId(), Ids[i]);
    }
    for (const QString& missing :
         {QStringLiteral("1002"), QStringLiteral("Abcd"), QStringLiteral("abcdefgh"),
          QStringLiteral("ss"), QStringLiteral("e")}) {
        EXPECT_EQ(events.find(missing), nullptr) << missing.toStdString();
        EXPECT_EQ(games.find(missing), nullptr) << missing.toStdString();
    }
}

// A run of many rows, each id twice (the second time later in the run): every id still finds
// its first row, and the table holds every row in the order added.
TEST(ImportedRowsTest, ManyIdsEachFindTheirFirstRow) {
    ImportedRows<ImportedGame> games;
    const int n = 50000;
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < n; ++i)
            games.append(ImportedGame(pass, i, u"1", QString::number(i * 7919), u"r"));
    EXPECT_EQ(games.count(), 2 * n);
    for (int i = 0; i < n; ++i) {
        const ImportedGame* game = games.find(QString::number(i * 7919));
        ASSERT_NE(game, nullptr) << i;
        EXPECT_EQ(game->eventKey, 0) << i;
        EXPECT_EQ(game->gameKey, i) << i;
    }
    games.clear();
    EXPECT_EQ(games.find(QStringLiteral("0")), nullptr);
}

}  // namespace
