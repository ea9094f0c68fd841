/*
 * Maps the Audio settings' list positions to a PCM format and builds the 44-byte WAV header for
 * it: a 12-byte RIFF WAVE head, a 24-byte fmt chunk and an 8-byte data chunk head. WavRoom caps
 * each write so the data never passes the limit that a 32-bit RIFF size allows.
 */
#include "recording/AudioFormat.h"

#include <algorithm>

#include "image/LittleEndian.h"

namespace hsc {
namespace {

constexpr int kRates[] = {44100, 32000, 24000, 22050, 16000};
constexpr int kSizes[] = {16, 8};
constexpr int kChannels[] = {2, 1};

template <typename T, std::size_t N>
T ItemOrFirst(const T (&list)[N], int index) {
    return index >= 0 && index < static_cast<int>(N) ? list[index] : list[0];
}

void PutTag(std::vector<std::uint8_t>& out, const char (&tag)[5]) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

}  // namespace

PcmFormat AudioFormatOf(int rateIndex, int sizeIndex, int trackIndex) {
    return {ItemOrFirst(kRates, rateIndex), ItemOrFirst(kSizes, sizeIndex), ItemOrFirst(kChannels, trackIndex)};
}

std::vector<std::uint8_t> WavHeader(const PcmFormat& format, std::uint32_t dataSize) {
    std::vector<std::uint8_t> out;
    out.reserve(44);
    PutTag(out, "RIFF");
    // The RIFF size counts everything after its own 8 bytes: the 4-byte WAVE tag, the 24-byte fmt
    // chunk, the 8-byte data head and the data.
    PutLe32(out, 36 + dataSize);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutLe32(out, 16);
    PutLe16(out, 1);  // PCM
    PutLe16(out, static_cast<std::uint32_t>(format.channels));
    PutLe32(out, static_cast<std::uint32_t>(format.samplesPerSecond));
    // For 44100 Hz 16-bit stereo, a block is 4 bytes, which makes 176400 bytes a second.
    PutLe32(out, static_cast<std::uint32_t>(format.BytesPerSecond()));
    PutLe16(out, static_cast<std::uint32_t>(format.BlockAlign()));
    PutLe16(out, static_cast<std::uint32_t>(format.bitsPerSample));
    PutTag(out, "data");
    PutLe32(out, dataSize);
    return out;
}

std::size_t WavRoom(std::uint64_t dataBytes, std::size_t offered, int blockAlign, std::uint64_t limit) {
    const std::uint64_t room = limit - std::min(limit, dataBytes);
    if (offered <= room) return offered;
    const std::uint64_t block = static_cast<std::uint64_t>(std::max(blockAlign, 1));
    // Rounding down to whole blocks keeps samples unsplit: with room 10, block 4 and 16 bytes
    // offered, the result is 8.
    return static_cast<std::size_t>(room / block * block);
}

}  // namespace hsc
