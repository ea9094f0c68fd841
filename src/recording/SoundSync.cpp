#include "recording/SoundSync.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace hsc {
namespace {

// How far the picture's clock may move towards the sound's: 1 ms per this many.
constexpr double kSlewMsPer = 100;
// A sound clock further than this from the system's is not a real-time device.
constexpr double kLargestDrift = 0.02;
// Room for the jitter of a window's least lag when the device's clock is checked.
constexpr double kJitterMs = 30;

}  // namespace

SoundAlignment::SoundAlignment(double soundStartMs, const PcmFormat& format)
    : offsetBlocks_(std::llround(soundStartMs * format.samplesPerSecond / 1000.0)),
      blockAlign_(static_cast<std::size_t>(std::max(format.BlockAlign(), 1))),
      paddingBytes_(offsetBlocks_ > 0 ? static_cast<std::size_t>(offsetBlocks_) * blockAlign_ : 0),
      toDrop_(offsetBlocks_ < 0 ? static_cast<std::size_t>(-offsetBlocks_) * blockAlign_ : 0) {}

std::size_t SoundAlignment::TakePadding() { return std::exchange(paddingBytes_, 0); }

std::span<const std::uint8_t> SoundAlignment::Keep(std::span<const std::uint8_t> captured) {
    const std::size_t dropped = std::min(toDrop_, captured.size());
    toDrop_ -= dropped;
    return captured.subspan(dropped);
}

void FollowedClock::Observe(std::uint64_t systemMs, double soundMs) {
    if (!following_) return;
    const double lag = static_cast<double>(systemMs) - soundMs;
    windowLeast_ = windowSeen_ ? std::min(windowLeast_, lag) : lag;
    windowSeen_ = true;
    if (systemMs < windowEnd_) return;
    // A window has closed: its least lag is where the sound stands.
    if (!haveBaseline_) {
        baselineLag_ = windowLeast_;
        haveBaseline_ = true;
    } else {
        const double drift = baselineLag_ - windowLeast_;
        if (std::abs(drift) > kJitterMs + kLargestDrift * static_cast<double>(systemMs)) {
            following_ = false;
            target_ = 0;
            return;
        }
        target_ = drift;
    }
    windowSeen_ = false;
    windowEnd_ = systemMs + kWindowMs;
}

std::uint64_t FollowedClock::Now(std::uint64_t systemMs) {
    const double step = static_cast<double>(systemMs - std::min(systemMs, lastSystem_)) / kSlewMsPer;
    const double goal = following_ ? target_ : 0;
    correction_ += std::clamp(goal - correction_, -step, step);
    lastSystem_ = std::max(lastSystem_, systemMs);
    const double corrected = std::max(0.0, static_cast<double>(systemMs) + correction_);
    lastNow_ = std::max(lastNow_, static_cast<std::uint64_t>(corrected));
    return lastNow_;
}

void PausedTime::Pause(std::uint64_t systemMs) {
    if (paused_) return;
    paused_ = true;
    pausedSince_ = systemMs;
}

void PausedTime::Resume(std::uint64_t systemMs) {
    if (!paused_) return;
    paused_ = false;
    pausedTotal_ += systemMs - std::min(systemMs, pausedSince_);
}

std::uint64_t PausedTime::Elapsed(std::uint64_t systemMs) const {
    const std::uint64_t until = paused_ ? std::min(systemMs, pausedSince_) : systemMs;
    return until - std::min(until, pausedTotal_);
}

}  // namespace hsc
