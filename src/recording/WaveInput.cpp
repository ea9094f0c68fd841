/*
 * Captures sound from the default wave-in device into a ring of four buffers and hands each filled
 * one to the sink from a worker thread. The constructor opens the device with an event callback,
 * prepares and queues every buffer, starts the worker, then starts capture; a failure after the
 * open runs Stop and rethrows. Collect drains done buffers in ring order and queues them again
 * until queued_ falls to zero. Stop wakes the worker, joins it, and frees the buffers only if the
 * device handed them all back within the time-out.
 */
#include <windows.h>
#include <mmsystem.h>

#include "recording/WaveInput.h"

#include <iterator>

#include "ui/Errors.h"

namespace hsc {
namespace {

// Each buffer holds a quarter second of sound, rounded down to whole blocks.
constexpr int kBufferMilliseconds = 250;
// How long Stop waits for the device to hand back its buffers.
constexpr DWORD kReturnTimeout = 2000;

std::wstring DeviceErrorText(MMRESULT result) {
    wchar_t text[MAXERRORLENGTH] = L"";
    if (waveInGetErrorTextW(result, text, static_cast<UINT>(std::size(text))) != MMSYSERR_NOERROR || !*text)
        return L"The sound device reported an unknown error";
    return text;
}

void Check(MMRESULT result) {
    if (result != MMSYSERR_NOERROR) throw UserError(DeviceErrorText(result));
}

}  // namespace

WaveInput::WaveInput(const PcmFormat& format, SoundSink& sink, std::function<void()> sinkFull)
    : sink_(sink), sinkFull_(std::move(sinkFull)), buffers_(std::make_unique<Buffers>()) {
    WAVEFORMATEX wave{};
    wave.wFormatTag = WAVE_FORMAT_PCM;
    wave.nChannels = static_cast<WORD>(format.channels);
    wave.nSamplesPerSec = static_cast<DWORD>(format.samplesPerSecond);
    wave.wBitsPerSample = static_cast<WORD>(format.bitsPerSample);
    wave.nBlockAlign = static_cast<WORD>(format.BlockAlign());
    wave.nAvgBytesPerSec = static_cast<DWORD>(format.BytesPerSecond());
    // Auto-reset, so each wait consumes one signal; the device sets it as buffers finish.
    ready_.Reset(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    Check(waveInOpen(&device_, WAVE_MAPPER, &wave, reinterpret_cast<DWORD_PTR>(ready_.Get()), 0, CALLBACK_EVENT));
    try {
        // For 11025 Hz mono 16-bit: 22050 × 250 / 1000 = 5512, then 5512 / 2 × 2 = 5512 bytes, a
        // whole number of 2-byte blocks.
        const std::size_t bufferBytes = static_cast<std::size_t>(format.BytesPerSecond()) * kBufferMilliseconds /
                                        1000 / format.BlockAlign() * format.BlockAlign();
        for (std::size_t i = 0; i < buffers_->headers.size(); ++i) {
            buffers_->data[i].assign(bufferBytes, 0);
            WAVEHDR& header = buffers_->headers[i];
            header.lpData = reinterpret_cast<LPSTR>(buffers_->data[i].data());
            header.dwBufferLength = static_cast<DWORD>(bufferBytes);
            Check(waveInPrepareHeader(device_, &header, sizeof(WAVEHDR)));
            Check(waveInAddBuffer(device_, &header, sizeof(WAVEHDR)));
            // Counted before the worker starts, since Collect exits as soon as queued_ is zero.
            ++queued_;
        }
        // If waveInStart fails, the Stop below finds a joinable worker, which resets the device
        // and collects the buffers.
        worker_ = std::thread([this] { Collect(); });
        Check(waveInStart(device_));
    } catch (...) {
        Stop();
        throw;
    }
}

WaveInput::~WaveInput() {
    try {
        Stop();
    } catch (...) {
        // Nothing a destructor could do about it.
    }
}

void WaveInput::Pause() {
    if (!stopped_) waveInStop(device_);
}

void WaveInput::Resume() {
    if (!stopped_) waveInStart(device_);
}

void WaveInput::Stop() {
    // Only the first call does anything, so the destructor after an explicit Stop is harmless.
    if (stopped_) return;
    stopped_ = true;
    stopping_ = true;
    // Wakes the worker even when the device has signalled nothing.
    SetEvent(ready_.Get());
    if (worker_.joinable()) worker_.join();
    else waveInReset(device_);
    if (buffersReturned_) {
        for (WAVEHDR& header : buffers_->headers)
            if (header.dwFlags & WHDR_PREPARED) waveInUnprepareHeader(device_, &header, sizeof(WAVEHDR));
    } else {
        // The device may still write into them: they are left to it for the life of the process.
        static_cast<void>(buffers_.release());
    }
    waveInClose(device_);
}

void WaveInput::Collect() {
    bool reset = false;
    while (queued_ > 0) {
        const DWORD waited = WaitForSingleObject(ready_.Get(), reset ? kReturnTimeout : INFINITE);
        // The first wake after stopping resets the device; later waits are bounded by
        // kReturnTimeout.
        if (stopping_ && !reset) {
            // Hands every buffer back, filled as far as the device got.
            waveInReset(device_);
            reset = true;
        } else if (waited == WAIT_TIMEOUT) {
            // The device still holds buffers, so Stop must not free them.
            buffersReturned_ = false;
            return;
        }
        // Buffers finish in the order queued, so next_ walks the ring from the oldest and stops at
        // the first one still recording.
        while (queued_ > 0 && (buffers_->headers[next_].dwFlags & WHDR_DONE)) {
            WAVEHDR& header = buffers_->headers[next_];
            Hand(header);
            // A buffer not queued again leaves the count; once stopping, every returned buffer
            // does, ending the outer loop.
            if (stopping_ || full_ || waveInAddBuffer(device_, &header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR)
                --queued_;
            next_ = (next_ + 1) % static_cast<int>(buffers_->headers.size());
        }
    }
}

void WaveInput::Hand(WAVEHDR& header) {
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(header.lpData),
                                              header.dwBytesRecorded);
    header.dwBytesRecorded = 0;
    // Once the sink is full, later bytes are dropped but buffers keep circulating until Stop.
    if (full_ || bytes.empty()) return;
    captured_ += bytes.size();
    if (!sink_.Accept(bytes)) {
        // Set before the callback, so sinkFull_ runs only once.
        full_ = true;
        if (sinkFull_) sinkFull_();
    }
}

}  // namespace hsc
