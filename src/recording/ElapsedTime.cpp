/*
 * Counts whole seconds between two local clock readings by turning each into seconds since
 * 1970-01-01, every day taken as 86400 seconds, and formats them as HH:MM:SS. TakeClock keeps a
 * take's start, the pause moment and the paused seconds so far.
 */
#include "recording/ElapsedTime.h"

#include <algorithm>

namespace hsc {
namespace {

// Days from 1970-01-01 of a date of the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(int year, int month, int day) {
    // Years start in March so the leap day falls last; 1970-01-01 gives y 1969, era 4, day of era
    // 135080, and 584388 + 135080 - 719468 = 0.
    const std::int64_t y = static_cast<std::int64_t>(year) - (month <= 2 ? 1 : 0);
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yearOfEra = y - era * 400;
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

std::int64_t SecondsOf(const LocalDateTime& t) {
    return DaysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

std::wstring TwoDigits(std::int64_t value) { return (value < 10 ? L"0" : L"") + std::to_wstring(value); }

}  // namespace

std::int64_t ElapsedSeconds(const LocalDateTime& start, const LocalDateTime& now) {
    return std::max<std::int64_t>(0, SecondsOf(now) - SecondsOf(start));
}

std::wstring ElapsedText(std::int64_t seconds) {
    seconds = std::max<std::int64_t>(0, seconds);
    // 3725 seconds give "01:02:05".
    return TwoDigits(seconds / 3600) + L":" + TwoDigits(seconds / 60 % 60) + L":" + TwoDigits(seconds % 60);
}

void TakeClock::Start(const LocalDateTime& now) {
    start_ = now;
    pausedSeconds_ = 0;
    paused_ = false;
}

void TakeClock::Pause(const LocalDateTime& now) {
    if (paused_) return;
    paused_ = true;
    pausedAt_ = now;
}

void TakeClock::Resume(const LocalDateTime& now) {
    if (!paused_) return;
    paused_ = false;
    pausedSeconds_ += ElapsedSeconds(pausedAt_, now);
}

std::int64_t TakeClock::Seconds(const LocalDateTime& now) const {
    // Start 10:00:00, paused 10:00:30 to 10:01:00, then at 10:02:00 it gives 120 - 30 = 90.
    return std::max<std::int64_t>(0, ElapsedSeconds(start_, paused_ ? pausedAt_ : now) - pausedSeconds_);
}

}  // namespace hsc
