#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace hsc {

// The sound format of a recording: PCM with these fields.
struct PcmFormat {
    int samplesPerSecond = 44100;
    int bitsPerSample = 16;
    int channels = 2;

    int BlockAlign() const { return channels * (bitsPerSample / 8); }
    int BytesPerSecond() const { return samplesPerSecond * BlockAlign(); }
    bool operator==(const PcmFormat&) const = default;
};

// The format the Audio settings' list positions name: Rate (44100, 32000,
// 24000, 22050, 16000), Size (16, 8 bits) and Track (stereo, mono). A position
// outside its list takes the list's first item.
PcmFormat AudioFormatOf(int rateIndex, int sizeIndex, int trackIndex);

// The canonical 44-byte header of a PCM WAV file in that format whose data
// chunk holds dataSize bytes (0: no samples yet).
std::vector<std::uint8_t> WavHeader(const PcmFormat& format, std::uint32_t dataSize = 0);

// The most sound a WAV file can hold: the RIFF size, 36 + the data's, has 32 bits.
inline constexpr std::uint64_t kWavDataLimit = 0xFFFFFFFFull - 36;

// How many of `offered` more bytes fit into a data chunk that holds dataBytes
// without passing limit: all of them, or as many whole blocks as fit.
std::size_t WavRoom(std::uint64_t dataBytes, std::size_t offered, int blockAlign,
                    std::uint64_t limit = kWavDataLimit);

}  // namespace hsc
