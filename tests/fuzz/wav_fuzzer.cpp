// libFuzzer target: a sound file's bytes through the WAV chunk reader, and an
// AVI file's first bytes through the stream-length finder of the sound append.
//
// What must hold: a refused WAV file says why; an accepted one has PCM samples
// counted in whole blocks of all channels, its samples lie inside the file, and
// its stream format is a whole WAVEFORMATEX record whose extra size counts the
// bytes after it; a stream length found in an AVI header lies inside the bytes
// given.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "recording/AviHeader.h"
#include "recording/WavFile.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> file(data, size);
    const hsc::WavReadResult read = hsc::ReadWav(file);
    if (read.error.empty()) {
        const hsc::WavSound& sound = read.sound;
        Require(sound.blockAlign > 0 && sound.bitsPerSample > 0 && sound.channels > 0 && sound.samplesPerSecond > 0);
        Require(sound.blockAlign == sound.channels * ((sound.bitsPerSample + 7u) / 8u));
        Require(sound.dataOffset <= size && sound.dataSize <= size - sound.dataOffset);
        Require(sound.format.size() >= 18 && sound.format.size() == 18u + (sound.format[16] | sound.format[17] << 8));
        const hsc::AudioStreamValues values = hsc::AudioStreamFor(sound);
        Require(values.byteCount <= sound.dataSize && sound.dataSize - values.byteCount < sound.blockAlign);
        Require(values.rate / values.scale == sound.samplesPerSecond);
    }
    for (int stream = 0; stream < 3; ++stream) {
        if (const auto at = hsc::StreamLengthOffset(file, stream)) Require(*at + 4 <= size);
    }
    return 0;
}
