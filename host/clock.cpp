/*
 * Fills a Date_Time from the machine's local clock or from a count of seconds in UTC, and writes
 * one out as zero-padded text. A Date_Time carries no zone, so the text functions print its fields
 * as they stand.
 */
#include "clock.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>

Date_Time System_Clock::Now() const {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    // tm counts years from 1900 and months from 0, so 107 and 0 become 2007 and 1.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
            local.tm_hour,        local.tm_min,     local.tm_sec};
}

std::string Date_Text(const Date_Time& when) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d-%02d-%04d", when.month, when.day, when.year);
    return text;
}

std::string Time_Text(const Date_Time& when) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", when.hour, when.minute, when.second);
    return text;
}

Result<Date_Time> Source_Date_Epoch_Time(std::string_view value) {
    // 9999-12-31 23:59:59 UTC: line 3 has room for four digits of year.
    constexpr long long Latest = 253402300799LL;
    const auto refuse = [&](const std::string& reason) {
        return Status::Failed("SOURCE_DATE_EPOCH \"" + std::string(value) + "\" " + reason +
                              "; it must be a whole number of seconds since 1970-01-01 00:00:00 "
                              "UTC");
    };
    if (value.empty())
        return refuse("is empty");
    long long seconds = 0;
    const char* end = value.data() + value.size();
    const auto [stop, error] = std::from_chars(value.data(), end, seconds);
    // from_chars accepts a leading minus, hence the digit test; value[0] needs the empty check
    // above. A 30-digit number still stops at the end, so it passes here.
    if (value[0] < '0' || value[0] > '9' || error == std::errc::invalid_argument || stop != end)
        return refuse("is not a whole number");
    // On overflow from_chars leaves seconds at 0, so comparing with Latest alone would let it
    // through.
    if (error == std::errc::result_out_of_range || seconds > Latest)
        return refuse("lies after the year 9999");
    // By the calendar's own rule rather than gmtime, which on Windows stops at the year 3000.
    namespace chrono = std::chrono;
    const chrono::sys_seconds moment{chrono::seconds(seconds)};
    const chrono::sys_days day = chrono::floor<chrono::days>(moment);
    const chrono::year_month_day date{day};
    // 90061 seconds floor to 1970-01-02 and leave 3661, which is 01:01:01.
    const chrono::hh_mm_ss<chrono::seconds> time{moment - day};
    return Date_Time{
        int(date.year()),          int(unsigned(date.month())), int(unsigned(date.day())),
        int(time.hours().count()), int(time.minutes().count()), int(time.seconds().count())};
}
