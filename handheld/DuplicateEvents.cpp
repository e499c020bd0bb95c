#include "handheld/DuplicateEvents.h"

#include <QByteArray>
#include <algorithm>

#include "platform/CaseFolding.h"
#include "platform/Database.h"
#include "platform/Statement.h"

namespace {

// The record id as the index keys it: the two letters beyond ASCII that fold to ASCII ones (the
// Kelvin sign, the long s) written as those, compared without regard to ASCII case. Every writing
// of an ASCII id in other case is then one key. Only functions that every SQLite has are used,
// so the file stays readable by any program. A statement uses the index only when it names this
// expression letter for letter, as the schema does.
const QString Key =
    QStringLiteral("replace(replace(fldHHRecordID, char(8490), 'k'), char(383), 's')");
const QString AddIndex = QStringLiteral(
                             "CREATE INDEX IF NOT EXISTS idxEventHHRecordFold ON "
                             "tblEventInfo (") +
                         Key + QStringLiteral(" COLLATE NOCASE)");
// The rows of one key, each compared by its folding as the last word.
const QString RowsOfKey = QStringLiteral("SELECT fldSessionNum FROM tblEventInfo WHERE ") + Key +
                          QStringLiteral(
                              " = ?1 COLLATE NOCASE AND lk_fold(fldHHRecordID) = "
                              "lk_fold(?2)");
// Whether any key begins with ?1: ?2 is ?1 followed by a byte that no UTF-8 text holds.
const QString AnyKeyBeginning = QStringLiteral("SELECT 1 FROM tblEventInfo WHERE ") + Key +
                                QStringLiteral(" >= ?1 COLLATE NOCASE AND ") + Key +
                                QStringLiteral(" < ?2 COLLATE NOCASE LIMIT 1");

// Up to so many writings of an id are looked up one by one; beyond, only the beginnings that some
// stored key has are followed.
constexpr size_t FewWritings = 8;

// The key of the id cut into pieces, each with its writings in UTF-8: a run of ASCII has one,
// since the index ignores its case; a character beyond ASCII one for each character that folds
// as it does.
using Pieces = std::vector<std::vector<QByteArray>>;

Pieces piecesOf(const QString& recordId) {
    Pieces pieces;
    QString ascii;
    const auto endAscii = [&] {
        if (!ascii.isEmpty())
            pieces.push_back({ascii.toUtf8()});
        ascii.clear();
    };
    for (char32_t c : recordId.toUcs4()) {
        if (c == 0x212A)
            c = U'k';
        else if (c == 0x017F)
            c = U's';
        if (c < 0x80) {
            ascii += QChar(c);
            continue;
        }
        endAscii();
        std::vector<QByteArray> writings;
        for (const char32_t w : CaseFolding::sameFolding(c))
            writings.push_back(QString::fromUcs4(&w, 1).toUtf8());
        pieces.push_back(std::move(writings));
    }
    endAscii();
    return pieces;
}

class Search {
public:
    explicit Search(const QString& recordId)
        : recordId_(recordId),
          pieces_(piecesOf(recordId)),
          rows_(RowsOfKey),
          beginning_(AnyKeyBeginning) {}

    std::vector<qint64> keys() {
        collect(QByteArray(), 0);
        std::sort(keys_.begin(), keys_.end());
        keys_.erase(std::unique(keys_.begin(), keys_.end()), keys_.end());
        return keys_;
    }

private:
    // The writings of the pieces from `piece` on, counted up to `most`.
    size_t writings(size_t piece, size_t most) const {
        size_t n = 1;
        for (; piece < pieces_.size() && n <= most; ++piece)
            n *= pieces_[piece].size();
        return n;
    }

    void collect(const QByteArray& begun, size_t piece) {
        if (piece == pieces_.size()) {
            rowsOf(begun);
            return;
        }
        const bool few = writings(piece, FewWritings) <= FewWritings;
        for (const QByteArray& writing : pieces_[piece]) {
            const QByteArray longer = begun + writing;
            if (few || pieces_[piece].size() == 1 || anyKeyBeginsWith(longer))
                collect(longer, piece + 1);
        }
    }

    void rowsOf(const QByteArray& key) {
        rows_.bind(1, key);
        rows_.bind(2, recordId_);
        while (rows_.step())
            keys_.push_back(rows_.columnInt64(0));
    }

    bool anyKeyBeginsWith(const QByteArray& begun) {
        beginning_.bind(1, begun);
        beginning_.bind(2, begun + '\xF5');
        const bool any = beginning_.step();
        beginning_.reset();
        return any;
    }

    const QString& recordId_;
    const Pieces pieces_;
    Statement rows_;
    Statement beginning_;
    std::vector<qint64> keys_;
};

}  // namespace

namespace DuplicateEvents {

void addIndex() {
    Database::execute(AddIndex);
}

std::vector<qint64> find(const QString& recordId) {
    return Search(recordId).keys();
}

}  // namespace DuplicateEvents
