#include "platform/Conversions.h"

#include <cmath>
#include <limits>

#include "platform/AppError.h"

namespace Conv {

double val(const QString& text) {
    QString digits;
    bool seenPoint = false;
    bool seenDigit = false;
    int i = 0;
    const int n = text.size();
    auto skipBlanks = [&] {
        while (i < n &&
               (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n' || text[i] == u'\r'))
            ++i;
    };
    skipBlanks();
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        digits += text[i];
        ++i;
    }
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r')
            continue;  // blanks inside a number are passed over too
        if (c.isDigit() && c.unicode() < 128) {
            digits += c;
            seenDigit = true;
        } else if (c == u'.' && !seenPoint) {
            digits += c;
            seenPoint = true;
        } else if ((c == u'e' || c == u'E' || c == u'd' || c == u'D') && seenDigit) {
            // An exponent counts only when digits follow it.
            int j = i + 1;
            QString exp = QStringLiteral("e");
            if (j < n && (text[j] == u'-' || text[j] == u'+'))
                exp += text[j++];
            int start = j;
            while (j < n && text[j].isDigit() && text[j].unicode() < 128)
                exp += text[j++];
            if (j > start)
                digits += exp;
            break;
        } else {
            break;
        }
    }
    if (!seenDigit)
        return 0.0;
    bool ok = false;
    double v = digits.toDouble(&ok);
    return ok ? v : 0.0;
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
        if (!ok)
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
