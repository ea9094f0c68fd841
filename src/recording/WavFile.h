#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace hsc {

// A canonical PCM WAV file: the 44-byte RIFF header (format chunk of 16 bytes
// directly followed by the data chunk) and the 16-bit samples, interleaved by
// channel, all little-endian whatever the host.
std::vector<std::uint8_t> MakeWav(const std::vector<std::int16_t>& samples, int sampleRate, int channels);

// The program's camera-shutter click, mono, about a third of a second: two
// short bursts of filtered noise (the shutter opening and closing) with a
// low thump under the first. Synthesised from a fixed seed, so every call
// gives the same samples; the peak stays below full scale.
std::vector<std::int16_t> ShutterSound(int sampleRate);

// The sound of a PCM WAV file, found by its RIFF chunks ("fmt " and "data",
// in any order, among any others).
struct WavSound {
    std::uint16_t formatTag = 0;  // 1 PCM, or 0xFFFE extensible with PCM samples
    std::uint16_t channels = 0;
    std::uint32_t samplesPerSecond = 0;
    std::uint32_t averageBytesPerSecond = 0;
    std::uint16_t blockAlign = 0;  // bytes per sample frame, all channels
    std::uint16_t bitsPerSample = 0;
    // The format chunk as a WAVEFORMATEX record: the chunk itself, with the
    // extra-size field 0 added when the chunk has none.
    std::vector<std::uint8_t> format;
    std::size_t dataOffset = 0;  // in the file
    std::uint32_t dataSize = 0;  // clamped to the end of the file
};

struct WavReadResult {
    WavSound sound;
    std::wstring error;  // empty when the file was read; else why not, as a sentence
};

// Reads a WAV file's format and the place of its samples. Refuses files
// without both chunks, formats other than PCM, and a zero channel count, rate,
// block align or bit count, or a block align that does not fit the channels
// and bits. A data chunk that claims more than the file holds is cut to the file.
WavReadResult ReadWav(std::span<const std::uint8_t> file);

// What an AVI audio stream of this sound says (the stream header and the
// one write of all samples): a sample is one block of all channels.
struct AudioStreamValues {
    std::uint32_t scale = 0;       // block align
    std::uint32_t rate = 0;        // samples per second x block align
    std::uint32_t sampleSize = 0;  // block align
    std::uint32_t sampleCount = 0; // whole blocks in the data
    std::uint32_t byteCount = 0;   // sampleCount x block align
};
AudioStreamValues AudioStreamFor(const WavSound& sound);

}  // namespace hsc
