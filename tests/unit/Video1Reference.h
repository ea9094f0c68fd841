// The Video 1 encoder as it was before it reused the codes of unchanged blocks and
// encoded in bands: the yardstick the encoder's output must match byte for byte, and
// the baseline of bench/video1.py. Kept as it was; do not improve it.
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "recording/Video1Encoder.h"

namespace hsc::testing::reference {
namespace detail {

// A block word in 0x8400..0x87FF skips (word - 0x8400) blocks, this one included.
constexpr int kSkipCode = 0x8400;
constexpr int kMaxSkipRun = 0x3FF;
// The first colour of a two-colour pair with this bit set makes the block an eight-colour one;
// a block word with it set (outside the skip codes) is a one-colour block.
constexpr std::uint16_t kHighBit = 0x8000;
// The flag bits of the top right quadrant (rows 2 and 3 from the bottom, columns 2 and 3).
constexpr std::uint16_t kLastQuadrantFlags = 0xCC00;
constexpr int kMaxBlockBytes = 18;

// The 5-bit value whose expansion by the decoders (v << 3 | v >> 2) lies nearest to an 8-bit channel.
constexpr std::array<std::uint8_t, 256> MakeTo5() {
    std::array<std::uint8_t, 256> table{};
    for (int x = 0; x < 256; ++x) {
        int best = 0, bestDistance = 256;
        for (int v = 0; v < 32; ++v) {
            const int shown = (v << 3) | (v >> 2);
            const int distance = shown > x ? shown - x : x - shown;
            if (distance < bestDistance) best = v, bestDistance = distance;
        }
        table[x] = static_cast<std::uint8_t>(best);
    }
    return table;
}
constexpr std::array<std::uint8_t, 256> kTo5 = MakeTo5();

// A 4 x 4 block as 5-bit red, green and blue channels; pixel i is row i / 4 from the
// bottom, column i % 4, which is also its bit in the block's flags.
struct Block {
    int c[3][16];
};

inline std::uint16_t Pack(const int rgb[3]) {
    return static_cast<std::uint16_t>((rgb[0] << 10) | (rgb[1] << 5) | rgb[2]);
}

inline int Distance(const Block& block, int i, const int rgb[3]) {
    const int dr = block.c[0][i] - rgb[0], dg = block.c[1][i] - rgb[1], db = block.c[2][i] - rgb[2];
    return dr * dr + dg * dg + db * db;
}

inline int Average(int sum, int count) {
    return (2 * sum + count) / (2 * count);
}

// Two colours for some pixels of a block: the pixels in mask show a, the others b.
struct Pair {
    std::uint16_t a = 0, b = 0;
    std::uint16_t mask = 0;
    int error = 0;
};

// Splits the pixels at the given places into two groups along the channel that spreads
// widest (above and below its mean), then moves each pixel to the nearer group average once.
template <std::size_t N>
Pair Split(const Block& block, const std::array<int, N>& at) {
    int widest = 0, widestRange = -1;
    for (int ch = 0; ch < 3; ++ch) {
        int lo = 31, hi = 0;
        for (int i : at) lo = std::min(lo, block.c[ch][i]), hi = std::max(hi, block.c[ch][i]);
        if (hi - lo > widestRange) widest = ch, widestRange = hi - lo;
    }
    int sum = 0;
    for (int i : at) sum += block.c[widest][i];
    std::uint16_t mask = 0;
    for (int i : at)
        if (block.c[widest][i] * static_cast<int>(N) > sum) mask = static_cast<std::uint16_t>(mask | 1u << i);

    int colour[2][3];  // [0] the pixels in mask, [1] the rest
    auto averages = [&] {
        int sums[2][3] = {}, counts[2] = {};
        for (int i : at) {
            const int g = (mask >> i) & 1 ? 0 : 1;
            ++counts[g];
            for (int ch = 0; ch < 3; ++ch) sums[g][ch] += block.c[ch][i];
        }
        for (int g = 0; g < 2; ++g)
            for (int ch = 0; ch < 3; ++ch) colour[g][ch] = counts[g] ? Average(sums[g][ch], counts[g]) : 0;
    };
    averages();
    if (widestRange > 0) {
        std::uint16_t nearer = 0;
        for (int i : at)
            if (Distance(block, i, colour[0]) < Distance(block, i, colour[1]))
                nearer = static_cast<std::uint16_t>(nearer | 1u << i);
        if (nearer != mask) mask = nearer, averages();
    }
    Pair pair{Pack(colour[0]), Pack(colour[1]), mask, 0};
    for (int i : at) pair.error += Distance(block, i, colour[(mask >> i) & 1 ? 0 : 1]);
    return pair;
}

constexpr std::array<int, 16> kWholeBlock = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
// The quadrants in the order of their colour pairs: bottom left, bottom right, top left, top right.
constexpr std::array<std::array<int, 4>, 4> kQuadrants = {{
    {0, 1, 4, 5},
    {2, 3, 6, 7},
    {8, 9, 12, 13},
    {10, 11, 14, 15},
}};

// Writes block words into a buffer that holds a sample's largest size, so no write checks for room.
class SampleWriter {
public:
    explicit SampleWriter(std::vector<std::uint8_t>& buffer) : at_(buffer.data()) {}

    std::uint8_t* At() const { return at_; }
    void Word(std::uint16_t word) {
        at_[0] = static_cast<std::uint8_t>(word);
        at_[1] = static_cast<std::uint8_t>(word >> 8);
        at_ += 2;
    }
    void Skips(int& run) {
        for (; run > 0; run -= std::min(run, kMaxSkipRun))
            Word(static_cast<std::uint16_t>(kSkipCode + std::min(run, kMaxSkipRun)));
    }

private:
    std::uint8_t* at_;
};

// Where a block's pixels lie in the previous frame: the source and the decoded picture.
struct BlockPlace {
    std::uint32_t* previous;
    std::uint16_t* decoded;
    int stride;  // in pixels, both
};

// Codes a block (flat when its error allows, else two colours, else two colours a quadrant)
// and leaves in the decoded picture what a decoder makes of it.
inline void CodeBlock(const Block& block, int maxError, SampleWriter& out, const BlockPlace& place) {
    std::uint16_t shown[16];
    int sums[3] = {};
    for (int ch = 0; ch < 3; ++ch)
        for (int i = 0; i < 16; ++i) sums[ch] += block.c[ch][i];
    const int mean[3] = {(sums[0] + 8) >> 4, (sums[1] + 8) >> 4, (sums[2] + 8) >> 4};
    int flatError = 0;
    for (int i = 0; i < 16; ++i) flatError += Distance(block, i, mean);

    if (flatError <= maxError) {
        const std::uint16_t colour = Pack(mean);
        std::fill_n(shown, 16, colour);
        if ((colour | kHighBit) >> 10 == kSkipCode >> 10) {
            // Its one-colour word would read as a skip code: two equal colours instead.
            out.Word(0);
            out.Word(colour);
            out.Word(colour);
        } else {
            out.Word(static_cast<std::uint16_t>(colour | kHighBit));
        }
    } else {
        Pair two = Split(block, kWholeBlock);
        Pair quadrants[4];
        int quadrantError = 0;
        if (two.error > maxError)
            for (int q = 0; q < 4; ++q) quadrantError += (quadrants[q] = Split(block, kQuadrants[q])).error;
        if (two.error <= maxError || quadrantError >= two.error) {
            // The flags word must not have its top bit set, so the top right pixel shows b.
            if (two.mask & kHighBit) {
                two.mask = static_cast<std::uint16_t>(~two.mask);
                std::swap(two.a, two.b);
            }
            for (int i = 0; i < 16; ++i) shown[i] = (two.mask >> i) & 1 ? two.a : two.b;
            out.Word(two.mask);
            out.Word(two.a);
            out.Word(two.b);
        } else {
            Pair& last = quadrants[3];
            if (last.mask & kHighBit) {
                last.mask = static_cast<std::uint16_t>(last.mask ^ kLastQuadrantFlags);
                std::swap(last.a, last.b);
            }
            std::uint16_t flags = 0;
            for (int q = 0; q < 4; ++q) {
                flags = static_cast<std::uint16_t>(flags | quadrants[q].mask);
                for (int i : kQuadrants[q]) shown[i] = (quadrants[q].mask >> i) & 1 ? quadrants[q].a : quadrants[q].b;
            }
            out.Word(flags);
            out.Word(static_cast<std::uint16_t>(quadrants[0].a | kHighBit));
            out.Word(quadrants[0].b);
            for (int q = 1; q < 4; ++q) out.Word(quadrants[q].a), out.Word(quadrants[q].b);
        }
    }
    for (int row = 0; row < 4; ++row) std::memcpy(place.decoded + row * place.stride, shown + row * 4, 8);
}

inline int ErrorAgainst(const Block& block, const std::uint16_t* decoded, int stride) {
    int error = 0;
    for (int i = 0; i < 16; ++i) {
        const int pixel = decoded[(i >> 2) * stride + (i & 3)];
        const int rgb[3] = {pixel >> 10, (pixel >> 5) & 31, pixel & 31};
        error += Distance(block, i, rgb);
    }
    return error;
}

// Quality 10000 lets through only blocks that differ from their coding by rounding; each
// step down widens the allowance, quadratically, up to some 5.6 levels (of 32) per pixel
// and channel at quality 0. The recorder's default 6550 allows 180.
inline int MaxBlockError(int quality) {
    const long long loss = 10000 - std::clamp(quality, 0, 10000);
    return 2 + static_cast<int>(loss * loss * 3 / 200000);
}

}  // namespace detail

class ReferenceVideo1Encoder {
public:
    ReferenceVideo1Encoder(int width, int height, int quality, int keyFrameEvery);
    Video1Frame Encode(const std::uint8_t* bottomUpPixels, int strideBytes);

private:
    int width_;
    int height_;
    int keyFrameEvery_;
    int maxBlockError_;
    int framesDone_ = 0;
    std::vector<std::uint32_t> previous_;
    std::vector<std::uint16_t> decoded_;
    std::vector<std::uint8_t> sample_;
};

using namespace detail;

inline ReferenceVideo1Encoder::ReferenceVideo1Encoder(int width, int height, int quality, int keyFrameEvery)
    : width_(width),
      height_(height),
      keyFrameEvery_(keyFrameEvery),
      maxBlockError_(MaxBlockError(quality)),
      previous_(static_cast<std::size_t>(width) * height),
      decoded_(static_cast<std::size_t>(width) * height),
      // Every block coded at its largest; a skipped one takes a word at most.
      sample_(static_cast<std::size_t>(width / 4) * (height / 4) * kMaxBlockBytes) {}

inline Video1Frame ReferenceVideo1Encoder::Encode(const std::uint8_t* bottomUpPixels, int strideBytes) {
    Video1Frame frame;
    frame.keyFrame = framesDone_ == 0 || (keyFrameEvery_ > 0 && framesDone_ % keyFrameEvery_ == 0);
    ++framesDone_;

    const int blocksWide = width_ / 4, blocksHigh = height_ / 4;
    SampleWriter out(sample_);
    int skipRun = 0;
    for (int by = 0; by < blocksHigh; ++by) {
        for (int bx = 0; bx < blocksWide; ++bx) {
            const std::size_t firstPixel = static_cast<std::size_t>(by) * 4 * width_ + bx * 4;
            const BlockPlace place{previous_.data() + firstPixel, decoded_.data() + firstPixel, width_};
            const std::uint8_t* source = bottomUpPixels + static_cast<std::ptrdiff_t>(by) * 4 * strideBytes + bx * 16;
            bool same = !frame.keyFrame;
            for (int row = 0; row < 4; ++row) {
                std::uint32_t* previousRow = place.previous + row * width_;
                const std::uint8_t* sourceRow = source + static_cast<std::ptrdiff_t>(row) * strideBytes;
                if (same && std::memcmp(previousRow, sourceRow, 16) == 0) continue;
                same = false;
                std::memcpy(previousRow, sourceRow, 16);
            }
            if (same) {
                ++skipRun;
                continue;
            }
            Block block;
            for (int i = 0; i < 16; ++i) {
                const std::uint32_t pixel = place.previous[(i >> 2) * width_ + (i & 3)];
                block.c[0][i] = kTo5[(pixel >> 16) & 0xFF];
                block.c[1][i] = kTo5[(pixel >> 8) & 0xFF];
                block.c[2][i] = kTo5[pixel & 0xFF];
            }
            if (!frame.keyFrame && ErrorAgainst(block, place.decoded, width_) <= maxBlockError_) {
                ++skipRun;
                continue;
            }
            out.Skips(skipRun);
            CodeBlock(block, maxBlockError_, out, place);
        }
    }
    out.Skips(skipRun);
    frame.data.assign(sample_.data(), out.At());
    return frame;
}

}  // namespace hsc::testing::reference
