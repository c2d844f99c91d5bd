#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <limits>

#include "norva/engine/Values.h"

using namespace norva::engine;

TEST(ValuesTest, FormatNumberGivesOraclesImplicitText)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {5, "5"},
        {2.5, "2.5"},
        {0.5, ".5"},
        {-0.5, "-.5"},
        {-0.0, "0"},
        {1234567.891, "1234567.891"},
        {1e20, "100000000000000000000"},
        {0.1 + 0.2, ".3"},  // 15 significant digits hide the binary error
        {1.0 / 3, ".333333333333333"},
        {0.00001, ".00001"},
        {123456789012345678.0, "123456789012346000"},
        {1e37, "10000000000000000000000000000000000000"},
        {1e38, "1E+38"},
        {-1.5e-31, "-1.5E-31"},
        {std::numeric_limits<double>::infinity(), "~"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatNumber(c.value), QString::fromUtf8(c.text)) << c.value;
    EXPECT_EQ(formatNumber(std::numeric_limits<qint64>::min()), "-9223372036854775808");
}

TEST(ValuesTest, ParseNumberAcceptsOnlyOracleNumericLiterals)
{
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"1.5", 1.5},  {" -.5 ", -0.5}, {"+3", 3},          {"1e3", 1000},         {"2.5E-1", 0.25},
        {"5.", 5},     {"007", 7},      {"", std::nullopt}, {"  ", std::nullopt},  {".", std::nullopt},
        {"abc", std::nullopt},          {"1,5", std::nullopt},                     {"1e", std::nullopt},
        {"--1", std::nullopt},          {"0x10", std::nullopt},                    {"inf", std::nullopt},
        {"1.5.2", std::nullopt},        {"1 2", std::nullopt},                     {"1e999", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseNumber(QString::fromUtf8(c.text)), c.value) << c.text;
}

// In Sao Paulo, 2018-11-04 began at 01:00: no local date-time is midnight.
TEST(ValuesTest, AMidnightThatDaylightSavingSkipsIsStillThatDate)
{
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "America/Sao_Paulo");
    tzset();
    const QByteArray text = "2018-11-04 00:00:00";
    const auto fromUtf8 = parseDateText(text.constData(), text.size());
    const auto fromText = parseDateText(QString::fromLatin1(text));
    zone.isNull() ? qunsetenv("TZ") : qputenv("TZ", zone);
    tzset();
    for (const auto& value : {fromUtf8, fromText}) {
        ASSERT_TRUE(value && value->isValid());
        EXPECT_EQ(value->date(), QDate(2018, 11, 4));
        EXPECT_EQ(value->time(), QTime(0, 0));
        EXPECT_EQ(toDateText(*value), QString::fromLatin1(text));
    }
}

TEST(ValuesTest, DateTextIsExactlyTheStoredForm)
{
    EXPECT_EQ(toDateText(QDate(2024, 3, 5)), "2024-03-05 00:00:00");
    EXPECT_EQ(toDateText(QDateTime(QDate(5, 1, 2), QTime(3, 4, 5, 678))), "0005-01-02 03:04:05");

    const struct {
        const char* text;
        bool isDate;
    } cases[] = {
        {"2024-03-05 14:07:09", true},  {"2024-02-29 23:59:59", true},  {"2023-02-29 00:00:00", false},
        {"2024-13-01 00:00:00", false}, {"2024-03-05 24:00:00", false}, {"2024-03-05 00:60:00", false},
        {"0000-01-01 00:00:00", false}, {"2024-03-05", false},          {"2024-03-05T14:07:09", false},
        {"2024-3-05 14:07:09 ", false}, {"2024-03-05 14:07:09x", false},
    };
    for (const auto& c : cases) {
        const QByteArray utf8(c.text);
        EXPECT_EQ(isDateText(utf8.constData(), int(utf8.size())), c.isDate) << c.text;
        EXPECT_EQ(parseDateText(QString::fromUtf8(utf8)).has_value(), c.isDate) << c.text;
    }
    EXPECT_EQ(parseDateText(u"2024-03-05 14:07:09"), QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
}
