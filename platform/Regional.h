#pragma once
// Regional formats in one place: short date, time, general date and time, numbers.
// The formats are those of US English (3/14/2006, 2:05:00 PM, "." decimal point).

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <optional>

namespace Regional {

QString shortDate(const QDate& date);            // 3/14/2006
QString timeText(const QTime& time);             // 2:05:00 PM
QString generalDateTime(const QDateTime& when);  // 3/14/2006 2:05:00 PM; the date alone at midnight

// Reads a date typed by the user by the short-date rules: month/day/year with "/" (or "-")
// between, a two- or four-digit year. A day that does not exist is no date.
std::optional<QDate> parseDate(const QString& text);
bool isDate(const QString& text);

// A number with a fixed count of decimals, halves away from zero, "." as decimal point.
QString formatNumber(double value, int decimals);

}  // namespace Regional
