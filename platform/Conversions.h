#pragma once
// The original language's conversions between text and numbers that the program relies on.

#include <QString>
#include <QStringView>
#include <QVariant>
#include <QtGlobal>

namespace Conv {

// The leading number of a text: blanks are skipped, reading stops at the first character that
// cannot continue a number ("180.5x" gives 180.5; letters give 0). A number past a double's
// range (1e400, 400 digits) raises the overflow error (6); one too small for it reads as 0.
double val(QStringView text);
// As val, for a value a range check follows: a number past a double's range reads as an
// infinity of its sign, which every range refuses, instead of raising the overflow error.
double valOrInfinity(QStringView text);

// Whole numbers, halves rounded to even; past the range the overflow error (6) is raised.
qint16 toInteger(double value);
qint32 toLong(double value);
double roundHalfEven(double value);

// A whole number from a stored or typed value: Null raises 94, text must be a number (13), one
// past a double's range raises the overflow error (6).
qint16 toInteger(const QVariant& value);
qint32 toLong(const QVariant& value);
double toDouble(const QVariant& value);

// Fixed count of decimals, halves away from zero, "." as decimal point (193.335 -> "193.34").
QString formatFixed(double value, int decimals);
// Rounded to decimals, halves away from zero, and read back as a number.
double roundAway(double value, int decimals);

// Plain decimal text of a number without needless digits: 185.33, 185, 7, -2.5.
QString numText(double value);
QString numText(qint64 value);

}  // namespace Conv
