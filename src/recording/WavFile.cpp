#include "recording/WavFile.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "image/LittleEndian.h"
#include "recording/AudioFormat.h"

namespace hsc {
namespace {

constexpr double kPi = 3.14159265358979323846;

std::uint32_t Le16At(std::span<const std::uint8_t> b, std::size_t at) { return b[at] | (b[at + 1] << 8); }
std::uint32_t Le32At(std::span<const std::uint8_t> b, std::size_t at) {
    return Le16At(b, at) | (Le16At(b, at + 2) << 16);
}
bool TagAt(std::span<const std::uint8_t> b, std::size_t at, const char (&tag)[5]) {
    return std::equal(tag, tag + 4, b.begin() + static_cast<std::ptrdiff_t>(at));
}

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
constexpr std::size_t kPcmFormatSize = 16;
constexpr std::size_t kWaveFormatSize = 18;  // the PCM fields and the extra size
constexpr std::size_t kExtensibleFormatSize = 40;
constexpr std::size_t kSubFormatAt = 24;  // in an extensible format chunk

// The format chunk's samples are plain PCM: the PCM tag, or the extensible tag
// whose sub-format GUID begins with the PCM tag.
bool IsPcm(std::span<const std::uint8_t> chunk, std::uint16_t tag) {
    if (tag == kFormatPcm) return true;
    return tag == kFormatExtensible && chunk.size() >= kExtensibleFormatSize && Le16At(chunk, kSubFormatAt) == kFormatPcm;
}

std::wstring CheckFormat(std::span<const std::uint8_t> chunk, WavSound& sound) {
    if (chunk.size() < kPcmFormatSize) return L"Its format chunk is too short.";
    sound.formatTag = static_cast<std::uint16_t>(Le16At(chunk, 0));
    sound.channels = static_cast<std::uint16_t>(Le16At(chunk, 2));
    sound.samplesPerSecond = Le32At(chunk, 4);
    sound.averageBytesPerSecond = Le32At(chunk, 8);
    sound.blockAlign = static_cast<std::uint16_t>(Le16At(chunk, 12));
    sound.bitsPerSample = static_cast<std::uint16_t>(Le16At(chunk, 14));
    if (!IsPcm(chunk, sound.formatTag)) return L"Its samples are not PCM.";
    if (sound.channels == 0 || sound.samplesPerSecond == 0 || sound.blockAlign == 0 || sound.bitsPerSample == 0)
        return L"Its format gives no channels, rate, block size or sample size.";
    if (sound.blockAlign != sound.channels * ((sound.bitsPerSample + 7u) / 8u))
        return L"Its block size does not fit its channels and sample size.";
    if (std::uint64_t{sound.samplesPerSecond} * sound.blockAlign > 0xFFFFFFFFu) return L"Its rate is out of range.";
    // The stream format is a whole WAVEFORMATEX record: the PCM fields, then an
    // extra size counting exactly the extra bytes kept (none in a 16- or
    // 17-byte chunk, never more than the chunk holds).
    std::size_t extra = 0;
    if (chunk.size() >= kWaveFormatSize)
        extra = std::min<std::size_t>(Le16At(chunk, kPcmFormatSize), chunk.size() - kWaveFormatSize);
    sound.format.assign(chunk.begin(), chunk.begin() + kPcmFormatSize);
    PutLe16(sound.format, static_cast<std::uint16_t>(extra));
    if (extra > 0) {
        const auto extraBytes = chunk.subspan(kWaveFormatSize, extra);
        sound.format.insert(sound.format.end(), extraBytes.begin(), extraBytes.end());
    }
    return {};
}

// Deterministic white noise in [-1, 1).
class Noise {
public:
    double Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<double>(state_) / 2147483648.0 - 1.0;
    }

private:
    std::uint32_t state_ = 0x2545F491u;
};

// Band-pass biquad with 0 dB gain at its centre.
class BandPass {
public:
    BandPass(double centre, double q, int sampleRate) {
        double w0 = 2 * kPi * std::min(centre, 0.45 * sampleRate) / sampleRate;
        double alpha = std::sin(w0) / (2 * q);
        double a0 = 1 + alpha;
        b0_ = alpha / a0, b2_ = -alpha / a0;
        a1_ = -2 * std::cos(w0) / a0, a2_ = (1 - alpha) / a0;
    }
    double Step(double x) {
        double y = b0_ * x + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_, x1_ = x, y2_ = y1_, y1_ = y;
        return y;
    }

private:
    double b0_, b2_, a1_, a2_;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// One mechanical click: a sharp burst of band-limited noise with a quieter,
// longer rattle behind it and a falling low thump under it.
struct Click {
    double start;    // seconds
    double level;    // relative loudness
    double centre;   // Hz of the noise band
    double thumpHz;  // start pitch of the thump
    double thumpLevel;
};

}  // namespace

std::vector<std::uint8_t> MakeWav(const std::vector<std::int16_t>& samples, int sampleRate, int channels) {
    if (sampleRate <= 0 || channels <= 0 || channels > 0xFFFF) throw std::invalid_argument("WAV format");
    std::vector<std::uint8_t> out =
        WavHeader({sampleRate, 16, channels}, static_cast<std::uint32_t>(samples.size() * 2));
    for (std::int16_t s : samples) PutLe16(out, static_cast<std::uint16_t>(s));
    return out;
}

WavReadResult ReadWav(std::span<const std::uint8_t> file) {
    WavReadResult result;
    if (file.size() < 12 || !TagAt(file, 0, "RIFF") || !TagAt(file, 8, "WAVE")) {
        result.error = L"It is not a WAV file.";
        return result;
    }
    bool haveFormat = false;
    bool haveData = false;
    // The chunks as far as the file goes, whatever the RIFF size says; a chunk
    // body is padded to an even length.
    for (std::size_t at = 12; file.size() - at >= 8 && !(haveFormat && haveData);) {
        const std::size_t body = at + 8;
        const std::size_t size = Le32At(file, at + 4);
        const std::size_t present = std::min(size, file.size() - body);
        if (TagAt(file, at, "fmt ") && !haveFormat) {
            if (present < size) {
                result.error = L"Its format chunk is cut short.";
                return result;
            }
            result.error = CheckFormat(file.subspan(body, size), result.sound);
            if (!result.error.empty()) return result;
            haveFormat = true;
        } else if (TagAt(file, at, "data") && !haveData) {
            result.sound.dataOffset = body;
            result.sound.dataSize = static_cast<std::uint32_t>(present);
            haveData = true;
        }
        if (present < size) break;
        at = body + size + (size & 1);
        if (at > file.size()) break;
    }
    if (!haveFormat) result.error = L"It has no format chunk.";
    else if (!haveData) result.error = L"It has no data chunk.";
    return result;
}

AudioStreamValues AudioStreamFor(const WavSound& sound) {
    AudioStreamValues values;
    values.scale = sound.blockAlign;
    values.rate = sound.samplesPerSecond * sound.blockAlign;
    values.sampleSize = sound.blockAlign;
    values.sampleCount = sound.blockAlign ? sound.dataSize / sound.blockAlign : 0;
    values.byteCount = values.sampleCount * sound.blockAlign;
    return values;
}

std::vector<std::int16_t> ShutterSound(int sampleRate) {
    if (sampleRate < 8000) throw std::invalid_argument("sample rate");
    const double duration = 0.32;
    const std::size_t count = static_cast<std::size_t>(duration * sampleRate);
    const Click clicks[] = {{0.004, 1.0, 3400, 150, 0.55}, {0.118, 0.75, 2500, 115, 0.35}};

    std::vector<double> mix(count, 0.0);
    Noise noise;
    for (const Click& c : clicks) {
        BandPass bright(c.centre, 0.9, sampleRate);
        BandPass body(c.centre * 0.45, 1.4, sampleRate);
        double phase = 0;
        for (std::size_t i = static_cast<std::size_t>(c.start * sampleRate); i < count; ++i) {
            double t = static_cast<double>(i) / sampleRate - c.start;
            double attack = std::min(1.0, t / 0.0006);
            double burst = std::exp(-t / 0.005) + 0.22 * std::exp(-t / 0.028);
            double n = noise.Next();
            double hiss = 1.8 * bright.Step(n) + 1.2 * body.Step(n);
            double pitch = c.thumpHz * (0.7 + 0.3 * std::exp(-t / 0.02));
            phase += 2 * kPi * pitch / sampleRate;
            double thump = c.thumpLevel * std::sin(phase) * std::exp(-t / 0.016);
            mix[i] += c.level * attack * (hiss * burst + thump);
        }
    }
    // Fade the tail out so the sound ends in silence, then scale the peak to
    // about 70 % of full scale.
    const std::size_t fade = static_cast<std::size_t>(0.03 * sampleRate);
    for (std::size_t i = 0; i < fade; ++i) mix[count - 1 - i] *= static_cast<double>(i) / fade;
    double peak = 0;
    for (double v : mix) peak = std::max(peak, std::abs(v));
    const double gain = peak > 0 ? 0.7 * 32767 / peak : 0;
    std::vector<std::int16_t> out(count);
    for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<std::int16_t>(std::lround(mix[i] * gain));
    return out;
}

}  // namespace hsc
