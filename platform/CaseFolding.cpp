#include "platform/CaseFolding.h"

#include <sqlite3.h>
#include <QHash>
#include <algorithm>
#include <string>
#include <string_view>

#include "platform/DatabaseEngine.h"

namespace {

bool isAscii(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

std::string lowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = lowerAscii(c);
    return out;
}

// A value's text as the engine holds it, NUL characters included.
std::string_view textOf(sqlite3_value* value) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return text ? std::string_view(text, size_t(sqlite3_value_bytes(value))) : std::string_view();
}

QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

bool anyNull(int count, sqlite3_value** values) {
    for (int i = 0; i < count; ++i)
        if (sqlite3_value_type(values[i]) == SQLITE_NULL)
            return true;
    return false;
}

// Most names are plain ASCII: they are folded byte by byte, without a round trip through UTF-16.
void foldFunction(sqlite3_context* context, int count, sqlite3_value** values) {
    if (anyNull(count, values)) {
        sqlite3_result_null(context);
        return;
    }
    const std::string_view text = textOf(values[0]);
    const std::string folded = isAscii(text)
                                   ? lowerAscii(text)
                                   : CaseFolding::folded(fromUtf8(text)).toUtf8().toStdString();
    sqlite3_result_text(context, folded.data(), int(folded.size()), SQLITE_TRANSIENT);
}

// The part searched for is one bound value for the whole statement: it is folded once and kept
// with the statement while the value stays the same; nothing when the engine keeps nothing.
const QString* foldedPart(sqlite3_context* context, std::string_view part) {
    if (const auto* kept = static_cast<const QString*>(sqlite3_get_auxdata(context, 1)))
        return kept;
    sqlite3_set_auxdata(context, 1, new QString(CaseFolding::folded(fromUtf8(part))),
                        [](void* p) { delete static_cast<QString*>(p); });
    return static_cast<const QString*>(sqlite3_get_auxdata(context, 1));
}

void containsFunction(sqlite3_context* context, int count, sqlite3_value** values) {
    if (anyNull(count, values)) {
        sqlite3_result_null(context);
        return;
    }
    const std::string_view text = textOf(values[0]);
    const std::string_view part = textOf(values[1]);
    bool found;
    if (part.size() > text.size() && isAscii(part))
        found = false;  // each ASCII letter of a folded text comes from a byte or more of it
    else if (isAscii(text) && isAscii(part))
        found = lowerAscii(text).find(lowerAscii(part)) != std::string::npos;
    else if (const QString* kept = foldedPart(context, part))
        found = CaseFolding::folded(fromUtf8(text)).contains(*kept);
    else
        found = CaseFolding::contains(fromUtf8(text), fromUtf8(part));
    sqlite3_result_int(context, found ? 1 : 0);
}

void foldsWiderFunction(sqlite3_context* context, int count, sqlite3_value** values) {
    if (anyNull(count, values)) {
        sqlite3_result_int(context, 0);
        return;
    }
    sqlite3_result_int(context, CaseFolding::foldsWider(fromUtf8(textOf(values[0]))) ? 1 : 0);
}

void add(sqlite3* db, const char* name, int arguments,
         void (*function)(sqlite3_context*, int, sqlite3_value**)) {
    // Deterministic: the engine folds a bound value once per statement, not once per row.
    if (sqlite3_create_function_v2(db, name, arguments,
                                   SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                                   function, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw Database::Engine::failure(db);
}

}  // namespace

namespace CaseFolding {

void addFunctions(sqlite3* db) {
    add(db, "lk_fold", 1, foldFunction);
    add(db, "lk_contains", 2, containsFunction);
    add(db, "lk_folds_wider", 1, foldsWiderFunction);
}

QString folded(QStringView text) {
    return text.toString().toCaseFolded();
}

bool contains(QStringView text, QStringView part) {
    return folded(text).contains(folded(part));
}

QList<char32_t> sameFolding(char32_t c) {
    // The characters that fold to another, by what they fold to.
    static const QHash<char32_t, QList<char32_t>> folders = [] {
        QHash<char32_t, QList<char32_t>> map;
        for (char32_t x = 0; x <= 0x10FFFF; ++x) {
            if (x >= 0xD800 && x <= 0xDFFF)
                continue;
            if (const char32_t f = QChar::toCaseFolded(x); f != x)
                map[f].append(x);
        }
        return map;
    }();
    const char32_t f = QChar::toCaseFolded(c);
    QList<char32_t> same{f};
    same += folders.value(f);
    std::sort(same.begin(), same.end());
    return same;
}

bool foldsWider(QStringView text) {
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return true;
        const char lower = lowerAscii(char(c.unicode()));
        for (const char* t = AsciiFoldTargets; *t; ++t)
            if (lower == *t)
                return true;
    }
    return false;
}

}  // namespace CaseFolding
