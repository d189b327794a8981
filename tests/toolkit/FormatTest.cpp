/*
 * Checks the number, date, tag and template helpers of toolkit/Format.h, mostly against tables of
 * fixed expected texts. Grouped floating output is also compared with streamRecipe(), a separate
 * and simpler way to the same text, over random values and ties. The date tests change TZ for the
 * whole process, so their fixture saves and restores it, and the locale test puts the global
 * locale back itself. Apart from that the tests share no state.
 */
#include "toolkit/Format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iomanip>
#include <locale>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// T is the type that the tested call deduces, so the table's type chooses which form of the
// function runs.
template <typename T>
struct NumberCase {
    T value;
    const char* expected;
};

TEST(Format, GroupsUnsignedCountsAtEveryBoundary) {
    // Values sit on both sides of a new comma, such as 999 and 1000 or 999999 and 1000000. The
    // last is the largest 64-bit value, with 20 digits and six commas.
    const std::vector<NumberCase<unsigned long long>> cases = {
        {0ULL, "0"},
        {1ULL, "1"},
        {100ULL, "100"},
        {999ULL, "999"},
        {1000ULL, "1,000"},
        {9999ULL, "9,999"},
        {100000ULL, "100,000"},
        {999999ULL, "999,999"},
        {1000000ULL, "1,000,000"},
        {1234567ULL, "1,234,567"},
        {12345678901ULL, "12,345,678,901"},
        {18446744073709551615ULL, "18,446,744,073,709,551,615"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(getCommaStringFromNumber(c.value), c.expected) << c.value;
        // Naming the type explicitly must give the same text as letting it be deduced.
        EXPECT_EQ(getCommaStringFromNumber<unsigned long long>(c.value), c.expected) << c.value;
    }
}

TEST(Format, GroupsCountsOfEveryIntegerTypeTheCallersHold) {
    // uint64_t is unsigned long here; it must reach the same digits as unsigned long long.
    EXPECT_EQ(getCommaStringFromNumber(std::uint64_t{1234567}), "1,234,567");
    EXPECT_EQ(getCommaStringFromNumber(std::int32_t{1000}), "1,000");
    // Written as a subtraction because 9223372036854775808 does not fit a long long. For the same
    // reason, negating this value before grouping would overflow.
    EXPECT_EQ(getCommaStringFromNumber(std::int64_t{-9223372036854775807LL - 1}),
              "-9,223,372,036,854,775,808");
}

TEST(Format, GroupsSmallSignedCountsAndKeepsTheSignInFront) {
    // -123 and -123456 have whole groups of three digits, where counting the sign as a digit would
    // give "-,123". INT_MIN has no positive counterpart in int.
    const std::vector<NumberCase<int>> cases = {
        {0, "0"},
        {1, "1"},
        {999, "999"},
        {1000, "1,000"},
        {1234567, "1,234,567"},
        {INT_MAX, "2,147,483,647"},
        {-1, "-1"},
        {-123, "-123"},
        {-1234, "-1,234"},
        {-123456, "-123,456"},
        {INT_MIN, "-2,147,483,648"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(getCommaStringFromNumber(c.value), c.expected) << c.value;
    }
}

TEST(Format, FloatingFormsShowExactlyOneDecimalDigit) {
    // 0.05 gives "0.1" because the nearest double lies slightly above it. 1e20 is beyond the
    // largest 64-bit integer, about 1.8e19, so the integer part cannot go through one.
    const std::vector<NumberCase<double>> cases = {
        {0.0, "0.0"},
        {0.05, "0.1"},
        {0.5, "0.5"},
        {2.0, "2.0"},
        {999.94, "999.9"},
        {999.95, "1,000.0"},  // rounding carries into a new group
        {1234.5, "1,234.5"},
        {1234.56, "1,234.6"},
        {1234567.0, "1,234,567.0"},
        {1333333.0 * 200.0 * 1.1, "293,333,260.0"},
        {-1234.5, "-1,234.5"},
        {1e20, "100,000,000,000,000,000,000.0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(getCommaStringFromNumber<double>(c.value), c.expected) << c.value;
        // Widening a double to long double is exact, so the same text is expected.
        EXPECT_EQ(getCommaStringFromNumber(static_cast<long double>(c.value)), c.expected) << c.value;
    }
}

TEST(Format, FloatingFormsSurviveValuesWithoutDigits) {
    // These texts have no decimal point and no digits, so neither a comma nor ".0" may be added.
    EXPECT_EQ(getCommaStringFromNumber<double>(INFINITY), "inf");
    EXPECT_EQ(getCommaStringFromNumber<double>(-INFINITY), "-inf");
    EXPECT_EQ(getCommaStringFromNumber<double>(NAN), "nan");
    // The largest long double has thousands of digits; nothing is cut.
    const std::string huge = getCommaStringFromNumber(LDBL_MAX);
    // Needs a long double with a wider range than double. Where it reaches about 1.19e4932, the
    // integer part has 4,933 digits and 1,644 commas, well above this limit.
    EXPECT_GT(huge.size(), 4900U);
    EXPECT_EQ(huge.substr(huge.size() - 2), ".0");
}

// The fixed-point stream recipe that players have always seen; the fast form must match it digit for digit.
std::string streamRecipe(long double value) {
    std::ostringstream stream;
    // A new stream takes the global locale, which could bring its own separators and decimal sign.
    stream.imbue(std::locale::classic());
    stream << std::fixed << std::setprecision(1) << value;
    std::string text = stream.str();
    std::size_t point = text.find('.');
    // Infinity and NaN are written without a point, so the end of the text stands in for it.
    if (point == std::string::npos) {
        point = text.size();
    } else if (point + 1 < text.size()) {
        text = text.substr(0, point + 2);
    }
    // Inserting "," at point - 3, point - 6, ... from the right end of the integer part.
    std::string grouped;
    // For "1234.5" the point is at 4, and at i = 1 the distance is 3, so a comma goes before the
    // 2: "1,234.5". The i > 0 test keeps "123.4" from starting with a comma. A minus sign would
    // count as a digit, so the values passed in must not be negative.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i > 0 && i < point && (point - i) % 3 == 0) {
            grouped += ',';
        }
        grouped += text[i];
    }
    return grouped;
}

TEST(Format, FloatingFormsRoundLikeFixedPointStreamOutput) {
    // The fixed seed repeats the same engine sequence in every run, so a mismatch can be
    // reproduced.
    std::mt19937_64 random(20160307);
    std::uniform_real_distribution<double> mantissa(0.0, 10.0);
    std::uniform_int_distribution<int> exponent(-3, 15);
    for (int i = 0; i < 20000; ++i) {
        // Magnitudes run from zero to just under 1e16, which covers texts from "0.0" up to five
        // commas.
        const double value = mantissa(random) * std::pow(10.0, exponent(random));
        // An assertion stops at the first mismatch, where an expectation could report thousands.
        ASSERT_EQ(getCommaStringFromNumber<double>(value), streamRecipe(value))
            << std::setprecision(20) << value;
    }
    // Exact ties at the first decimal, where a different rounding rule would show.
    for (int tenths = 0; tenths < 4000; ++tenths) {
        // Binary doubles hold only some of these ties exactly. For tenths = 2 the sum is exactly
        // 0.25, which rounds to the even digit, "0.2"; rounding halves up would give "0.3".
        const double value = tenths / 10.0 + 0.05;
        ASSERT_EQ(getCommaStringFromNumber<double>(value), streamRecipe(value))
            << std::setprecision(20) << value;
    }
}

struct GroupingPunct : std::numpunct<char> {
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\2"; }
    char do_decimal_point() const override { return ','; }
};

TEST(Format, IgnoresAGlobalLocaleThatGroupsDigitsItsOwnWay) {
    // The locale owns the facet through its reference count, so nothing deletes it here. The call
    // returns the old global locale, which is needed below.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new GroupingPunct));
    const std::string count = getCommaStringFromNumber(1234567ULL);
    const std::string speed = getCommaStringFromNumber(1234.5L);
    // Put back before the checks, so that gtest's own output and later tests do not run under the
    // changed locale.
    std::locale::global(previous);
    EXPECT_EQ(count, "1,234,567");
    EXPECT_EQ(speed, "1,234.5");
}

TEST(Format, ShortFormUsesTheLargestJapaneseUnitAndDropsTheRest) {
    // Each unit is 10,000 times the one before, and the rows stand on both sides of each step. The
    // quotient is cut, not rounded: 19999 / 10000 gives "1万", and the largest 64-bit value divided
    // by 10^16 gives 1844, so "1,844京".
    const std::vector<NumberCase<unsigned long long>> cases = {
        {0ULL, "0"},
        {1ULL, "1"},
        {999ULL, "999"},
        {1000ULL, "1,000"},
        {9999ULL, "9,999"},
        {10000ULL, "1万"},
        {19999ULL, "1万"},
        {12340000ULL, "1,234万"},
        {99999999ULL, "9,999万"},
        {100000000ULL, "1億"},
        {123456789ULL, "1億"},
        {999999999999ULL, "9,999億"},
        {1000000000000ULL, "1兆"},
        {9999999999999999ULL, "9,999兆"},
        {10000000000000000ULL, "1京"},
        {18446744073709551615ULL, "1,844京"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(getShortCommaStringFromNumber(c.value), c.expected) << c.value;
    }
}

// Keeps the caller's TZ across a test. hadZone_ tells an unset variable from one set to an empty
// string, so that TearDown() restores the same condition.
class FormatDate : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* zone = std::getenv("TZ")) {
            // Copied, because a later setenv() may invalidate the pointer that getenv() returned.
            saved_ = zone;
            hadZone_ = true;
        }
    }
    void TearDown() override {
        if (hadZone_) {
            setenv("TZ", saved_.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        // Makes the C library read the restored value; otherwise it could keep the last test's
        // zone.
        tzset();
    }
    // Does not call tzset(), so the function under test has to pick up the new zone by itself.
    static void useZone(const char* zone) { setenv("TZ", zone, 1); }

private:
    std::string saved_;
    bool hadZone_ = false;
};

TEST_F(FormatDate, WritesTheFullDateInLocalTime) {
    struct DateCase {
        const char* zone;
        long date;
        const char* expected;
    };
    // In POSIX zone strings the offset counts westward, so "JST-9" is nine hours ahead of UTC and
    // 00:05 becomes 09:05. The CET string spells out its daylight saving rules, so no zone
    // database is needed: 10:00 UTC in July becomes 12:00, while in winter only one hour is added.
    // -1 checks a time before the epoch.
    const std::vector<DateCase> cases = {
        {"JST-9", 1457309100L, "2016/03/07 09:05:00"},
        {"UTC0", 1457309100L, "2016/03/07 00:05:00"},
        {"UTC0", 0L, "1970/01/01 00:00:00"},
        {"JST-9", 0L, "1970/01/01 09:00:00"},
        {"UTC0", -1L, "1969/12/31 23:59:59"},
        {"UTC0", 1483228799L, "2016/12/31 23:59:59"},
        {"JST-9", 1483228799L, "2017/01/01 08:59:59"},
        {"UTC0", 2147483647L, "2038/01/19 03:14:07"},
        // Summer and winter in a zone with daylight saving time.
        {"CET-1CEST,M3.5.0,M10.5.0/3", 1467367200L, "2016/07/01 12:00:00"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", 1483228799L, "2017/01/01 00:59:59"},
    };
    for (const auto& c : cases) {
        useZone(c.zone);
        EXPECT_EQ(getFullDateString(c.date), c.expected) << c.zone << " " << c.date;
    }
}

TEST_F(FormatDate, FollowsAZoneChangeWhileRunning) {
    useZone("UTC0");
    // The same date is formatted twice; a zone remembered from this first call would show midnight
    // again below.
    EXPECT_EQ(getFullDateString(0L), "1970/01/01 00:00:00");
    useZone("JST-9");
    EXPECT_EQ(getFullDateString(0L), "1970/01/01 09:00:00");
}

TEST_F(FormatDate, AnswersEmptyForADateBeyondTheCalendar) {
    useZone("UTC0");
    // With a 64-bit long this many seconds leads to a year too large for tm_year, so the
    // conversion has no result and the text is empty.
    EXPECT_EQ(getFullDateString(LONG_MAX), "");
    EXPECT_FALSE(getLocalTimeFromDate(LONG_MAX).has_value());
    // One hour after the epoch in UTC shows that an ordinary date still converts after the failed
    // one.
    const auto local = getLocalTimeFromDate(3600L);
    ASSERT_TRUE(local.has_value());
    EXPECT_EQ(local->tm_hour, 1);
}

TEST(FormatTags, EveryFamilyRoundTripsOverItsWholeRange) {
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(makeGeneratorTag(i), 10000 + i);
        EXPECT_EQ(getGeneratorIndexFromTag(makeGeneratorTag(i)), i);
        EXPECT_EQ(makeCaseTag(i), 20000 + i);
        EXPECT_EQ(getCaseIndexFromTag(makeCaseTag(i)), i);
    }
    for (int stage = 0; stage < 10; ++stage) {
        for (int phase = 0; phase < 3; ++phase) {
            const int tag = makePowerupTag(stage, phase);
            // Stage and phase share one number: stage 9 with phase 2 is 30000 + 900 + 2 = 30902. A
            // phase must stay below 100, or it would run into the next stage.
            EXPECT_EQ(tag, 30000 + stage * 100 + phase);
            EXPECT_EQ(getStageIndexFromTag(tag), stage);
            EXPECT_EQ(getPowerupPhaseFromTag(tag), phase);
        }
    }
    for (int i = 0; i <= 10; ++i) {
        EXPECT_EQ(makeCharaTag(i), 40000 + i);
        EXPECT_EQ(getCharaIndexFromTag(makeCharaTag(i)), i);
    }
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(makePhotoTag(i), 50000 + i);
        EXPECT_EQ(getPhotoIndexFromTag(makePhotoTag(i)), i);
    }
    // These lines compile only while the tag functions remain constexpr, so they guard that as
    // well as the values.
    static_assert(makePowerupTag(9, 2) == 30902);
    static_assert(getStageIndexFromTag(30902) == 9 && getPowerupPhaseFromTag(30902) == 2);
}

TEST(FormatTags, FamiliesNeverShareATag) {
    std::vector<int> tags;
    for (int i = 0; i < 5; ++i) {
        tags.push_back(makeGeneratorTag(i));
        tags.push_back(makeCaseTag(i));
    }
    for (int stage = 0; stage < 10; ++stage) {
        for (int phase = 0; phase < 3; ++phase) {
            tags.push_back(makePowerupTag(stage, phase));
        }
    }
    for (int i = 0; i < 12; ++i) {
        tags.push_back(makeCharaTag(i));
        tags.push_back(makePhotoTag(i));
    }
    // The list holds 10 + 30 + 24 = 64 tags. Each tag finds itself once, so a count above 1 means
    // that two of them collide.
    for (int tag : tags) {
        EXPECT_EQ(std::count(tags.begin(), tags.end(), tag), 1) << tag;
    }
}

// Both members are finished strings, so all formatText() calls of a table have run before its
// first comparison.
struct TemplateCase {
    std::string expected;
    std::string actual;
};

TEST(FormatText, FillsTheTemplatesTheScreensUse) {
    const std::string count = getCommaStringFromNumber(18446744073709551615ULL);
    // The argument's own type decides how a number is read: plain %d prints the full unsigned
    // 64-bit value. Zero padding goes after the sign, so -42 in "%05d" is "-0042". Text precision
    // counts bytes but cuts at whole characters: each kana takes three bytes in UTF-8, so limits
    // of 4 and 5 keep one and a limit of 6 keeps two.
    const std::vector<TemplateCase> cases = {
        {"1,234.5 /秒", formatText("%s /秒", getCommaStringFromNumber(1234.5L))},
        {"(最大:10回)", formatText("(最大:%d回)", 10)},
        {"ブースト中！\n終了まで 1分05秒", formatText("ブースト中！\n終了まで %d分%02d秒", 1, 5)},
        {"回復時刻: 09:05:00", formatText("回復時刻: %02d:%02d:%02d", 9, 5, 0)},
        {"所持数 : 2 (最大: 10個)", formatText("所持数 : %d (最大: %d個)", 2, 10)},
        {"-1,844京匹", formatText("-%s%s", getShortCommaStringFromNumber(18446744073709551615ULL), "匹")},
        {"「" + count + "匹」のぽむたがぽむたエビルにやられました。",
         formatText("「%s匹」のぽむたがぽむたエビルにやられました。", count)},
        {"100%", formatText("%d%%", 100)},
        {"18446744073709551615", formatText("%d", 18446744073709551615ULL)},
        {"-9223372036854775808", formatText("%lld", std::int64_t{-9223372036854775807LL - 1})},
        {"2.0倍", formatText("%.1f倍", 2.0)},
        {"[  ab|ab   |a]", formatText("[%4s|%-5s|%.1s]", "ab", std::string("ab"), "abc")},
        {"[ 7|7 |007|ff]", formatText("[%2d|%-2d|%03d|%x]", 7, 7, 7, 255)},
        {"[-0042|-42  |  -42|-42]", formatText("[%05d|%-5d|%5d|%02d]", -42, -42, -42, -42)},
        {"[+5| 5|005|0000000012]", formatText("[%+d|% d|%.3d|%010u]", 5, 5, 5, 12U)},
        {"[ぽ|ぽ|ぽむ]",
         formatText("[%.4s|%.5s|%.6s]", "ぽむた", "ぽむた", "ぽむた")},  // whole characters only
        {"no placeholders", formatText("no placeholders")},
        {"", formatText("")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.actual, c.expected);
    }
}

TEST(FormatText, ALongTextIsNeverCut) {
    // Far beyond the 40 to 200 bytes that fixed buffers once held.
    std::string longName;
    // Three kana of three bytes each, a hundred times, make 900 bytes.
    for (int i = 0; i < 100; ++i) {
        longName += "ぽむた";
    }
    const std::string text = formatText("%s:%s", longName, getCommaStringFromNumber(18446744073709551615ULL));
    EXPECT_EQ(text, longName + ":18,446,744,073,709,551,615");
    // A width of 300 is honoured, with 299 spaces before the digit, while the next test shows
    // 99999 being refused.
    EXPECT_EQ(formatText("%300d", 1).size(), 300U);
}

TEST(FormatText, LeavesMismatchedOrUnsafePlaceholdersEmpty) {
    // Two outcomes are fixed here. A placeholder whose argument is missing or of the wrong kind
    // disappears, and the text around it stays, hence the two spaces in "a  b". A form that is not
    // accepted, such as a star width, a huge width or a lone percent, stays in the output as it
    // was written.
    const std::vector<TemplateCase> cases = {
        {"a  b", formatText("a %d b", "text")},     // a text where a number belongs
        {"a  b", formatText("a %s b", 5)},          // a number where a text belongs
        {"ab", formatText("a%db")},                 // no argument at all
        {"a2b", formatText("a%d%db", 2)},           // one argument short
        {"x", formatText("x%n", 1)},                // never writes through a pointer
        {"a%*db", formatText("a%*db", 3, 4)},       // star widths are not taken
        {"50%", formatText("50%")},                 // a lone percent at the end
        {"a%99999db", formatText("a%99999db", 1)},  // absurd widths are refused
        {"1", formatText("%d", 1, 2)},              // extra arguments are ignored
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.actual, c.expected);
    }
}

}  // namespace
