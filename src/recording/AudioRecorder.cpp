#include <windows.h>
#include <mmsystem.h>

#include "recording/AudioRecorder.h"

#include <array>
#include <atomic>
#include <iterator>
#include <memory>
#include <thread>
#include <vector>

#include "app/Application.h"
#include "recording/WavFile.h"
#include "ui/Errors.h"
#include "ui/Handles.h"

namespace hsc {
namespace {

constexpr int kBufferCount = 4;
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

// One recording of the default sound input: the device fills a ring of
// buffers and signals an event; a worker thread appends each filled buffer to
// the WAV file and hands it back, so the user-interface thread never waits
// on the device while the recording runs.
class WaveRecording {
public:
    WaveRecording(const std::wstring& wavPath, const PcmFormat& format) : format_(format) {
        file_.Reset(CreateFileW(wavPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file_ || !WriteHeader()) throw UserError(L"Can   not   Open   File!");

        WAVEFORMATEX wave{};
        wave.wFormatTag = WAVE_FORMAT_PCM;
        wave.nChannels = static_cast<WORD>(format.channels);
        wave.nSamplesPerSec = static_cast<DWORD>(format.samplesPerSecond);
        wave.wBitsPerSample = static_cast<WORD>(format.bitsPerSample);
        wave.nBlockAlign = static_cast<WORD>(format.BlockAlign());
        wave.nAvgBytesPerSec = static_cast<DWORD>(format.BytesPerSecond());
        ready_.Reset(CreateEventW(nullptr, FALSE, FALSE, nullptr));
        Check(waveInOpen(&device_, WAVE_MAPPER, &wave, reinterpret_cast<DWORD_PTR>(ready_.Get()), 0, CALLBACK_EVENT));
        try {
            const std::size_t bufferBytes =
                static_cast<std::size_t>(format.BytesPerSecond()) * kBufferMilliseconds / 1000 / format.BlockAlign() *
                format.BlockAlign();
            for (int i = 0; i < kBufferCount; ++i) {
                buffers_[i].assign(bufferBytes, 0);
                headers_[i].lpData = reinterpret_cast<LPSTR>(buffers_[i].data());
                headers_[i].dwBufferLength = static_cast<DWORD>(bufferBytes);
                Check(waveInPrepareHeader(device_, &headers_[i], sizeof(WAVEHDR)));
                Check(waveInAddBuffer(device_, &headers_[i], sizeof(WAVEHDR)));
                ++queued_;
            }
            Check(waveInStart(device_));
        } catch (const UserError&) {
            waveInReset(device_);
            Release();
            throw;
        }
        worker_ = std::thread([this] { Collect(); });
    }

    WaveRecording(const WaveRecording&) = delete;
    WaveRecording& operator=(const WaveRecording&) = delete;

    ~WaveRecording() {
        if (worker_.joinable()) Stop();
    }

    // Ends the recording and completes the file's header; returns the number
    // of sound bytes written.
    std::uint32_t Stop() {
        stopping_ = true;
        SetEvent(ready_.Get());
        worker_.join();
        Release();
        if (!WriteHeader()) writeFailed_ = true;
        file_.Reset();
        if (writeFailed_) throw UserError(L"The sound recording could not be written to its file");
        return dataBytes_;
    }

private:
    void Collect() {
        bool reset = false;
        while (queued_ > 0) {
            const DWORD waited = WaitForSingleObject(ready_.Get(), reset ? kReturnTimeout : INFINITE);
            if (stopping_ && !reset) {
                // Hands every buffer back, filled as far as the device got.
                waveInReset(device_);
                reset = true;
            } else if (waited == WAIT_TIMEOUT) {
                return;  // a device that never returns its buffers: keep what was written
            }
            while (queued_ > 0 && (headers_[next_].dwFlags & WHDR_DONE)) {
                WAVEHDR& header = headers_[next_];
                Append(header.lpData, header.dwBytesRecorded);
                header.dwBytesRecorded = 0;
                if (stopping_ || waveInAddBuffer(device_, &header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) --queued_;
                next_ = (next_ + 1) % kBufferCount;
            }
        }
    }

    // The header at the start of the file, for the sound written so far.
    bool WriteHeader() {
        const std::vector<std::uint8_t> header = WavHeader(format_, dataBytes_);
        DWORD written = 0;
        return SetFilePointer(file_.Get(), 0, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER &&
               WriteFile(file_.Get(), header.data(), static_cast<DWORD>(header.size()), &written, nullptr) &&
               written == header.size();
    }

    void Append(const char* bytes, DWORD count) {
        DWORD written = 0;
        if (!WriteFile(file_.Get(), bytes, count, &written, nullptr) || written != count) writeFailed_ = true;
        dataBytes_ += written;
    }

    void Release() {
        for (WAVEHDR& header : headers_)
            if (header.dwFlags & WHDR_PREPARED) waveInUnprepareHeader(device_, &header, sizeof(WAVEHDR));
        waveInClose(device_);
    }

    PcmFormat format_;
    UniqueFile file_;
    UniqueKernelHandle ready_;
    HWAVEIN device_ = nullptr;
    std::array<std::vector<std::uint8_t>, kBufferCount> buffers_;
    std::array<WAVEHDR, kBufferCount> headers_{};
    int queued_ = 0;
    int next_ = 0;
    std::atomic<bool> stopping_ = false;
    std::uint32_t dataBytes_ = 0;
    bool writeFailed_ = false;
    std::thread worker_;
};

std::unique_ptr<WaveRecording> current;

}  // namespace

void StartAudioRecording(const std::wstring& wavPath, const PcmFormat& format) {
    current.reset();
    current = std::make_unique<WaveRecording>(wavPath, format);
}

void StopAudioRecording() {
    if (!current) return;
    const std::unique_ptr<WaveRecording> recording = std::move(current);
    if (recording->Stop() == 0)
        throw UserError(L"No sound was recorded: check that a recording device is connected and enabled");
}

bool AudioRecording() { return current != nullptr; }

PcmFormat CurrentAudioFormat() {
    const Settings& settings = App().CurrentSettings;
    return AudioFormatOf(settings.sampleRate, settings.sampleSize, settings.channels);
}

}  // namespace hsc
