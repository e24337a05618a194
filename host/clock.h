#pragma once

#include "result.h"

#include <string>
#include <string_view>

/// A local calendar date and time of day.
struct Date_Time {
    int year = 2000;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

/// Where the current time comes from; tests fix it.
class Clock {
public:
    virtual ~Clock() = default;
    virtual Date_Time Now() const = 0;
};

/// The machine's local time.
class System_Clock final : public Clock {
public:
    Date_Time Now() const override;
};

/// Always the same moment.
class Fixed_Clock final : public Clock {
public:
    explicit Fixed_Clock(Date_Time when) : when_(when) {}
    Date_Time Now() const override { return when_; }

private:
    Date_Time when_;
};

/// The moment a SOURCE_DATE_EPOCH value names, in UTC: a whole number of seconds since
/// 1970-01-01 00:00:00 UTC, digits only, up to the end of the year 9999. Anything else is
/// refused with the reason, since a build that asked for a fixed time must not quietly get
/// another.
Result<Date_Time> Source_Date_Epoch_Time(std::string_view value);

/// "MM-DD-YYYY", as in 01-31-2007.
std::string Date_Text(const Date_Time& when);
/// "HH:MM:SS" on a 24-hour clock, as in 14:05:09.
std::string Time_Text(const Date_Time& when);
