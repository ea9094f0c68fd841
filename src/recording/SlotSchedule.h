#pragma once
#include <cstdint>
#include <optional>

namespace hsc {

// The recorder's time slots. Slot n is the frame shown n slot lengths after the
// start; a frame grabbed t ms after the start belongs to slot t / slot length,
// rounded to the nearest integer (halves to the even neighbour), and becomes AVI
// sample n. A pass that comes late does not shift later frames: it leaves the
// slots it missed empty, and they are counted as dropped.
class SlotSchedule {
public:
    // A slot lasts numeratorMs / denominator milliseconds (both > 0).
    SlotSchedule(std::uint32_t numeratorMs, std::uint32_t denominator);

    // The recorder's slot: msPerFrame, or exactly 1000 / playbackRate when
    // msPerFrame is that length in whole milliseconds (1000 / 15 = 66), so that a
    // recording never drifts away from its playback rate and its sound.
    static SlotSchedule ForRecorder(int msPerFrame, int playbackRate);

    std::int64_t SlotAt(std::uint64_t elapsedMs) const;

    // The slot a pass starting at elapsedMs fills, or none when that slot has
    // already had its pass.
    std::optional<std::int64_t> Due(std::uint64_t elapsedMs) const;
    // A frame was written into slot (a slot Due gave); the empty slots before it count as dropped.
    void Filled(std::int64_t slot);
    // The pass for slot got no frame: the slot stays empty, and the next pass
    // waits for the following slot instead of trying again at once.
    void Missed(std::int64_t slot);

    // When the next pass should start, as seen at elapsedMs: the middle of the
    // next slot to fill, or at once when that middle has passed and its slot is
    // still open. An absolute time, so waiting for it never accumulates error.
    std::uint64_t NextDeadline(std::uint64_t elapsedMs) const;

    std::int64_t LastFilled() const { return lastFilled_; }
    std::int64_t Dropped() const { return dropped_; }

private:
    // The first millisecond at or after the middle of slot n.
    std::uint64_t MiddleOf(std::int64_t slot) const;

    std::uint64_t numerator_;
    std::uint64_t denominator_;
    std::int64_t lastFilled_ = -1;
    std::int64_t lastTried_ = -1;  // at least lastFilled_
    std::int64_t dropped_ = 0;
};

// What the frame loop needs of the platform; a test hands it a fake clock.
class FramePasses {
public:
    virtual ~FramePasses() = default;
    // Milliseconds since the recording started.
    virtual std::uint64_t Now() = 0;
    // Grabs the recorded rectangle; false when no frame could be taken.
    virtual bool Grab() = 0;
    // Encodes and writes the grabbed frame as sample `slot`; false when the file refused it.
    virtual bool Write(std::int64_t slot) = 0;
    // Waits until the given elapsed time; false as soon as a stop is asked for.
    virtual bool WaitUntil(std::uint64_t elapsedMs) = 0;
};

struct FrameLoopResult {
    std::int64_t framesWritten = 0;
    std::int64_t droppedSlots = 0;
    std::int64_t failedGrabs = 0;
    bool writeFailed = false;
};

// Grabs and writes one frame per slot until a stop is asked for or a write
// fails. A failed grab is skipped and counted; its slot stays empty.
FrameLoopResult RunFrameLoop(SlotSchedule& schedule, FramePasses& passes);

}  // namespace hsc
