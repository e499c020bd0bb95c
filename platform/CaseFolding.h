#pragma once
// Letter case ignored beyond A-Z: the folding Qt gives (QString::toCaseFolded), offered to the
// connection's statements as functions. The schema's NOCASE stays what the engine makes of it,
// so the file's indexes mean the same to every other program that opens it; statements that
// must ignore case fully call these functions explicitly:
//   lk_fold(text)              the text folded; Null gives Null
//   lk_contains(text, part)    1 when the folded part stands anywhere in the folded text, else 0;
//                              Null when either is Null (no pattern, so no length limit)
//   lk_folds_wider(text)       1 when a text that NOCASE finds different may fold to the same
//                              as this one, so that an indexed NOCASE match alone could miss it

#include <QList>
#include <QString>
#include <QStringView>

struct sqlite3;

namespace CaseFolding {

// Registers the functions with a connection; throws AppError when the engine refuses them.
void addFunctions(sqlite3* db);

QString folded(QStringView text);
// The folded part stands anywhere in the folded text (an empty part stands in every text).
bool contains(QStringView text, QStringView part);
// A text that NOCASE tells apart from this one may still fold to the same: this one holds a
// letter beyond ASCII, or an ASCII letter that a letter beyond ASCII folds to.
bool foldsWider(QStringView text);

// The ASCII letters that some letter beyond ASCII folds to ("KELVIN SIGN" to k, long s to s).
inline constexpr const char* AsciiFoldTargets = "ks";

// Every character that folds as `c` does, `c` among them, in ascending order: the ways of writing
// one letter in another case ("é" and "É"; "σ", "ς" and "Σ").
QList<char32_t> sameFolding(char32_t c);

}  // namespace CaseFolding
