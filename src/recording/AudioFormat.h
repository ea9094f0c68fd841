#pragma once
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

}  // namespace hsc
