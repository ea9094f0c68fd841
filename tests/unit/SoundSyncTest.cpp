#include "recording/SoundSync.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <vector>

#include "recording/SlotSchedule.h"

namespace hsc {
namespace {

TEST(SoundSyncTest, SoundIsPaddedOrTrimmedToStartWithTheFirstFrame) {
    const PcmFormat stereo16{44100, 16, 2}, mono8{16000, 8, 1};
    struct Case {
        double soundStartMs;
        PcmFormat format;
        std::int64_t offsetBlocks;
    };
    const Case cases[] = {
        {-12.3, stereo16, -542},  // started before the first frame: 542 blocks dropped
        {20.0, stereo16, 882},    // started after it: that much silence first
        {0.0, stereo16, 0},
        {-250.0, mono8, -4000},   // more than a whole first buffer is dropped
    };
    for (const Case& c : cases) {
        SoundAlignment alignment(c.soundStartMs, c.format);
        EXPECT_EQ(alignment.OffsetBlocks(), c.offsetBlocks) << c.soundStartMs;
        const std::size_t block = static_cast<std::size_t>(c.format.BlockAlign());
        const std::size_t padding = c.offsetBlocks > 0 ? static_cast<std::size_t>(c.offsetBlocks) * block : 0;
        EXPECT_EQ(alignment.TakePadding(), padding);
        EXPECT_EQ(alignment.TakePadding(), 0u) << "the silence is owed once";

        // Captured bytes numbered in order, handed over in buffers of 1000 blocks.
        std::vector<std::uint8_t> captured(8000 * block);
        std::iota(captured.begin(), captured.end(), std::uint8_t{0});
        std::vector<std::uint8_t> kept;
        for (std::size_t at = 0; at < captured.size(); at += 1000 * block) {
            const auto part = alignment.Keep(std::span(captured).subspan(at, 1000 * block));
            kept.insert(kept.end(), part.begin(), part.end());
        }
        const std::size_t dropped = c.offsetBlocks < 0 ? static_cast<std::size_t>(-c.offsetBlocks) * block : 0;
        EXPECT_TRUE(std::equal(kept.begin(), kept.end(), captured.begin() + static_cast<std::ptrdiff_t>(dropped),
                               captured.end()) &&
                    kept.size() == captured.size() - dropped)
            << c.soundStartMs;
    }
}

// A sound device whose clock runs at `rate` times the system's hands over 250 ms
// buffers, each late by a latency of 5 to 40 ms, for an hour; the picture's
// clock is read at 20 frames a second.
struct ClockRun {
    double worstLagMs = 0;  // picture time against the sound captured by then, after the first minute
    bool monotonic = true;
    bool following = true;
    std::uint64_t lastNow = 0;
};

ClockRun RunClock(double rate) {
    FollowedClock clock;
    std::mt19937 random(11);
    std::uniform_real_distribution<double> latency(5, 40);
    ClockRun run;
    double nextBufferSoundMs = 250;
    double nextDelivery = nextBufferSoundMs / rate + latency(random);
    std::uint64_t previous = 0;
    for (std::uint64_t system = 0; system <= 3'600'000; system += 50) {
        while (nextDelivery <= static_cast<double>(system)) {
            clock.Observe(static_cast<std::uint64_t>(nextDelivery), nextBufferSoundMs);
            nextBufferSoundMs += 250;
            nextDelivery = nextBufferSoundMs / rate + latency(random);
        }
        const std::uint64_t now = clock.Now(system);
        run.monotonic = run.monotonic && now >= previous;
        previous = now;
        if (system >= 60'000)
            run.worstLagMs = std::max(run.worstLagMs, std::abs(static_cast<double>(now) - system * rate));
    }
    run.following = clock.Following();
    run.lastNow = previous;
    return run;
}

TEST(SoundSyncTest, ThePictureFollowsASoundClockThatDriftsAndIgnoresOneThatIsNoClock) {
    // Over an hour a 0.1 % drift is 3.6 s; the picture stays within one frame of the sound.
    for (double rate : {1.0, 0.999, 1.001, 0.995}) {
        const ClockRun run = RunClock(rate);
        EXPECT_TRUE(run.following) << rate;
        EXPECT_TRUE(run.monotonic) << rate;
        EXPECT_LE(run.worstLagMs, 50) << rate;
    }
    // A device far from real time (Wine's null device runs about ten times
    // faster) leaves the system clock as it is.
    for (double rate : {10.0, 0.5}) {
        const ClockRun run = RunClock(rate);
        EXPECT_FALSE(run.following) << rate;
        EXPECT_TRUE(run.monotonic) << rate;
        EXPECT_EQ(run.lastNow, 3'600'000u) << rate;
    }
}

// The frame loop over paused time: the pause from pauseAt to resumeAt of the
// system clock leaves no slots in the file and drops none.
struct PausedRecording : FramePasses {
    std::uint64_t system = 0;
    std::uint64_t pauseAt = 0, resumeAt = 0, stopAt = 0;
    PausedTime time;
    std::vector<std::int64_t> writtenSlots;

    std::uint64_t Now() override { return time.Elapsed(system); }
    bool Grab() override {
        system += 7;
        return true;
    }
    bool Write(std::int64_t slot) override {
        writtenSlots.push_back(slot);
        system += 3;
        return true;
    }
    bool WaitUntil(std::uint64_t deadline) override {
        // The system clock runs on until the paused time reaches the deadline.
        while (Now() < deadline) {
            ++system;
            if (system == pauseAt) time.Pause(system);
            if (system == resumeAt) time.Resume(system);
        }
        return system < stopAt;
    }
};

TEST(SoundSyncTest, APauseLeavesNoSlotsAndDropsNone) {
    SlotSchedule schedule(50, 1);
    PausedRecording rec;
    rec.pauseAt = 1230;
    rec.resumeAt = 4230;
    rec.stopAt = 6000;
    const FrameLoopResult result = RunFrameLoop(schedule, rec);
    EXPECT_EQ(result.droppedSlots, 0);
    // 6 s of system time less the 3 s pause: 3 s of slots of 50 ms.
    ASSERT_EQ(rec.writtenSlots.size(), 60u);
    for (std::size_t i = 0; i < rec.writtenSlots.size(); ++i) ASSERT_EQ(rec.writtenSlots[i], static_cast<std::int64_t>(i));

    PausedTime time;
    time.Pause(100);
    EXPECT_EQ(time.Elapsed(500), 100u) << "stands still while paused";
    time.Pause(600);
    time.Resume(700);
    EXPECT_EQ(time.Elapsed(800), 200u) << "a second Pause while paused changes nothing";
    time.Resume(900);
    EXPECT_EQ(time.Elapsed(1000), 400u) << "a Resume while running changes nothing";
}

}  // namespace
}  // namespace hsc
