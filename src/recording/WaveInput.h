#pragma once
#include <windows.h>
#include <mmsystem.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <thread>
#include <vector>

#include "recording/AudioFormat.h"
#include "ui/Handles.h"

namespace hsc {

// Where captured sound goes; called on the recording's own thread, in order.
class SoundSink {
public:
    virtual ~SoundSink() = default;
    // The next captured bytes, whole blocks. False when no more fits: the
    // recording keeps nothing after them.
    virtual bool Accept(std::span<const std::uint8_t> pcm) = 0;
};

// One recording of the default sound input through the wave-in device: the
// device fills a ring of buffers and signals an event; a thread of the
// recording's own hands each filled buffer to the sink and queues it again, so
// no other thread ever waits on the device while the recording runs.
class WaveInput {
public:
    // Opens the device and starts capturing as the last step. Raises UserError
    // with the device's words. sinkFull runs on the recording's thread, once,
    // when the sink takes no more.
    WaveInput(const PcmFormat& format, SoundSink& sink, std::function<void()> sinkFull = {});
    WaveInput(const WaveInput&) = delete;
    WaveInput& operator=(const WaveInput&) = delete;
    // Stops, never raises.
    ~WaveInput();

    // Capturing stops and goes on; what was captured before the pause reaches the sink.
    void Pause();
    void Resume();
    // Ends the recording: every captured byte has reached the sink when it
    // returns. A device that does not hand its buffers back within a time-out
    // keeps them: they are left to it, never freed under it.
    void Stop();
    // Bytes handed to the sink so far.
    std::uint64_t Captured() const { return captured_; }

private:
    struct Buffers {
        std::array<std::vector<std::uint8_t>, 4> data;
        std::array<WAVEHDR, 4> headers{};
    };

    void Collect();
    void Hand(WAVEHDR& header);

    SoundSink& sink_;
    std::function<void()> sinkFull_;
    UniqueKernelHandle ready_;
    HWAVEIN device_ = nullptr;
    std::unique_ptr<Buffers> buffers_;
    int queued_ = 0;
    int next_ = 0;
    bool full_ = false;
    bool stopped_ = false;
    bool buffersReturned_ = true;
    std::atomic<bool> stopping_ = false;
    std::atomic<std::uint64_t> captured_ = 0;
    std::thread worker_;
};

}  // namespace hsc
