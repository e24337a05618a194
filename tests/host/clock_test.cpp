/*
 * Checks how moments become text and where they come from. Date_Text and Time_Text are compared
 * with fixed strings, and the same two functions then serve to check Fixed_Clock and the parsing
 * of SOURCE_DATE_EPOCH. The system clock's answer cannot be known beforehand, so only the range of
 * each field is tested.
 */
#include "host/clock.h"

#include <gtest/gtest.h>

namespace {

struct Clock_Case {
    Date_Time when;
    const char* date;
    const char* time;
};

class Clock_Text : public testing::TestWithParam<Clock_Case> {};

TEST_P(Clock_Text, Pads_Every_Field) {
    const Clock_Case& c = GetParam();
    EXPECT_EQ(Date_Text(c.when), c.date);
    EXPECT_EQ(Time_Text(c.when), c.time);
}

// Dates read month-day-year. The year 987 shows that years are filled to four digits, and 9:08:07
// that hours are filled to two.
INSTANTIATE_TEST_SUITE_P(Dates_And_Times, Clock_Text,
                         testing::Values(Clock_Case{{2007, 1, 31, 14, 5, 9}, "01-31-2007",
                                                    "14:05:09"},
                                         Clock_Case{{1999, 12, 1, 0, 0, 0}, "12-01-1999",
                                                    "00:00:00"},
                                         Clock_Case{{2026, 7, 4, 23, 59, 59}, "07-04-2026",
                                                    "23:59:59"},
                                         Clock_Case{{987, 2, 3, 9, 8, 7}, "02-03-0987",
                                                    "09:08:07"}));

TEST(Fixed_Clock, Always_Gives_Its_Moment) {
    const Fixed_Clock clock({2007, 1, 31, 14, 5, 9});
    EXPECT_EQ(Date_Text(clock.Now()), "01-31-2007");
    EXPECT_EQ(Time_Text(clock.Now()), "14:05:09");
}

TEST(System_Clock, Gives_A_Plausible_Local_Time) {
    const Date_Time now = System_Clock().Now();
    EXPECT_GE(now.year, 2020);
    EXPECT_GE(now.month, 1);
    EXPECT_LE(now.month, 12);
    EXPECT_GE(now.day, 1);
    EXPECT_LE(now.day, 31);
    EXPECT_GE(now.hour, 0);
    EXPECT_LE(now.hour, 23);
    EXPECT_GE(now.minute, 0);
    EXPECT_LE(now.minute, 59);
    EXPECT_GE(now.second, 0);
    // 60 is allowed because a leap second may be reported as such.
    EXPECT_LE(now.second, 60);
}

} // namespace

namespace {

struct Epoch_Case {
    const char* value;
    const char* date; // nullptr: refused
    const char* time;
};

class Source_Date_Epoch : public testing::TestWithParam<Epoch_Case> {};

TEST_P(Source_Date_Epoch, Is_A_Utc_Time_Or_Refused) {
    const Result<Date_Time> when = Source_Date_Epoch_Time(GetParam().value);
    if (!GetParam().date) {
        ASSERT_FALSE(when) << GetParam().value;
        // The message must name the variable, so that a user can tell which setting was refused.
        EXPECT_NE(when.message().find("SOURCE_DATE_EPOCH"), std::string::npos);
        // A refused case has null texts, so there is nothing to compare further.
        return;
    }
    ASSERT_TRUE(when) << when.message();
    EXPECT_EQ(Date_Text(when.value()), GetParam().date);
    EXPECT_EQ(Time_Text(when.value()), GetParam().time);
}

// 951782400 falls on the leap day of 2000, a century year that has one. 253402300799 is the last
// second of 9999; one more would need a five-digit year and is refused. Signs, spaces, fractions
// and hex are refused too, as is a run of nines too large for 64 bits.
INSTANTIATE_TEST_SUITE_P(
    Values, Source_Date_Epoch,
    testing::Values(Epoch_Case{"0", "01-01-1970", "00:00:00"},
                    Epoch_Case{"1170252309", "01-31-2007", "14:05:09"},
                    Epoch_Case{"951782400", "02-29-2000", "00:00:00"},
                    Epoch_Case{"253402300799", "12-31-9999", "23:59:59"},
                    Epoch_Case{"253402300800", nullptr, nullptr}, Epoch_Case{"", nullptr, nullptr},
                    Epoch_Case{"-1", nullptr, nullptr}, Epoch_Case{"+5", nullptr, nullptr},
                    Epoch_Case{" 5", nullptr, nullptr}, Epoch_Case{"5 ", nullptr, nullptr},
                    Epoch_Case{"1.5", nullptr, nullptr}, Epoch_Case{"0x10", nullptr, nullptr},
                    Epoch_Case{"99999999999999999999999", nullptr, nullptr}));

} // namespace
