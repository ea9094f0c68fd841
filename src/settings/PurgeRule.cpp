/*
 * Turns the save-days choice into a day limit and decides which captures are old enough to delete.
 * Dates become day counts so their difference gives whole days. File names are checked so that
 * only numbered .bmp files ever qualify.
 */
#include "settings/PurgeRule.h"

#include <array>
#include <cstdint>

namespace hsc {

namespace {

// One entry per position before "No limit", so position 7 gives 15.
constexpr std::array<int, kNoLimitPosition> kDayLimits = {1, 2, 3, 4, 5, 6, 7, 15, 30, 60, 90};

// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Counts January and February as the last months of the year before, so a leap day falls at
    // the end of the counted year.
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Traced for 1970-01-01: year 1969, era 4, yoe 369, doy 306, doe 135080, and 4 × 146097 +
    // 135080 − 719468 = 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

std::int64_t DayNumber(const CalendarDate& date) {
    return DaysFromCivil(date.year, static_cast<unsigned>(date.month), static_cast<unsigned>(date.day));
}

}  // namespace

std::optional<int> SaveDaysLimit(int saveDaysPosition) {
    if (saveDaysPosition < 0 || saveDaysPosition >= kNoLimitPosition) return std::nullopt;
    return kDayLimits[static_cast<std::size_t>(saveDaysPosition)];
}

int DaysBetween(const CalendarDate& earlier, const CalendarDate& later) {
    // From 2024-02-28 to 2024-03-01 gives 2, since that year has a 29 February.
    return static_cast<int>(DayNumber(later) - DayNumber(earlier));
}

bool ShouldDeleteCapture(int ageDays, int saveDaysPosition) {
    const auto limit = SaveDaysLimit(saveDaysPosition);
    // The limit day itself deletes: at position 7 an age of 15 goes, but 14 stays.
    return limit && ageDays >= *limit;
}

bool IsCaptureFileName(const std::wstring& name) {
    static constexpr wchar_t kExtension[] = L".bmp";
    constexpr std::size_t kLength = 4;
    // A name of four characters or fewer is rejected, so at least one digit must come before
    // ".bmp".
    if (name.size() <= kLength) return false;
    const std::size_t digits = name.size() - kLength;
    for (std::size_t i = 0; i < digits; ++i)
        if (name[i] < L'0' || name[i] > L'9') return false;
    for (std::size_t i = 0; i < kLength; ++i) {
        wchar_t c = name[digits + i];
        // Folds ASCII capitals only, so "12.BMP" matches.
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
        if (c != kExtension[i]) return false;
    }
    return true;
}

}  // namespace hsc
