#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <set>
#include <vector>

#include "recording/SlotSchedule.h"

using namespace hsc;

namespace {

TEST(SlotScheduleTest, SlotIsTheElapsedTimeInSlotsRoundedHalfToEven) {
    struct Case {
        std::uint32_t numerator, denominator;
        std::uint64_t elapsed;
        std::int64_t slot;
    };
    const Case cases[] = {
        {100, 1, 0, 0},    {100, 1, 49, 0},   {100, 1, 50, 0},   {100, 1, 51, 1},  {100, 1, 150, 2},
        {100, 1, 250, 2},  {100, 1, 251, 3},  {100, 1, 350, 4},  {100, 1, 1049, 10},
        // 15 frames a second: slots of 66 2/3 ms.
        {1000, 15, 33, 0}, {1000, 15, 34, 1}, {1000, 15, 100, 2}, {1000, 15, 166, 2}, {1000, 15, 167, 3},
        {1000, 15, 3'600'000, 54'000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SlotSchedule(c.numerator, c.denominator).SlotAt(c.elapsed), c.slot)
            << c.numerator << "/" << c.denominator << " at " << c.elapsed;
    }
}

TEST(SlotScheduleTest, RecorderSlotIsExactWhenTheMillisecondsComeFromTheRate) {
    // 1000 / 15 = 66 ms: the slot is 66 2/3 ms, so an hour holds 54000 slots, not 54545.
    EXPECT_EQ(SlotSchedule::ForRecorder(66, 15).SlotAt(3'600'000), 54'000);
    EXPECT_EQ(SlotSchedule::ForRecorder(100, 10).SlotAt(3'600'000), 36'000);
    // Values that disagree keep the time slot asked for.
    EXPECT_EQ(SlotSchedule::ForRecorder(100, 16).SlotAt(1000), 10);
    EXPECT_EQ(SlotSchedule::ForRecorder(0, 0).SlotAt(7), 7);
}

// A recording against a fake clock: each pass costs what passCost says, a wait
// wakes up wakeDelay ms after its deadline, and the recording stops at stopAt.
struct FakeRecording : FramePasses {
    std::uint64_t now = 0;
    std::uint64_t stopAt = 0;
    std::function<std::uint64_t(std::int64_t pass)> grabCost = [](std::int64_t) { return 5; };
    std::function<std::uint64_t()> wakeDelay = [] { return 0; };
    std::set<std::int64_t> failingGrabs;  // pass numbers
    std::int64_t failingWriteSlot = -1;

    struct Pass {
        std::uint64_t start;
        std::int64_t slot;  // -1: no frame
    };
    std::vector<Pass> passes;
    std::vector<std::int64_t> writtenSlots;

    std::uint64_t Now() override { return now; }
    bool Grab() override {
        const std::int64_t pass = static_cast<std::int64_t>(passes.size());
        passes.push_back({now, -1});
        now += grabCost(pass);
        return failingGrabs.count(pass) == 0;
    }
    bool Write(std::int64_t slot) override {
        passes.back().slot = slot;
        now += 2;
        if (slot == failingWriteSlot) return false;
        writtenSlots.push_back(slot);
        return true;
    }
    bool WaitUntil(std::uint64_t deadline) override {
        now = std::max(now, deadline) + wakeDelay();
        return now < stopAt;
    }
};

std::vector<std::int64_t> Range(std::int64_t from, std::int64_t to) {
    std::vector<std::int64_t> slots;
    for (std::int64_t s = from; s < to; ++s) slots.push_back(s);
    return slots;
}

TEST(SlotScheduleTest, TenThousandSlotsWithLateWakeUpsKeepEveryFrameInItsSlotWithoutDrift) {
    // 15 frames a second, whose slot is no whole number of milliseconds, and a
    // timer that wakes up to 30 ms late (Windows' default tick is 15.6 ms).
    SlotSchedule schedule = SlotSchedule::ForRecorder(1000 / 15, 15);
    FakeRecording rec;
    std::mt19937 random(7);
    rec.wakeDelay = [&] { return std::uniform_int_distribution<std::uint64_t>(0, 30)(random); };
    rec.grabCost = [&](std::int64_t) { return std::uniform_int_distribution<std::uint64_t>(1, 12)(random); };
    rec.stopAt = 10'000 * 1000 / 15;  // just before the middle of slot 10000

    const FrameLoopResult result = RunFrameLoop(schedule, rec);

    EXPECT_EQ(rec.writtenSlots, Range(0, 10'000));
    EXPECT_EQ(result.framesWritten, 10'000);
    EXPECT_EQ(result.droppedSlots, 0);
    EXPECT_EQ(result.failedGrabs, 0);
    for (const FakeRecording::Pass& pass : rec.passes) {
        // Each frame is grabbed within its slot: from its middle to at most the wake-up delay later.
        const double middle = pass.slot * 1000.0 / 15;
        ASSERT_GE(pass.start + 1e-9, middle) << "slot " << pass.slot;
        ASSERT_LE(pass.start, middle + 31) << "slot " << pass.slot;
    }
}

TEST(SlotScheduleTest, LatePassesLeaveExactlyTheSlotsTheyMissed) {
    struct Case {
        std::int64_t latePass;
        std::uint64_t cost;
        std::vector<std::int64_t> empty;
    };
    const Case cases[] = {
        {3, 120, {}},      // ends at 422, inside slot 4: slot 4 is grabbed at once
        {3, 160, {4}},     // ends at 462, past slot 4's time: grabs slot 5 at its middle
        {3, 250, {4, 5}},  // ends at 552, inside slot 6
        {0, 1000, Range(1, 10)},
    };
    for (const Case& c : cases) {
        SlotSchedule schedule(100, 1);
        FakeRecording rec;
        rec.grabCost = [&](std::int64_t pass) { return pass == c.latePass ? c.cost : 3; };
        rec.stopAt = 1950;
        const FrameLoopResult result = RunFrameLoop(schedule, rec);

        std::vector<std::int64_t> expected;
        for (std::int64_t s : Range(0, 20))
            if (std::find(c.empty.begin(), c.empty.end(), s) == c.empty.end()) expected.push_back(s);
        EXPECT_EQ(rec.writtenSlots, expected) << "late pass " << c.latePass << " of " << c.cost << " ms";
        EXPECT_EQ(result.droppedSlots, static_cast<std::int64_t>(c.empty.size()));
        EXPECT_EQ(result.framesWritten, static_cast<std::int64_t>(expected.size()));
    }
}

TEST(SlotScheduleTest, FailedGrabLeavesItsSlotEmptyAndTheNextPassWaitsForTheNextSlot) {
    SlotSchedule schedule(100, 1);
    FakeRecording rec;
    rec.failingGrabs = {2, 3};
    rec.stopAt = 750;
    const FrameLoopResult result = RunFrameLoop(schedule, rec);

    EXPECT_EQ(rec.writtenSlots, (std::vector<std::int64_t>{0, 1, 4, 5, 6, 7}));
    EXPECT_EQ(result.failedGrabs, 2);
    EXPECT_EQ(result.droppedSlots, 2);
    EXPECT_FALSE(result.writeFailed);
    // One pass per slot, each at its slot's middle: no retries in between.
    ASSERT_EQ(rec.passes.size(), 8u);
    for (std::size_t i = 0; i < rec.passes.size(); ++i) EXPECT_EQ(rec.passes[i].start, 100 * i);
}

TEST(SlotScheduleTest, WriteFailureEndsTheLoopAndStopBeforeTheFirstPassWritesNothing) {
    SlotSchedule schedule(50, 1);
    FakeRecording rec;
    rec.failingWriteSlot = 3;
    rec.stopAt = 10'000;
    const FrameLoopResult failed = RunFrameLoop(schedule, rec);
    EXPECT_TRUE(failed.writeFailed);
    EXPECT_EQ(failed.framesWritten, 3);
    EXPECT_EQ(rec.passes.size(), 4u);

    SlotSchedule fresh(50, 1);
    FakeRecording stopped;
    stopped.stopAt = 0;
    const FrameLoopResult none = RunFrameLoop(fresh, stopped);
    EXPECT_EQ(none.framesWritten, 0);
    EXPECT_TRUE(stopped.passes.empty());
}

TEST(SlotScheduleTest, EarlyWakeUpDoesNotFillASlotTwice) {
    SlotSchedule schedule(100, 1);
    schedule.Filled(0);
    // Woken at 40 ms, still inside slot 0: nothing is due, and the next pass is slot 1's middle.
    EXPECT_FALSE(schedule.Due(40).has_value());
    EXPECT_EQ(schedule.NextDeadline(40), 100u);
    EXPECT_EQ(schedule.Due(100), 1);
}

}  // namespace
