/*
 * Maps recording time onto fixed frame slots and drives the capture loop. RunFrameLoop asks the
 * schedule which slot is due at the current time, grabs and writes it, and reports back with
 * Filled or Missed. Those calls advance lastTried_ and lastFilled_, from which Due, Dropped and
 * NextDeadline are derived. The loop then waits until the deadline the schedule gives.
 */
#include "recording/SlotSchedule.h"

#include <algorithm>

namespace hsc {

SlotSchedule::SlotSchedule(std::uint32_t numeratorMs, std::uint32_t denominator)
    : numerator_(std::max<std::uint32_t>(numeratorMs, 1)), denominator_(std::max<std::uint32_t>(denominator, 1)) {}

SlotSchedule SlotSchedule::ForRecorder(int msPerFrame, int playbackRate) {
    // With 66 ms and rate 15, 1000 / 15 is 66, so the slot is exactly 1000/15 ms rather than 66.
    if (playbackRate > 0 && msPerFrame == 1000 / playbackRate) return SlotSchedule(1000, playbackRate);
    return SlotSchedule(static_cast<std::uint32_t>(std::max(msPerFrame, 1)), 1);
}

std::int64_t SlotSchedule::SlotAt(std::uint64_t elapsedMs) const {
    const std::uint64_t scaled = elapsedMs * denominator_;
    std::uint64_t slot = scaled / numerator_;
    const std::uint64_t twiceRest = 2 * (scaled % numerator_);
    // Rounds half to even. With a 1000/15 slot, 100 ms gives scaled 1500, so slot 1 with twiceRest
    // 1000 equal to numerator; since slot 1 is odd, the result is 2.
    if (twiceRest > numerator_ || (twiceRest == numerator_ && slot % 2 == 1)) ++slot;
    return static_cast<std::int64_t>(slot);
}

std::optional<std::int64_t> SlotSchedule::Due(std::uint64_t elapsedMs) const {
    const std::int64_t slot = SlotAt(elapsedMs);
    if (slot <= lastTried_) return std::nullopt;
    return slot;
}

void SlotSchedule::Filled(std::int64_t slot) {
    // Counts every unfilled slot between the last two fills, missed ones included. The first fill
    // of slot 0 adds 0.
    dropped_ += slot - lastFilled_ - 1;
    lastFilled_ = slot;
    lastTried_ = slot;
}

void SlotSchedule::Missed(std::int64_t slot) { lastTried_ = std::max(lastTried_, slot); }

std::uint64_t SlotSchedule::MiddleOf(std::int64_t slot) const {
    // Ceiling of slot × length. For slot 2 of 1000/15: (2000 + 14) / 15 = 134.
    return (static_cast<std::uint64_t>(slot) * numerator_ + denominator_ - 1) / denominator_;
}

std::uint64_t SlotSchedule::NextDeadline(std::uint64_t elapsedMs) const {
    // The lastTried_ + 1 floor keeps a missed slot from being retried.
    const std::int64_t next = std::max(lastTried_ + 1, SlotAt(elapsedMs));
    return std::max(elapsedMs, MiddleOf(next));
}

FrameLoopResult RunFrameLoop(SlotSchedule& schedule, FramePasses& passes) {
    FrameLoopResult result;
    std::uint64_t deadline = 0;
    // The first deadline is 0, so the first pass starts at once.
    while (passes.WaitUntil(deadline)) {
        if (const std::optional<std::int64_t> slot = schedule.Due(passes.Now())) {
            if (!passes.Grab()) {
                schedule.Missed(*slot);
                ++result.failedGrabs;
            } else if (!passes.Write(*slot)) {
                result.writeFailed = true;
                // Leaving here skips NextDeadline; the dropped count is still collected after the
                // loop.
                break;
            } else {
                schedule.Filled(*slot);
                ++result.framesWritten;
            }
        }
        deadline = schedule.NextDeadline(passes.Now());
    }
    result.droppedSlots = schedule.Dropped();
    return result;
}

}  // namespace hsc
