#include "recording/Video1Encoder.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

namespace hsc {
namespace {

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

std::uint16_t Pack(const int rgb[3]) {
    return static_cast<std::uint16_t>((rgb[0] << 10) | (rgb[1] << 5) | rgb[2]);
}

int Distance(const Block& block, int i, const int rgb[3]) {
    const int dr = block.c[0][i] - rgb[0], dg = block.c[1][i] - rgb[1], db = block.c[2][i] - rgb[2];
    return dr * dr + dg * dg + db * db;
}

int Average(int sum, int count) {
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
    explicit SampleWriter(std::uint8_t* at) : at_(at) {}

    std::uint8_t* At() const { return at_; }
    void Word(std::uint16_t word) {
        at_[0] = static_cast<std::uint8_t>(word);
        at_[1] = static_cast<std::uint8_t>(word >> 8);
        at_ += 2;
    }
    void Bytes(const std::uint8_t* bytes, std::size_t count) {
        std::memcpy(at_, bytes, count);
        at_ += count;
    }
    // A kept block code: its whole slot is copied, a fixed size, which the buffer has room for.
    void Code(const std::uint8_t* slot, std::size_t length) {
        std::memcpy(at_, slot, kMaxBlockBytes);
        at_ += length;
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
void CodeBlock(const Block& block, int maxError, SampleWriter& out, const BlockPlace& place) {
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

int ErrorAgainst(const Block& block, const std::uint16_t* decoded, int stride) {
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
int MaxBlockError(int quality) {
    const long long loss = 10000 - std::clamp(quality, 0, 10000);
    return 2 + static_cast<int>(loss * loss * 3 / 200000);
}

int SkipWords(int run) {
    return (run + kMaxSkipRun - 1) / kMaxSkipRun;
}

}  // namespace

// Runs a job on the calling thread and on every worker at once, and returns when all are done.
class Video1Encoder::Workers {
public:
    explicit Workers(int count) {
        for (int i = 0; i < count; ++i) threads_.emplace_back([this] { Loop(); });
    }
    ~Workers() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_) t.join();
    }

    void Run(const std::function<void()>& job) {
        {
            std::lock_guard lock(mutex_);
            job_ = &job;
            busy_ = threads_.size();
            ++round_;
        }
        wake_.notify_all();
        job();
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return busy_ == 0; });
        job_ = nullptr;
    }

private:
    void Loop() {
        unsigned seen = 0;
        for (;;) {
            const std::function<void()>* job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return stopping_ || round_ != seen; });
                if (stopping_) return;
                seen = round_;
                job = job_;
            }
            (*job)();
            std::lock_guard lock(mutex_);
            if (--busy_ == 0) done_.notify_one();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, done_;
    const std::function<void()>* job_ = nullptr;
    std::size_t busy_ = 0;
    unsigned round_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

Video1Encoder::Video1Encoder(int width, int height, int quality, int keyFrameEvery, Parallel parallel)
    : width_(width),
      height_(height),
      keyFrameEvery_(keyFrameEvery),
      maxBlockError_(MaxBlockError(quality)),
      previous_(static_cast<std::size_t>(width) * height),
      decoded_(static_cast<std::size_t>(width) * height),
      codes_(static_cast<std::size_t>(width / 4) * (height / 4) * kMaxBlockBytes),
      codeLength_(static_cast<std::size_t>(width / 4) * (height / 4)) {
    const int blocksHigh = height / 4, blocksWide = width / 4;
    const int bands = std::clamp(parallel.bands, 1, blocksHigh);
    bands_.resize(static_cast<std::size_t>(bands));
    for (int i = 0; i < bands; ++i) {
        Band& band = bands_[static_cast<std::size_t>(i)];
        band.firstRow = i * blocksHigh / bands;
        band.endRow = (i + 1) * blocksHigh / bands;
        // Every block coded at its largest (a skipped one takes a word at most), and room to
        // copy a whole code slot after the last block.
        band.words.resize(static_cast<std::size_t>(band.endRow - band.firstRow) * blocksWide * kMaxBlockBytes +
                          kMaxBlockBytes);
    }
    const int workers = std::clamp(parallel.threads, 1, bands) - 1;
    if (workers > 0) workers_ = std::make_unique<Workers>(workers);
}

Video1Encoder::~Video1Encoder() = default;

void Video1Encoder::EncodeBand(Band& band, const std::uint8_t* bottomUpPixels, int strideBytes, bool keyFrame) {
    const int blocksWide = width_ / 4;
    SampleWriter out(band.words.data());
    band.coded = false;
    band.leadingSkips = 0;
    int skipRun = 0;
    // Ends the skip run before a coded block: the band's first one leaves it to the joining.
    auto beforeCoded = [&] {
        if (band.coded) return out.Skips(skipRun);
        band.leadingSkips = std::exchange(skipRun, 0);
        band.coded = true;
    };
    for (int by = band.firstRow; by < band.endRow; ++by) {
        // A row of blocks whose pixels did not change at all, as most of a screen is, needs no
        // look at its blocks one by one: skipped, or in a key frame the codes it had.
        const std::uint8_t* const strip = bottomUpPixels + static_cast<std::ptrdiff_t>(by) * 4 * strideBytes;
        bool stripSame = true;
        for (int row = 0; row < 4 && stripSame; ++row)
            stripSame = std::memcmp(previous_.data() + (static_cast<std::size_t>(by) * 4 + row) * width_,
                                    strip + static_cast<std::ptrdiff_t>(row) * strideBytes,
                                    static_cast<std::size_t>(width_) * 4) == 0;
        if (stripSame && !keyFrame) {
            skipRun += blocksWide;
            continue;
        }
        const std::size_t firstIndex = static_cast<std::size_t>(by) * blocksWide;
        if (stripSame && std::all_of(&codeLength_[firstIndex], &codeLength_[firstIndex + blocksWide],
                                     [](std::uint8_t n) { return n != 0; })) {
            for (std::size_t index = firstIndex; index < firstIndex + blocksWide; ++index) {
                beforeCoded();
                out.Code(codes_.data() + index * kMaxBlockBytes, codeLength_[index]);
            }
            continue;
        }
        for (int bx = 0; bx < blocksWide; ++bx) {
            const std::size_t index = static_cast<std::size_t>(by) * blocksWide + bx;
            const std::size_t firstPixel = static_cast<std::size_t>(by) * 4 * width_ + bx * 4;
            const BlockPlace place{previous_.data() + firstPixel, decoded_.data() + firstPixel, width_};
            const std::uint8_t* source = bottomUpPixels + static_cast<std::ptrdiff_t>(by) * 4 * strideBytes + bx * 16;
            bool same = true;
            for (int row = 0; row < 4; ++row) {
                std::uint32_t* previousRow = place.previous + row * width_;
                const std::uint8_t* sourceRow = source + static_cast<std::ptrdiff_t>(row) * strideBytes;
                if (same && std::memcmp(previousRow, sourceRow, 16) == 0) continue;
                same = false;
                std::memcpy(previousRow, sourceRow, 16);
            }
            std::uint8_t* code = codes_.data() + index * kMaxBlockBytes;
            if (same) {
                if (!keyFrame) {
                    ++skipRun;
                    continue;
                }
                if (codeLength_[index]) {
                    beforeCoded();
                    out.Code(code, codeLength_[index]);
                    continue;
                }
            } else {
                codeLength_[index] = 0;
            }
            Block block;
            for (int i = 0; i < 16; ++i) {
                const std::uint32_t pixel = place.previous[(i >> 2) * width_ + (i & 3)];
                block.c[0][i] = kTo5[(pixel >> 16) & 0xFF];
                block.c[1][i] = kTo5[(pixel >> 8) & 0xFF];
                block.c[2][i] = kTo5[pixel & 0xFF];
            }
            if (!keyFrame && ErrorAgainst(block, place.decoded, width_) <= maxBlockError_) {
                ++skipRun;
                continue;
            }
            beforeCoded();
            std::uint8_t* const start = out.At();
            CodeBlock(block, maxBlockError_, out, place);
            codeLength_[index] = static_cast<std::uint8_t>(out.At() - start);
            std::memcpy(code, start, codeLength_[index]);
        }
    }
    band.trailingSkips = skipRun;
    band.used = static_cast<std::size_t>(out.At() - band.words.data());
}

Video1Frame Video1Encoder::Encode(const std::uint8_t* bottomUpPixels, int strideBytes) {
    Video1Frame frame;
    frame.keyFrame = framesDone_ == 0 || (keyFrameEvery_ > 0 && framesDone_ % keyFrameEvery_ == 0);
    ++framesDone_;

    std::atomic<std::size_t> next{0};
    const std::function<void()> takeBands = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < bands_.size();)
            EncodeBand(bands_[i], bottomUpPixels, strideBytes, frame.keyFrame);
    };
    if (workers_)
        workers_->Run(takeBands);
    else
        takeBands();

    // Join the bands: a skip run that ends a band goes on into the next one.
    const int blocksWide = width_ / 4;
    std::size_t size = 0;
    int run = 0;
    for (const Band& band : bands_) {
        if (!band.coded) {
            run += (band.endRow - band.firstRow) * blocksWide;
            continue;
        }
        size += 2 * SkipWords(run + band.leadingSkips) + band.used;
        run = band.trailingSkips;
    }
    size += 2 * SkipWords(run);
    frame.data.resize(size);
    SampleWriter out(frame.data.data());
    run = 0;
    for (const Band& band : bands_) {
        if (!band.coded) {
            run += (band.endRow - band.firstRow) * blocksWide;
            continue;
        }
        run += band.leadingSkips;
        out.Skips(run);
        out.Bytes(band.words.data(), band.used);
        run = band.trailingSkips;
    }
    out.Skips(run);
    return frame;
}

}  // namespace hsc
