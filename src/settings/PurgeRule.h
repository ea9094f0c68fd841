#pragma once
#include <optional>
#include <string>

namespace hsc {

// Positions of the save-days list "1".."7", "15", "30", "60", "90", "No limit".
constexpr int kSaveDaysPositions = 12;
constexpr int kNoLimitPosition = 11;

// A calendar date; month 1..12, day 1..31.
struct CalendarDate {
    int year = 1970;
    int month = 1;
    int day = 1;
};

// Days a capture may stay at that position; none at "No limit". Positions
// outside the list also give none, so a damaged setting never deletes captures.
std::optional<int> SaveDaysLimit(int saveDaysPosition);

// Whole days from one calendar date to a later one (0 for the same day,
// negative when `later` is earlier).
int DaysBetween(const CalendarDate& earlier, const CalendarDate& later);

// Whether a capture of that age in whole days goes at that position.
bool ShouldDeleteCapture(int ageDays, int saveDaysPosition);

// Whether a file name is one the program gives its captures: a decimal number
// and ".bmp" (the extension in any case). Other pictures in the folder, the
// user's own included, are never purged; nor are names that the platform's
// short names let the "*.bmp" search match.
bool IsCaptureFileName(const std::wstring& name);

}  // namespace hsc
