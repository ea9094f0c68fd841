#pragma once
#include <cstdint>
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

}  // namespace hsc
