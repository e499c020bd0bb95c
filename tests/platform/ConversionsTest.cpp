// The original language's conversions and the regional formats.
#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cmath>
#include <functional>
#include "LanekeepTest.h"

#include "LanekeepTest.h"
#include "platform/AppError.h"
#include "platform/Conversions.h"
#include "platform/Regional.h"

namespace {

// The cases show how the leading number is read. Blanks, tabs and line breaks are skipped even
// inside it ("1 2 3" gives 123, "- 7" gives -7). Reading stops at the first character that cannot
// continue the number ("1.2.3" gives 1.2, "7-10" gives 7). An exponent letter with no digits is
// dropped ("2e" gives 2). A text with no leading number, such as "abc", "" or "-", gives 0.
TEST(ConvVal, ReadsTheLeadingNumberOfAText) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"180.5x", 180.5}, {"  42", 42}, {"1 2 3", 123},   {"- 7", -7},    {"abc", 0},
        {"", 0},           {"x180", 0},  {".5", 0.5},      {"1.2.3", 1.2}, {"7-10", 7},
        {"1e3", 1000},     {"2e", 2},    {"+15 pins", 15}, {"\t9\n", 9},   {"-", 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(Conv::val(QString::fromLatin1(c.text)), c.value) << c.text;
}

// Past a double's range is an overflow, not 0; too small for a double is 0; the largest double
// and numbers just inside the range still read.
TEST(ConvVal, OverflowsPastTheRangeOfADouble) {
    // Four hundred nines is about 1e400, past the largest double of about 1.8e308, so this
    // overflows with no exponent written at all.
    const QString digits400 = QString(400, u'9');
    // "0.0000000001e319" is 1e309, so the overflow is judged on the whole value and not on the
    // exponent alone. "1D400" shows D read as an exponent letter like E.
    const QString pastRange[] = {
        QStringLiteral("1e309"),
        QStringLiteral("1e400"),
        QStringLiteral("-1e400"),
        QStringLiteral("1D400"),
        QStringLiteral(" 1 e400"),
        QStringLiteral("1e99999999999999999999"),
        digits400,
        QStringLiteral("-") + digits400 + QStringLiteral(".5x"),
        QStringLiteral("0.0000000001e319"),
    };
    for (const QString& text : pastRange) {
        // For each text, val raises Overflow while valOrInfinity returns an infinity with the
        // text's sign, so "-" followed by the nines and ".5x" gives minus infinity.
        EXPECT_EQ(errorNumberOf([&] { Conv::val(text); }), ErrNum::Overflow) << qPrintable(text);
        EXPECT_TRUE(std::isinf(Conv::valOrInfinity(text))) << qPrintable(text);
        EXPECT_EQ(Conv::valOrInfinity(text) < 0, text.trimmed().startsWith(u'-'));
    }
    // Below a double's range is no error: "1e-400" reads as 0, as does "0e99999" with its zero
    // mantissa.
    const struct {
        const char* text;
        double value;
    } inRange[] = {{"1.7976931348623157e308", 1.7976931348623157e308},
                   {"1e308", 1e308},
                   {"1e-400", 0},
                   {"0e99999", 0},
                   {"1e-5x", 1e-5},
                   {"100000000000000000000000000000", 1e29}};
    for (const auto& c : inRange) {
        EXPECT_DOUBLE_EQ(Conv::val(QString::fromLatin1(c.text)), c.value) << c.text;
        EXPECT_DOUBLE_EQ(Conv::valOrInfinity(QString::fromLatin1(c.text)), c.value) << c.text;
    }
}

// Halves go to the even whole number: 0.5 gives 0, 2.5 gives 2, 193.5 gives 194.
TEST(ConvToInteger, RoundsHalvesToEvenAndOverflowsPastSixteenBits) {
    const struct {
        double value;
        int whole;
    } cases[] = {{0.5, 0},     {1.5, 2},       {2.5, 2},           {-2.5, -2}, {2.4999, 2},
                 {193.5, 194}, {32767, 32767}, {-32768.4, -32768}, {3.51, 4}};
    for (const auto& c : cases)
        EXPECT_EQ(Conv::toInteger(c.value), c.whole) << c.value;
    // The range is checked after rounding. 32767.5 rounds to the even 32768, one past 32767, so it
    // overflows. -32768.6 gives -32769, also out of range, while -32768.4 fits.
    for (double tooBig : {32767.5, 32768.0, -32768.6, 1e9})
        EXPECT_EQ(errorNumberOf([&] { Conv::toInteger(tooBig); }), ErrNum::Overflow) << tooBig;
    // toLong rounds the same way, and 40000.5 gives the even 40000. 3e9 is past a 32-bit long.
    EXPECT_EQ(Conv::toLong(40000.5), 40000);
    EXPECT_EQ(errorNumberOf([] { Conv::toLong(3e9); }), ErrNum::Overflow);
}

// Blanks around a numeric text are allowed. Null, trailing letters, an empty text and a number
// that parses but is out of range (40000 for sixteen bits) each raise a different error.
TEST(ConvToInteger, RefusesNullAndTextThatIsNoNumber) {
    EXPECT_EQ(Conv::toInteger(QVariant(QStringLiteral(" 12 "))), 12);
    EXPECT_EQ(errorNumberOf([] { Conv::toInteger(QVariant()); }), ErrNum::InvalidUseOfNull);
    EXPECT_EQ(errorNumberOf([] { Conv::toInteger(QVariant(QStringLiteral("12x"))); }),
              ErrNum::TypeMismatch);
    EXPECT_EQ(errorNumberOf([] { Conv::toInteger(QVariant(QString())); }), ErrNum::TypeMismatch);
    EXPECT_EQ(errorNumberOf([] { Conv::toInteger(QVariant(QStringLiteral("40000"))); }),
              ErrNum::Overflow);
    // A number past a double's range is a number all the same: an overflow, not a mismatch.
    for (const QString& text :
         {QStringLiteral("1e400"), QStringLiteral(" -1e309 "), QString(400, u'9')}) {
        EXPECT_EQ(errorNumberOf([&] { Conv::toDouble(QVariant(text)); }), ErrNum::Overflow);
        EXPECT_EQ(errorNumberOf([&] { Conv::toLong(QVariant(text)); }), ErrNum::Overflow);
    }
    EXPECT_EQ(Conv::toDouble(QVariant(QStringLiteral("1e-400"))), 0.0);
}

// Halves go away from zero, unlike toInteger: 2.5 gives "3" and -2.5 gives "-3". The double
// nearest 1.005 lies just below it, yet it still gives "1.01". A result that rounds to zero
// carries no sign: -0.001 gives "0.00".
TEST(ConvFormatFixed, HalvesGoAwayFromZero) {
    const struct {
        double value;
        int decimals;
        const char* text;
    } cases[] = {
        {193.335, 2, "193.34"}, {580.0 / 3, 2, "193.33"},
        {150.5, 2, "150.50"},   {1001.0 / 8, 2, "125.13"},
        {0.125, 2, "0.13"},     {-0.125, 2, "-0.13"},
        {2.5, 0, "3"},          {-2.5, 0, "-3"},
        {33.35, 1, "33.4"},     {0.0, 2, "0.00"},
        {-0.001, 2, "0.00"},    {1.005, 2, "1.01"},
        {12.3456, 1, "12.3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Conv::formatFixed(c.value, c.decimals).toStdString(), c.text) << c.value;
    EXPECT_DOUBLE_EQ(Conv::roundAway(193.335, 2), 193.34);
    EXPECT_DOUBLE_EQ(Conv::roundAway(1001.0 / 8, 2), 125.13);
}

// The sum 0.1 + 0.2 is not exactly 0.3 as a double, yet it is written "0.3". Negative zero is
// written without a sign.
TEST(ConvNumText, WritesPlainDecimalsWithoutNeedlessDigits) {
    EXPECT_EQ(Conv::numText(185.33), "185.33");
    EXPECT_EQ(Conv::numText(185.0), "185");
    EXPECT_EQ(Conv::numText(7.0), "7");
    EXPECT_EQ(Conv::numText(-2.5), "-2.5");
    EXPECT_EQ(Conv::numText(0.1 + 0.2), "0.3");
    EXPECT_EQ(Conv::numText(-0.0), "0");
    EXPECT_EQ(Conv::numText(qint64(40000)), "40000");
}

// Dates are month/day/year with no leading zeros. Times use twelve hours with seconds and AM or
// PM, and midnight is 12. An invalid date gives empty text. generalDateTime leaves out a midnight
// time.
TEST(Regional, ShortDateTimeAndGeneralDateTime) {
    EXPECT_EQ(Regional::shortDate(QDate(2006, 3, 14)), "3/14/2006");
    EXPECT_EQ(Regional::shortDate(QDate(2005, 12, 22)), "12/22/2005");
    EXPECT_EQ(Regional::shortDate(QDate()), "");
    EXPECT_EQ(Regional::timeText(QTime(14, 5, 0)), "2:05:00 PM");
    EXPECT_EQ(Regional::timeText(QTime(0, 7, 9)), "12:07:09 AM");
    EXPECT_EQ(Regional::timeText(QTime(12, 0, 0)), "12:00:00 PM");
    EXPECT_EQ(Regional::generalDateTime(QDateTime(QDate(2006, 3, 14), QTime(14, 5, 0))),
              "3/14/2006 2:05:00 PM");
    EXPECT_EQ(Regional::generalDateTime(QDateTime(QDate(2006, 3, 14), QTime(0, 0))), "3/14/2006");
    EXPECT_EQ(Regional::formatNumber(193.335, 2), "193.34");
}

// One- or two-digit month and day, blanks around the text and a two-digit year ("06" gives 2006)
// are accepted.
TEST(Regional, ParseDateTakesShortDatesAndRefusesDaysThatDoNotExist) {
    EXPECT_EQ(Regional::parseDate("12/22/2005"), QDate(2005, 12, 22));
    EXPECT_EQ(Regional::parseDate("1/2/2006"), QDate(2006, 1, 2));
    EXPECT_EQ(Regional::parseDate("01/02/2006"), QDate(2006, 1, 2));
    EXPECT_EQ(Regional::parseDate(" 3/14/06 "), QDate(2006, 3, 14));
    EXPECT_EQ(Regional::parseDate("2/29/2004"), QDate(2004, 2, 29));
    // Days that do not exist, a missing year, trailing characters and other separators are all
    // refused, and isDate agrees with parseDate on each of them.
    for (const char* bad : {"2/30/2006", "2/29/2006", "13/1/2006", "0/5/2006", "1/0/2006", "junk",
                            "", "12/22", "12/22/2005x", "12.22.2005", "12/22-2005"}) {
        EXPECT_FALSE(Regional::parseDate(QString::fromLatin1(bad)).has_value()) << bad;
        EXPECT_FALSE(Regional::isDate(QString::fromLatin1(bad))) << bad;
    }
}

}  // namespace
