#include "platform/Regional.h"

#include <QRegularExpression>
#include <charconv>

#include "platform/Conversions.h"

namespace Regional {

QString shortDate(const QDate& date) {
    if (!date.isValid())
        return QString();
    // Written in place: a log may show a date on each of thousands of lines, and arg() reads
    // its pattern anew on each call.
    // Each number is given room short of the end, so that the separator after it always fits.
    char text[32];
    char* const end = text + sizeof text;
    char* p = std::to_chars(text, end - 24, date.month()).ptr;
    *p++ = '/';
    p = std::to_chars(p, end - 12, date.day()).ptr;
    *p++ = '/';
    p = std::to_chars(p, end, date.year()).ptr;
    return QString::fromLatin1(text, p - text);
}

QString timeText(const QTime& time) {
    if (!time.isValid())
        return QString();
    int hour = time.hour() % 12;
    if (hour == 0)
        hour = 12;
    return QStringLiteral("%1:%2:%3 %4")
        .arg(hour)
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(time.second(), 2, 10, QLatin1Char('0'))
        .arg(time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

QString generalDateTime(const QDateTime& when) {
    if (when.time() == QTime(0, 0))
        return shortDate(when.date());
    return shortDate(when.date()) + QLatin1Char(' ') + timeText(when.time());
}

std::optional<QDate> parseDate(const QString& text) {
    static const QRegularExpression re(
        QStringLiteral("^\\s*(\\d{1,2})([/-])(\\d{1,2})\\2(\\d{2}|\\d{4})\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const int month = m.captured(1).toInt();
    const int day = m.captured(3).toInt();
    int year = m.captured(4).toInt();
    if (m.captured(4).size() == 2)
        year += year < 30 ? 2000 : 1900;  // the usual two-digit-year window
    const QDate d(year, month, day);
    if (!d.isValid())
        return std::nullopt;
    return d;
}

bool isDate(const QString& text) {
    return parseDate(text).has_value();
}

QString formatNumber(double value, int decimals) {
    return Conv::formatFixed(value, decimals);
}

}  // namespace Regional
