#include <windows.h>
#include <mmsystem.h>

#include "recording/AudioRecorder.h"

#include <iterator>
#include <vector>

#include "app/Application.h"
#include "recording/WavFile.h"
#include "ui/Errors.h"
#include "ui/Handles.h"

namespace hsc {
namespace {

constexpr wchar_t kAlias[] = L"HarrowmedeSound";

struct Recording {
    bool open = false;
    std::wstring wavPath;
    PcmFormat format;
};
Recording current;

std::wstring Quoted(const std::wstring& path) { return L"\"" + path + L"\""; }

// Sends one command to the device; a failure raises UserError with the device's text.
void Send(const std::wstring& command) {
    const MCIERROR error = mciSendStringW(command.c_str(), nullptr, 0, nullptr);
    if (error == 0) return;
    wchar_t text[256] = L"";
    if (!mciGetErrorStringW(error, text, static_cast<UINT>(std::size(text))))
        lstrcpynW(text, L"The sound device reported an unknown error", static_cast<int>(std::size(text)));
    throw UserError(text);
}

void CloseDevice() {
    mciSendStringW((std::wstring(L"close ") + kAlias).c_str(), nullptr, 0, nullptr);
    current.open = false;
}

std::vector<std::uint8_t> ReadWholeFile(const std::wstring& path) {
    std::vector<std::uint8_t> bytes;
    UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    LARGE_INTEGER size{};
    if (!file || !GetFileSizeEx(file.Get(), &size) || size.QuadPart > 0x7FFFFFFF) return bytes;
    bytes.resize(static_cast<std::size_t>(size.QuadPart));
    DWORD read = 0;
    if (!ReadFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr)) read = 0;
    bytes.resize(read);
    return bytes;
}

bool WriteWholeFile(const std::wstring& path, const std::vector<std::uint8_t>& bytes) {
    UniqueFile file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    return file && WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

// The device's file holds sound, in the format it was asked for.
std::wstring CheckRecording(const std::wstring& path, const PcmFormat& format) {
    const std::vector<std::uint8_t> file = ReadWholeFile(path);
    const WavReadResult read = ReadWav(file);
    if (!read.error.empty()) return read.error;
    const WavSound& sound = read.sound;
    if (sound.channels != format.channels || sound.samplesPerSecond != static_cast<std::uint32_t>(format.samplesPerSecond) ||
        sound.bitsPerSample != format.bitsPerSample)
        return L"The sound was recorded in another format than the Audio settings give";
    if (sound.dataSize == 0) return L"No sound was recorded: check that a recording device is connected and enabled";
    return {};
}

// Wine's wave-audio driver unloads its library when the device closes while a
// thread of its own still runs there, which takes the program down; pinned,
// the library stays and that thread ends normally.
void PinDeviceDriver() {
    static const bool pinned = [] {
        const UniqueModule driver(LoadLibraryW(L"mciwave.dll"));
        HMODULE pinnedModule = nullptr;
        return driver && GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN, L"mciwave.dll", &pinnedModule);
    }();
    (void)pinned;
}

}  // namespace

void StartAudioRecording(const std::wstring& wavPath, const PcmFormat& format) {
    if (current.open) CloseDevice();
    if (!WriteWholeFile(wavPath, EmptyWavHeader(format))) throw UserError(L"Can   not   Open   File!");
    // The device records into a new recording of its own: opened on temp.wav it
    // would hold the file open until the program ends, refuse to change its
    // format and ignore a save onto it.
    const std::wstring device = std::wstring(L" ") + kAlias;
    PinDeviceDriver();
    Send(L"open new type waveaudio alias " + std::wstring(kAlias));
    current = {true, wavPath, format};
    try {
        // One field per command: the device fails on several fields in one set.
        Send(L"set" + device + L" format tag pcm");
        Send(L"set" + device + L" bitspersample " + std::to_wstring(format.bitsPerSample));
        Send(L"set" + device + L" samplespersec " + std::to_wstring(format.samplesPerSecond));
        Send(L"set" + device + L" channels " + std::to_wstring(format.channels));
        Send(L"set" + device + L" bytespersec " + std::to_wstring(format.BytesPerSecond()));
        Send(L"set" + device + L" alignment " + std::to_wstring(format.BlockAlign()));
        Send(L"record" + device);
    } catch (const UserError&) {
        CloseDevice();
        throw;
    }
}

void StopAudioRecording() {
    if (!current.open) return;
    const Recording recording = current;
    const std::wstring device = std::wstring(L" ") + kAlias;
    // Saved beside temp.wav, which is replaced only by a recording that is there
    // whole and in the asked format.
    // The device picks its file handler by the extension: the name keeps ".wav".
    const std::wstring saved = recording.wavPath.substr(0, recording.wavPath.size() - 4) + L"-saved.wav";
    DeleteFileW(saved.c_str());
    try {
        Send(L"stop" + device);
        Send(L"save" + device + L" " + Quoted(saved));
    } catch (const UserError&) {
        CloseDevice();
        DeleteFileW(saved.c_str());
        throw;
    }
    CloseDevice();
    const std::wstring problem = CheckRecording(saved, recording.format);
    if (!problem.empty()) {
        DeleteFileW(saved.c_str());
        throw UserError(problem);
    }
    if (!MoveFileExW(saved.c_str(), recording.wavPath.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(saved.c_str());
        throw UserError(L"The sound recording could not be written to " + recording.wavPath);
    }
}

bool AudioRecording() { return current.open; }

PcmFormat CurrentAudioFormat() {
    const Settings& settings = App().CurrentSettings;
    return AudioFormatOf(settings.sampleRate, settings.sampleSize, settings.channels);
}

}  // namespace hsc
