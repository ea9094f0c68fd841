#include <windows.h>

#include "recording/SoundAppend.h"

#include <algorithm>
#include <optional>
#include <cstdint>
#include <vector>

#include "image/ImageFiles.h"
#include "image/LittleEndian.h"
#include "recording/AviFile.h"
#include "recording/AviHeader.h"
#include "recording/WavFile.h"
#include "ui/Errors.h"

namespace hsc {
namespace {

const std::wstring kFailure = L"The sound could not be added to the video. ";
constexpr int kSoundStream = 1;

std::vector<std::uint8_t> ReadWholeFile(const std::wstring& path) {
    FileByteSource source(path);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(source.Size()));
    if (!bytes.empty()) source.Read(0, bytes.size(), bytes.data());
    return bytes;
}

// A name for the new file beside the video: same folder, so the final move is a
// rename, and the .avi ending by which the AVI library picks its file handler.
std::wstring NameBeside(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"\\/");
    const std::wstring folder = slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
    return folder + L"~hsc" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(GetTickCount64()) +
           L".avi";
}

void WriteSamples(PAVISTREAM stream, LONG start, LONG samples, const void* data, LONG bytes, DWORD flags,
                  const wchar_t* step) {
    LONG bytesWritten = 0;
    CheckAvi(AVIStreamWrite(stream, start, samples, const_cast<void*>(data), bytes, flags, nullptr, &bytesWritten),
             step);
    if (bytesWritten != bytes) throw AviError(step, AVIERR_FILEWRITE);
}

// The AVI audio stream of the WAV file's sound.
UniqueAviStream CreateSoundStream(PAVIFILE file, const WavSound& sound) {
    const AudioStreamValues values = AudioStreamFor(sound);
    AVISTREAMINFOW info{};
    info.fccType = streamtypeAUDIO;
    info.dwScale = values.scale;
    info.dwRate = values.rate;
    info.dwSampleSize = values.sampleSize;
    info.dwQuality = static_cast<DWORD>(-1);
    return CreateAviStream(file, info, sound.format.data(), static_cast<LONG>(sound.format.size()));
}

// Sets the audio stream's length in the written file's header to its sample
// count: the platform's writer under Wine stores the number of writes there.
void SetSoundLength(const std::wstring& path, std::uint32_t samples) {
    UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) throw AviError(L"Completing the file", AVIERR_FILEOPEN);
    std::vector<std::uint8_t> head(65536);
    DWORD got = 0;
    if (!ReadFile(file.Get(), head.data(), static_cast<DWORD>(head.size()), &got, nullptr))
        throw AviError(L"Completing the file", AVIERR_FILEREAD);
    head.resize(got);
    const std::optional<std::size_t> at = StreamLengthOffset(head, kSoundStream);
    if (!at) throw AviError(L"Completing the file", AVIERR_BADFORMAT);
    std::vector<std::uint8_t> length;
    PutLe32(length, samples);
    if (std::equal(length.begin(), length.end(), head.begin() + static_cast<std::ptrdiff_t>(*at))) return;
    DWORD written = 0;
    if (SetFilePointer(file.Get(), static_cast<LONG>(*at), nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER ||
        !WriteFile(file.Get(), length.data(), 4, &written, nullptr) || written != 4 || !FlushFileBuffers(file.Get()))
        throw AviError(L"Completing the file", AVIERR_FILEWRITE);
}

// Copies the video stream sample by sample, keeping its empty slots and key
// frames, into a new file that also gets the sound.
void CopyWithSound(PAVISTREAM video, PAVIFILE target, const WavSound& sound, const std::vector<std::uint8_t>& wav) {
    AVISTREAMINFOW info{};
    CheckAvi(AVIStreamInfoW(video, &info, sizeof(info)), L"Reading the video stream");
    LONG formatSize = 0;
    CheckAvi(AVIStreamReadFormat(video, 0, nullptr, &formatSize), L"Reading the video format");
    std::vector<std::uint8_t> format(static_cast<std::size_t>(std::max(formatSize, 0L)));
    CheckAvi(AVIStreamReadFormat(video, 0, format.data(), &formatSize), L"Reading the video format");
    // Both streams exist before the first sample is written; the sound is stream 1.
    UniqueAviStream videoOut = CreateAviStream(target, info, format.data(), formatSize);
    UniqueAviStream soundOut = CreateSoundStream(target, sound);

    std::vector<std::uint8_t> sample;
    const LONG end = AVIStreamEnd(video);
    for (LONG position = AVIStreamStart(video); position < end; ++position) {
        LONG size = 0;
        CheckAvi(AVIStreamSampleSize(video, position, &size), L"Reading the video");
        if (size <= 0) continue;  // an empty slot stays empty
        sample.resize(static_cast<std::size_t>(size));
        CheckAvi(AVIStreamRead(video, position, 1, sample.data(), size, nullptr, nullptr), L"Reading the video");
        WriteSamples(videoOut.Get(), position, 1, sample.data(), size,
                     AVIStreamIsKeyFrame(video, position) ? AVIIF_KEYFRAME : 0, L"Writing the video");
    }
    // All the sound in one write at sample 0, after the pictures: the platform's
    // writer under Wine counts an audio stream's length in writes, and indexes
    // the streams one after the other, and its reader takes the first index
    // entry's offset to tell relative offsets from absolute ones, so the video
    // must begin the data.
    const AudioStreamValues values = AudioStreamFor(sound);
    WriteSamples(soundOut.Get(), 0, static_cast<LONG>(values.sampleCount), wav.data() + sound.dataOffset,
                 static_cast<LONG>(values.byteCount), AVIIF_KEYFRAME, L"Writing the sound");
}

// Whether the video goes on past its first RIFF part (a take of more than about
// a gigabyte): the platform's library reads only that part, so a copy through it
// would lose the rest of the pictures.
bool HasMoreThanOnePart(const std::wstring& videoPath) {
    FileByteSource source(videoPath);
    std::uint8_t head[8];
    if (source.Size() < sizeof(head)) return false;
    source.Read(0, sizeof(head), head);
    return source.Size() > std::uint64_t{8} + GetLe32(head + 4);
}

}  // namespace

std::wstring AppendSound(const std::wstring& videoPath, const std::wstring& wavPath) {
    std::vector<std::uint8_t> wav;
    try {
        wav = ReadWholeFile(wavPath);
    } catch (const UserError& e) {
        return kFailure + e.Message();
    }
    const WavReadResult read = ReadWav(wav);
    if (!read.error.empty()) return kFailure + L"The sound file \"" + wavPath + L"\" is not usable. " + read.error;
    if (AudioStreamFor(read.sound).sampleCount == 0)
        return kFailure + L"The sound file \"" + wavPath + L"\" holds no sound.";

    try {
        if (HasMoreThanOnePart(videoPath))
            return kFailure + L"The video is too long for its sound to be added after recording; the sound is kept in \"" +
                   wavPath + L"\".";
    } catch (const UserError& e) {
        return kFailure + e.Message();
    }
    const std::wstring newPath = NameBeside(videoPath);
    try {
        AviLibrary library;
        UniqueAviFile source;
        CheckAvi(AVIFileOpenW(source.Put(), videoPath.c_str(), OF_READ | OF_SHARE_DENY_WRITE, nullptr),
                 L"Opening the video");
        UniqueAviStream video;
        CheckAvi(AVIFileGetStream(source.Get(), video.Put(), streamtypeVIDEO, 0), L"Opening the video stream");
        {
            UniqueAviFile target = CreateAviFile(newPath);
            CopyWithSound(video.Get(), target.Get(), read.sound, wav);
        }
        SetSoundLength(newPath, AudioStreamFor(read.sound).sampleCount);
    } catch (const AviError& e) {
        DeleteFileW(newPath.c_str());
        return kFailure + e.Text() + L".";
    }
    if (!MoveFileExW(newPath.c_str(), videoPath.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD error = GetLastError();
        DeleteFileW(newPath.c_str());
        return kFailure + L"Cannot replace \"" + videoPath + L"\". " + SystemErrorText(error) + L".";
    }
    return {};
}

}  // namespace hsc
