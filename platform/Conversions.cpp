#include "platform/Conversions.h"

#include <QVarLengthArray>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>

#include "platform/AppError.h"

namespace Conv {

namespace {

bool isBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// Powers of ten that a double holds exactly.
constexpr double ExactTens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// A number text whose value is nearer 0 than any double (1e-400): it reads as 0. Called only
// for a text that did not read as a number and is not past a double's range.
bool isTooSmallForADouble(const QString& text) {
    const QByteArray bytes = text.toLatin1();
    const char* last = bytes.constData() + bytes.size();
    double v = 0;
    const auto [end, error] = std::from_chars(bytes.constData(), last, v);
    return error == std::errc::result_out_of_range && end == last;
}

// The leading number, or an infinity of its sign for a number past a double's range.
double leadingNumber(QStringView text) {
    // The characters of the number, gathered without the blanks between them.
    QVarLengthArray<char, 64> number;
    bool seenPoint = false;
    bool seenDigit = false;
    bool exponent = false;
    // The digits as a whole number and the count of them after the point, while they fit.
    quint64 mantissa = 0;
    int significant = 0;
    int decimals = 0;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && isBlank(text[i].unicode()))
        ++i;
    const bool negative = i < n && text[i] == u'-';
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        number.append(char(text[i].unicode()));
        ++i;
    }
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (isBlank(c))
            continue;  // blanks inside a number are passed over too
        if (isDigit(c)) {
            number.append(char(c));
            seenDigit = true;
            if (significant > 0 || c != u'0')
                ++significant;
            if (significant <= 15) {
                mantissa = mantissa * 10 + (c - u'0');
                decimals += seenPoint;
            }
        } else if (c == u'.' && !seenPoint) {
            number.append('.');
            seenPoint = true;
        } else if ((c == u'e' || c == u'E' || c == u'd' || c == u'D') && seenDigit) {
            // An exponent counts only when digits follow it.
            qsizetype j = i + 1;
            QVarLengthArray<char, 16> exp{'e'};
            if (j < n && (text[j] == u'-' || text[j] == u'+'))
                exp.append(char(text[j++].unicode()));
            const qsizetype start = j;
            while (j < n && isDigit(text[j].unicode()))
                exp.append(char(text[j++].unicode()));
            if (j > start) {
                number.append(exp.constData(), exp.size());
                exponent = true;
            }
            break;
        } else {
            break;
        }
    }
    if (!seenDigit)
        return 0.0;
    // Up to 15 digits without an exponent: the whole number and the power of ten are both
    // exact, so one division rounds as the full conversion would.
    if (!exponent && significant <= 15 && decimals < int(std::size(ExactTens))) {
        const double value = double(mantissa) / ExactTens[decimals];
        return negative ? -value : value;
    }
    bool ok = false;
    const double v = QString::fromLatin1(number.constData(), number.size()).toDouble(&ok);
    if (std::isinf(v))
        return v;
    // A number too small for a double (1e-400) is 0, as the full conversion rounds it.
    return ok ? v : 0.0;
}

}  // namespace

double val(QStringView text) {
    const double v = leadingNumber(text);
    if (std::isinf(v))
        throw AppError::overflow();
    return v;
}

double valOrInfinity(QStringView text) {
    return leadingNumber(text);
}

double roundHalfEven(double value) {
    return std::nearbyint(value);
}

qint16 toInteger(double value) {
    const double r = roundHalfEven(value);
    if (std::isnan(r) || r > 32767.0 || r < -32768.0)
        throw AppError::overflow();
    return qint16(r);
}

qint32 toLong(double value) {
    const double r = roundHalfEven(value);
    if (std::isnan(r) || r > 2147483647.0 || r < -2147483648.0)
        throw AppError::overflow();
    return qint32(r);
}

double toDouble(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        throw AppError::invalidUseOfNull();
    if (value.typeId() == QMetaType::QString) {
        bool ok = false;
        double v = value.toString().trimmed().toDouble(&ok);
        if (!ok && std::isinf(v))
            throw AppError::overflow();  // a number, past a double's range
        if (!ok && !isTooSmallForADouble(value.toString().trimmed()))
            throw AppError::typeMismatch();
        return v;
    }
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? -1.0 : 0.0;
    bool ok = false;
    double v = value.toDouble(&ok);
    if (!ok)
        throw AppError::typeMismatch();
    return v;
}

qint16 toInteger(const QVariant& value) {
    return toInteger(toDouble(value));
}
qint32 toLong(const QVariant& value) {
    return toLong(toDouble(value));
}

QString formatFixed(double value, int decimals) {
    if (std::isnan(value) || std::isinf(value))
        return QString::number(value);
    // Round on the value's 15 significant decimal digits, so that 193.335 counts as the
    // decimal it was meant to be and not as the binary number just below it.
    const QString exact = QString::number(value, 'e', 14);
    const double decimal = exact.toDouble();
    const double scale = std::pow(10.0, decimals);
    const QString scaledText = QString::number(decimal * scale, 'e', 14);
    double scaled = scaledText.toDouble();
    scaled = scaled < 0 ? -std::floor(-scaled + 0.5) : std::floor(scaled + 0.5);
    double result = scaled / scale;
    if (result == 0.0)
        result = 0.0;  // no "-0.00"
    return QString::number(result, 'f', decimals);
}

double roundAway(double value, int decimals) {
    return formatFixed(value, decimals).toDouble();
}

QString numText(double value) {
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

QString numText(qint64 value) {
    return QString::number(value);
}

}  // namespace Conv
