/*
 * Records sound into a WAV file: a WaveInput hands buffers to a WavFileSink, and one recording at
 * a time lives in a file-scope pointer. Start writes a header with no data. Stop halts the input
 * before the sink rewrites the header with the final data size and closes the file.
 */
#include <windows.h>

#include "recording/AudioRecorder.h"

#include <memory>
#include <vector>

#include "app/Application.h"
#include "recording/WaveInput.h"
#include "ui/Errors.h"
#include "ui/Handles.h"

namespace hsc {
namespace {

// A WAV file that grows as sound comes, its header brought up to date at the end.
class WavFileSink : public SoundSink {
public:
    WavFileSink(const std::wstring& wavPath, const PcmFormat& format, std::uint64_t dataLimit)
        : format_(format), dataLimit_(dataLimit) {
        file_.Reset(CreateFileW(wavPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
        // The header is written here, so a file that cannot be created or written fails before any
        // sound arrives.
        if (!file_ || !WriteHeader()) throw UserError(L"Can   not   Open   File!");
    }

    bool Accept(std::span<const std::uint8_t> pcm) override {
        // Only what stays within dataLimit_ is written, and the method returns false when not all
        // bytes fit. dataBytes_ grows by the bytes really written, not by fits.
        const std::size_t fits = WavRoom(dataBytes_, pcm.size(), format_.BlockAlign(), dataLimit_);
        DWORD written = 0;
        if (fits > 0 && (!WriteFile(file_.Get(), pcm.data(), static_cast<DWORD>(fits), &written, nullptr) ||
                         written != fits))
            writeFailed_ = true;
        dataBytes_ += written;
        return fits == pcm.size();
    }

    // Completes the header; false when the file refused a write.
    bool Complete() {
        const bool headerWritten = WriteHeader();
        file_.Reset();
        return headerWritten && !writeFailed_;
    }

private:
    // The header at the start of the file, for the sound written so far.
    bool WriteHeader() {
        const std::vector<std::uint8_t> header = WavHeader(format_, static_cast<std::uint32_t>(dataBytes_));
        DWORD written = 0;
        LARGE_INTEGER end{}, start{};
        // The position is saved, the header is rewritten at offset 0 and the position is restored.
        // At construction the position is 0, and the write leaves it at 44, just past the header.
        return SetFilePointerEx(file_.Get(), start, &end, FILE_CURRENT) &&
               SetFilePointerEx(file_.Get(), start, nullptr, FILE_BEGIN) &&
               WriteFile(file_.Get(), header.data(), static_cast<DWORD>(header.size()), &written, nullptr) &&
               written == header.size() && (end.QuadPart == 0 || SetFilePointerEx(file_.Get(), end, nullptr, FILE_BEGIN));
    }

    PcmFormat format_;
    std::uint64_t dataLimit_;
    UniqueFile file_;
    std::uint64_t dataBytes_ = 0;
    bool writeFailed_ = false;
};

struct WavRecording {
    WavRecording(const std::wstring& wavPath, const PcmFormat& format, std::function<void()> full,
                   std::uint64_t dataLimit)
        : file(wavPath, format, dataLimit), input(format, file, std::move(full)) {}
    WavFileSink file;
    WaveInput input;
};

std::unique_ptr<WavRecording> current;

}  // namespace

void StartAudioRecording(const std::wstring& wavPath, const PcmFormat& format, std::function<void()> full,
                         std::uint64_t dataLimit) {
    // The old recording is destroyed before the new one opens; if construction throws, current
    // stays empty.
    current.reset();
    current = std::make_unique<WavRecording>(wavPath, format, std::move(full), dataLimit);
}

void StopAudioRecording() {
    if (!current) return;
    // The recording is moved out first, so none stays current even when an error is raised below.
    const std::unique_ptr<WavRecording> recording = std::move(current);
    // Input stops before Complete, so no buffer is written while the header is being rewritten.
    recording->input.Stop();
    if (!recording->file.Complete()) throw UserError(L"The sound recording could not be written to its file");
    if (recording->input.Captured() == 0)
        throw UserError(L"No sound was recorded: check that a recording device is connected and enabled");
}

void PauseAudioRecording() {
    if (current) current->input.Pause();
}

void ResumeAudioRecording() {
    if (current) current->input.Resume();
}

bool AudioRecording() { return current != nullptr; }

PcmFormat CurrentAudioFormat() {
    const Settings& settings = App().CurrentSettings;
    return AudioFormatOf(settings.sampleRate, settings.sampleSize, settings.channels);
}

}  // namespace hsc
