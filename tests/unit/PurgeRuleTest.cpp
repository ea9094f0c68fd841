/*
 * Checks the purge rules for saved captures: the day limit at each position of the retention
 * choice, whether a capture of a given age in days is deleted, the day count between two calendar
 * dates, and which file names count as captures.
 */
#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <utility>

#include "settings/PurgeRule.h"

namespace hsc {
namespace {

// Positions 0 to 10 give 1 to 7, 15, 30, 60 and 90 days; kNoLimitPosition, -1 and 12 give no
// limit.
TEST(PurgeRule, DayLimitOfEachPosition) {
    const int limits[11] = {1, 2, 3, 4, 5, 6, 7, 15, 30, 60, 90};
    for (int position = 0; position < 11; ++position) {
        EXPECT_EQ(SaveDaysLimit(position), limits[position]) << position;
    }
    EXPECT_FALSE(SaveDaysLimit(kNoLimitPosition).has_value());
    EXPECT_FALSE(SaveDaysLimit(-1).has_value());
    EXPECT_FALSE(SaveDaysLimit(12).has_value());
}

// A capture is deleted once its age reaches the limit, so age 7 at the 7-day position goes and 6
// stays. Negative ages, no limit and an unknown position keep it.
TEST(PurgeRule, AgesAtEachEdge) {
    struct Case {
        int age;
        int position;
        bool deleted;
    };
    const Case cases[] = {
        {0, 0, false},
        {1, 0, true},  // "1": anything older than today
        {6, 6, false},
        {7, 6, true},  // "7"
        {14, 7, false},
        {15, 7, true},  // "15"
        {89, 10, false},
        {90, 10, true},  // "90"
        {-1, 0, false},  // created "tomorrow" in UTC
        {100000, kNoLimitPosition, false},
        {0, kNoLimitPosition, false},
        {500, 42, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShouldDeleteCapture(c.age, c.position), c.deleted) << c.age << " at " << c.position;
    }
}

// DaysBetween gives b minus a, so an earlier b counts negative. The cases check the Gregorian leap
// rules, with 1900 not a leap year and 2000 a leap year.
TEST(PurgeRule, DaysBetweenCalendarDates) {
    struct Case {
        CalendarDate a, b;
        int days;
    };
    const Case cases[] = {
        {{2024, 3, 5}, {2024, 3, 5}, 0},     {{2024, 2, 28}, {2024, 3, 1}, 2},  // leap year
        {{2023, 2, 28}, {2023, 3, 1}, 1},    {{1900, 2, 28}, {1900, 3, 1}, 1},  // not a leap year
        {{2000, 2, 28}, {2000, 3, 1}, 2},                                       // a leap year
        {{2023, 12, 31}, {2024, 1, 1}, 1},   {{2024, 1, 1}, {2023, 12, 25}, -7},
        {{1970, 1, 1}, {2024, 1, 1}, 19723}, {{1601, 1, 1}, {1970, 1, 1}, 134774},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DaysBetween(c.a, c.b), c.days) << c.a.year << "-" << c.a.month << "-" << c.a.day << " to " << c.b.year
                                                 << "-" << c.b.month << "-" << c.b.day;
    }
}

// Only ASCII digits followed by .bmp in any letter case match; a sign, a space, extra text or a
// non-ASCII digit does not.
TEST(PurgeRule, OnlyCaptureNames) {
    // Captures are named n.bmp (NextCaptureName); the user's own pictures in
    // the same folder must never match.
    const std::pair<const wchar_t*, bool> cases[] = {
        {L"0.bmp", true},        {L"12.bmp", true},      {L"12.BMP", true},     {L"998.Bmp", true},
        {L"holiday.bmp", false}, {L"12a.bmp", false},    {L"a.b.Bmp", false},   {L"12.bmp.txt", false},
        {L".bmp", false},        {L"0.bmpx", false},     {L"0.png", false},     {L"bmp", false},
        {L"", false},            {L"-1.bmp", false},     {L" 1.bmp", false},    {L"1 .bmp", false},
        {L"\x0661.bmp", false},
    };
    // The wide name is narrowed character by character, only for the failure message.
    for (const auto& [name, expected] : cases) {
        EXPECT_EQ(IsCaptureFileName(name), expected) << std::string(name, name + std::wcslen(name));
    }
}

}  // namespace
}  // namespace hsc
