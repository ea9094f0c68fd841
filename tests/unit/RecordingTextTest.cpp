/*
 * Unit tests for elapsed recording time, the pausable take clock, and the size limit, format list
 * and header layout of WAV output. Tables of cases run through ElapsedSeconds and ElapsedText,
 * WavRoom, AudioFormatOf and WavHeader. Header bytes are read back at fixed offsets through Le16,
 * Le32 and Tag. The TakeClock test calls Start, Pause, Resume and Seconds in a set order, with
 * times that cross midnight.
 */
#include <gtest/gtest.h>

#include "recording/AudioFormat.h"
#include "recording/ElapsedTime.h"
#include "ByteReaders.h"

using namespace hsc;
using hsc::testing::Le16;
using hsc::testing::Le32;
using hsc::testing::Tag;

// Each case pairs a start and a current local time with the expected seconds and text. For
// example, 10:00:00 to 11:02:09 is 3600 + 120 + 9 = 3729 seconds. The cases cover a day change,
// February in a common year and in a leap year, a year change, and hours that need three digits.
TEST(ElapsedTime, CountsWholeSecondsOverTheCalendar) {
    struct Case {
        LocalDateTime start, now;
        std::int64_t seconds;
        const wchar_t* text;
    } cases[] = {
        {{2026, 12, 13, 10, 0, 0}, {2026, 12, 13, 10, 0, 0}, 0, L"00:00:00"},
        {{2026, 12, 13, 10, 0, 0}, {2026, 12, 13, 11, 2, 9}, 3729, L"01:02:09"},
        // Past midnight the time of day falls, the elapsed time does not.
        {{2026, 12, 13, 23, 59, 58}, {2026, 12, 14, 0, 0, 3}, 5, L"00:00:05"},
        {{2026, 2, 28, 23, 0, 0}, {2026, 3, 1, 1, 0, 0}, 7200, L"02:00:00"},
        {{2028, 2, 28, 23, 0, 0}, {2028, 3, 1, 1, 0, 0}, 86400 + 7200, L"26:00:00"},  // leap day between
        {{2026, 12, 31, 23, 59, 59}, {2027, 1, 1, 0, 0, 0}, 1, L"00:00:01"},
        // Hours past 99 take more digits.
        {{2026, 12, 1, 0, 0, 0}, {2026, 12, 5, 4, 0, 0}, 100 * 3600, L"100:00:00"},
        // A clock set back before the start.
        {{2026, 12, 13, 10, 0, 0}, {2026, 12, 13, 9, 0, 0}, 0, L"00:00:00"},
    };
    for (const Case& c : cases) {
        const std::int64_t seconds = ElapsedSeconds(c.start, c.now);
        // Case has no name, so the day and hour of the current time are printed to show which row
        // failed.
        EXPECT_EQ(seconds, c.seconds) << c.now.day << " " << c.now.hour;
        EXPECT_EQ(ElapsedText(seconds), c.text);
    }
    // 359999 is 99 * 3600 + 59 * 60 + 59, the largest count whose hours still fit in two digits.
    EXPECT_EQ(ElapsedText(359999), L"99:59:59");
}

// The take runs for 30 s, is paused for 80 s, which do not count, then runs 5 s more. A second
// pause ends after midnight and is followed by 5 s of running, so the total is 30 + 5 + 5 = 40.
TEST(ElapsedTime, APausedTakesTimeStandsStillAndGoesOnAfterwards) {
    auto at = [](int minute, int second) { return LocalDateTime{2026, 12, 14, 23, minute, second}; };
    TakeClock clock;
    clock.Start(at(58, 0));
    EXPECT_EQ(clock.Seconds(at(58, 30)), 30);
    clock.Pause(at(58, 30));
    EXPECT_EQ(clock.Seconds(at(59, 50)), 30) << "stands still while paused";
    clock.Resume(at(59, 50));
    EXPECT_EQ(clock.Seconds(at(59, 55)), 35);
    clock.Pause(at(59, 55));
    clock.Resume(LocalDateTime{2026, 12, 15, 0, 0, 5});  // over midnight
    EXPECT_EQ(clock.Seconds(LocalDateTime{2026, 12, 15, 0, 0, 10}), 40);
    // Calling Start again on a running clock discards the earlier total.
    clock.Start(at(59, 0));
    EXPECT_EQ(clock.Seconds(at(59, 1)), 1) << "a new take starts from nothing";
}

// WavRoom returns how many of the offered bytes still fit below kWavDataLimit, rounded down to
// whole blocks. With 999 bytes left and blocks of 4, it returns 996. With 3 bytes left it returns
// 0. At or past the limit it also returns 0.
TEST(AudioFormat, AWavFileTakesWholeBlocksUpToItsFourGigabyteLimit) {
    struct Case {
        std::uint64_t dataBytes;
        std::size_t offered;
        int blockAlign;
        std::size_t fits;
    } cases[] = {
        {0, 1000, 4, 1000},
        {kWavDataLimit - 1000, 1000, 4, 1000},
        {kWavDataLimit - 999, 1000, 4, 996},  // whole blocks only
        {kWavDataLimit - 3, 1000, 4, 0},
        {kWavDataLimit, 2, 1, 0},
        {kWavDataLimit + 10, 2, 1, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(WavRoom(c.dataBytes, c.offered, c.blockAlign), c.fits) << c.dataBytes;
    // The largest file's header still holds its sizes.
    const std::vector<std::uint8_t> header = WavHeader({44100, 16, 2}, static_cast<std::uint32_t>(kWavDataLimit));
    // The RIFF size field at offset 4 reaches exactly 0xFFFFFFFF for the largest data size, so it
    // does not wrap.
    EXPECT_EQ(Le32(header, 4), 0xFFFFFFFFu);
}

// Each index picks from its own list. Rate: 0 is 44100, 1 is 32000, 2 is 24000, 3 is 22050, 4 is
// 16000. Size: 0 is 16 bits, 1 is 8. Track: 0 is 2 channels, 1 is 1. An index past a list's end,
// or -1, falls back to that list's first entry.
TEST(AudioFormat, ListPositionsNameTheFormatAndOutOfRangeTakesTheFirstItem) {
    struct Case {
        int rate, size, track;
        PcmFormat format;
    } cases[] = {
        {0, 0, 0, {44100, 16, 2}}, {1, 1, 1, {32000, 8, 1}},  {2, 0, 1, {24000, 16, 1}},
        {3, 1, 0, {22050, 8, 2}},  {4, 1, 1, {16000, 8, 1}},  {5, 2, 2, {44100, 16, 2}},
        {-1, -1, -1, {44100, 16, 2}},
    };
    for (const Case& c : cases) EXPECT_EQ(AudioFormatOf(c.rate, c.size, c.track), c.format) << c.rate;
}

// Bytes per second is rate * channels * bits / 8, for example 44100 * 2 * 2 = 176400. Block align
// is channels * bits / 8, for example 2 * 16 / 8 = 4.
TEST(AudioFormat, EmptyHeaderFixesTheFormat) {
    struct Case {
        PcmFormat format;
        std::uint32_t bytesPerSecond, blockAlign;
    } cases[] = {{{16000, 8, 1}, 16000, 1}, {{44100, 16, 2}, 176400, 4}, {{22050, 16, 1}, 44100, 2}};
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> h = WavHeader(c.format);
        ASSERT_EQ(h.size(), 44u);
        EXPECT_EQ(Tag(h, 0), "RIFF");
        // With no data, the RIFF size is the 44-byte header minus the 8 bytes of the RIFF tag and
        // size field.
        EXPECT_EQ(Le32(h, 4), 36u);
        EXPECT_EQ(Tag(h, 8), "WAVE");
        EXPECT_EQ(Tag(h, 12), "fmt ");
        // The fmt chunk is 16 bytes long, and format tag 1 marks integer PCM.
        EXPECT_EQ(Le32(h, 16), 16u);
        EXPECT_EQ(Le16(h, 20), 1u);
        EXPECT_EQ(Le16(h, 22), static_cast<std::uint32_t>(c.format.channels));
        EXPECT_EQ(Le32(h, 24), static_cast<std::uint32_t>(c.format.samplesPerSecond));
        EXPECT_EQ(Le32(h, 28), c.bytesPerSecond);
        EXPECT_EQ(Le16(h, 32), c.blockAlign);
        EXPECT_EQ(Le16(h, 34), static_cast<std::uint32_t>(c.format.bitsPerSample));
        EXPECT_EQ(Tag(h, 36), "data");
        EXPECT_EQ(Le32(h, 40), 0u);
    }
}
