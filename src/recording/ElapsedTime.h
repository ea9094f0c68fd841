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

// The running time of a take that can be paused: it stands still while paused.
class TakeClock {
public:
    void Start(const LocalDateTime& now);
    void Pause(const LocalDateTime& now);
    void Resume(const LocalDateTime& now);
    bool Paused() const { return paused_; }
    std::int64_t Seconds(const LocalDateTime& now) const;

private:
    LocalDateTime start_;
    LocalDateTime pausedAt_;
    std::int64_t pausedSeconds_ = 0;
    bool paused_ = false;
};

}  // namespace hsc
