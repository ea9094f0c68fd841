#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

#include "recording/AudioFormat.h"

namespace hsc {

// Lines a recording's sound up with its first frame. The sound device starts
// a little before the picture's clock (its start is timed on the same clock):
// the blocks it captured before the first frame are dropped; a device that
// started after it gets that much silence first.
class SoundAlignment {
public:
    // soundStartMs: when the device started capturing, on the picture's clock
    // (the first frame at 0).
    SoundAlignment(double soundStartMs, const PcmFormat& format);

    // Blocks of silence to write before the first sound (negative: blocks dropped).
    std::int64_t OffsetBlocks() const { return offsetBlocks_; }
    // The silence still owed, in bytes; the first call takes it, later calls give 0.
    std::size_t TakePadding();
    // The part of the next captured bytes that goes into the file.
    std::span<const std::uint8_t> Keep(std::span<const std::uint8_t> captured);

private:
    std::int64_t offsetBlocks_;
    std::size_t blockAlign_;
    std::size_t paddingBytes_;
    std::size_t toDrop_;
};

// The clock the picture's time slots go by: the system's, led by the sound
// card's, so that over a long take the frames follow the sound as it is
// captured and the two stay together. The lag of the sound behind the system
// clock is measured as the least lag over a window (a buffer is only ever
// handed over late, never early); the drift is how far that lag moved since
// the first window, and the clock slews towards it at most 1 ms per 100 ms,
// never going back. A sound clock that strays more than 2 % from the system's
// is a device that does not run in real time: it is not followed.
class FollowedClock {
public:
    static constexpr std::uint64_t kWindowMs = 4000;

    // At systemMs, soundMs of sound (counted on the picture's clock) had been handed over.
    void Observe(std::uint64_t systemMs, double soundMs);
    // The picture's time at systemMs.
    std::uint64_t Now(std::uint64_t systemMs);

    bool Following() const { return following_; }

private:
    bool following_ = true;
    bool haveBaseline_ = false;
    double baselineLag_ = 0;
    double windowLeast_ = 0;
    bool windowSeen_ = false;
    std::uint64_t windowEnd_ = kWindowMs;
    double target_ = 0;
    double correction_ = 0;
    std::uint64_t lastSystem_ = 0;
    std::uint64_t lastNow_ = 0;
};

// Time with pauses taken out: while paused it stands still, and afterwards it
// goes on from where it stopped.
class PausedTime {
public:
    void Pause(std::uint64_t systemMs);
    void Resume(std::uint64_t systemMs);
    bool Paused() const { return paused_; }
    std::uint64_t Elapsed(std::uint64_t systemMs) const;

private:
    bool paused_ = false;
    std::uint64_t pausedSince_ = 0;
    std::uint64_t pausedTotal_ = 0;
};

}  // namespace hsc
