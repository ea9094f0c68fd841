#pragma once
#include <cstdint>
#include <string>

namespace hsc {

// A local date and time to the second, as the clock gives it.
struct LocalDateTime {
    int year = 2000;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// Whole seconds from start to now, counted over the calendar, so a recording
// that runs past midnight (or a month's or year's end) keeps counting. A clock
// set back before the start gives 0.
std::int64_t ElapsedSeconds(const LocalDateTime& start, const LocalDateTime& now);

// "HH:MM:SS", each field two digits with a leading zero; hours past 99 take
// as many digits as they need.
std::wstring ElapsedText(std::int64_t seconds);

}  // namespace hsc
