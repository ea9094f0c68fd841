/*
 * Builds PNG files. Each row is turned into RGB or RGBA bytes and stored with whichever of the
 * five PNG filters scores lowest. All the rows are then deflated by a small encoder and wrapped as
 * a zlib stream with an Adler-32 trailer. The result is one IDAT chunk between IHDR and IEND, and
 * each chunk ends with a CRC-32. WriteLiteral and WriteMatch put fixed Huffman codes into one
 * BitWriter, which Deflate must flush last. The two EncodePng overloads differ only in the channel
 * count.
 */
#include "image/PngFile.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

namespace hsc {
namespace {

// PNG fields are big-endian, unlike the helpers of LittleEndian.h.
void Put32Be(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

std::uint32_t Crc32(const std::uint8_t* data, std::size_t n) {
    // The table is built once, on the first call, and kept for later calls.
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    // The CRC starts from all ones and is inverted at the end, as PNG's CRC-32 requires.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

std::uint32_t Adler32(const std::vector<std::uint8_t>& data) {
    // Empty input gives 1.
    std::uint32_t a = 1, b = 0;
    std::size_t i = 0;
    while (i < data.size()) {
        // 5552 bytes is the longest stretch whose sums cannot overflow 32 bits.
        const std::size_t end = std::min(data.size(), i + 5552);
        for (; i < end; ++i) {
            a += data[i];
            b += a;
        }
        // Both sums are reduced modulo 65521 after each stretch, as Adler-32 defines them.
        a %= 65521;
        b %= 65521;
    }
    return (b << 16) | a;
}

class BitWriter {
public:
    explicit BitWriter(std::vector<std::uint8_t>& out) : out_(out) {}
    // Plain values go least significant bit first.
    void Bits(std::uint32_t value, int count) {
        // count must stay below 32, since 1u << 32 is undefined; callers here pass at most 13.
        // used_ is below 8 between calls, so the 64-bit accumulator never holds more than 7 + 31
        // bits.
        acc_ |= static_cast<std::uint64_t>(value & ((1u << count) - 1)) << used_;
        used_ += count;
        while (used_ >= 8) {
            out_.push_back(static_cast<std::uint8_t>(acc_));
            acc_ >>= 8;
            used_ -= 8;
        }
    }
    // Huffman codes go most significant bit first.
    void Code(std::uint32_t code, int length) {
        std::uint32_t reversed = 0;
        // The bits are mirrored, e.g. code 110 of length 3 becomes 011, so Bits sends the top bit
        // first.
        for (int i = 0; i < length; ++i) reversed |= ((code >> i) & 1) << (length - 1 - i);
        Bits(reversed, length);
    }
    void Flush() {
        // The last partial byte is padded with zero bits. This must follow the end-of-block code,
        // or its bits are lost.
        if (used_ > 0) out_.push_back(static_cast<std::uint8_t>(acc_));
        acc_ = 0, used_ = 0;
    }

private:
    std::vector<std::uint8_t>& out_;
    std::uint64_t acc_ = 0;
    int used_ = 0;
};

// The fixed literal/length code of deflate.
void WriteLiteral(BitWriter& w, int symbol) {
    // Literals 0..143 take 8 bits from 0x30, 144..255 take 9 bits from 0x190, 256..279 take 7 bits
    // from 0, and 280..287 take 8 bits from 0xC0. For example, byte 65 is sent as code 0x71 in 8
    // bits.
    if (symbol < 144)
        w.Code(0x30 + symbol, 8);
    else if (symbol < 256)
        w.Code(0x190 + symbol - 144, 9);
    else if (symbol < 280)
        w.Code(symbol - 256, 7);
    else
        w.Code(0xC0 + symbol - 280, 8);
}

// Base value and extra-bit count of length symbols 257..285 and of distance codes 0..29.
constexpr int kLenBase[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                            31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr int kLenExtra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr int kDistBase[] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                             193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr int kDistExtra[] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                              6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

void WriteMatch(BitWriter& w, int length, int distance) {
    // The search goes down to the last base not above the length: 20 finds base 19 at index 12,
    // giving symbol 269 and extra value 1 in 2 bits; 258 gives index 28 with no extra bits.
    int li = 28;
    while (kLenBase[li] > length) --li;
    WriteLiteral(w, 257 + li);
    w.Bits(length - kLenBase[li], kLenExtra[li]);
    // Distance 100 finds base 97 at index 13, so it is sent as code 13 in 5 bits and then the
    // value 3 in 5 extra bits.
    int di = 29;
    while (kDistBase[di] > distance) --di;
    w.Code(di, 5);
    w.Bits(distance - kDistBase[di], kDistExtra[di]);
}

// One final fixed-Huffman block with greedy hash-chain matching: small code,
// and icons and screen captures (long runs of one colour) shrink well with it.
std::vector<std::uint8_t> Deflate(const std::vector<std::uint8_t>& in) {
    constexpr int kWindow = 32768, kMinMatch = 3, kMaxMatch = 258, kMaxChain = 64;
    constexpr int kHashBits = 15;
    std::vector<std::uint8_t> out;
    out.reserve(in.size() / 4 + 64);
    BitWriter w(out);
    w.Bits(1, 1);  // final block
    w.Bits(1, 2);  // fixed Huffman codes
    // head keeps the newest position for each hash and prev links a position to the previous one
    // with the same hash; -1 ends a chain.
    std::vector<int> head(1 << kHashBits, -1), prev(in.size(), -1);
    // The hash reads three bytes, so it is only called where at least three remain.
    auto hash = [&](std::size_t i) { return ((in[i] << 10) ^ (in[i + 1] << 5) ^ in[i + 2]) & ((1 << kHashBits) - 1); };
    auto insert = [&](std::size_t i) {
        if (i + kMinMatch > in.size()) return;
        int h = hash(i);
        prev[i] = head[h];
        head[h] = static_cast<int>(i);
    };
    std::size_t i = 0;
    while (i < in.size()) {
        int bestLen = 0, bestDist = 0;
        if (i + kMinMatch <= in.size()) {
            int limit = static_cast<int>(std::min<std::size_t>(kMaxMatch, in.size() - i));
            int chain = kMaxChain;
            for (int cand = head[hash(i)]; cand >= 0 && chain-- > 0; cand = prev[cand]) {
                int dist = static_cast<int>(i) - cand;
                // Chains run from newest to oldest, so once one candidate is out of the 32768-byte
                // window, all later ones are too.
                if (dist > kWindow) break;
                int len = 0;
                while (len < limit && in[cand + len] == in[i + len]) ++len;
                if (len > bestLen) {
                    // Only a strictly longer match replaces the best, so among equal lengths the
                    // nearest candidate wins.
                    bestLen = len, bestDist = dist;
                    if (len == limit) break;
                }
            }
        }
        if (bestLen >= kMinMatch) {
            WriteMatch(w, bestLen, bestDist);
            // Every position inside the match goes into the chains so that later matches can start
            // there.
            for (int k = 0; k < bestLen; ++k) insert(i + k);
            i += bestLen;
        } else {
            WriteLiteral(w, in[i]);
            insert(i);
            ++i;
        }
    }
    // Symbol 256 ends the block.
    WriteLiteral(w, 256);
    w.Flush();
    return out;
}

int Paeth(int a, int b, int c) {
    // Ties go to a, then to b, in the order PNG defines.
    int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

void PutChunk(std::vector<std::uint8_t>& out, std::string_view type, const std::vector<std::uint8_t>& data) {
    Put32Be(out, static_cast<std::uint32_t>(data.size()));
    // The CRC covers the type and the data, not the length.
    std::size_t start = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    Put32Be(out, Crc32(out.data() + start, out.size() - start));
}

void CheckImage(int width, int height, const std::vector<std::uint32_t>& pixels) {
    if (width <= 0 || height <= 0 || pixels.size() != static_cast<std::size_t>(width) * height) {
        throw std::invalid_argument("image size does not match its pixels");
    }
}

// channels is 3 (RGB, colour type 2) or 4 (RGBA, colour type 6).
std::vector<std::uint8_t> Encode(int width, int height, const std::vector<std::uint32_t>& pixels, int channels) {
    CheckImage(width, height, pixels);
    const std::size_t stride = static_cast<std::size_t>(width) * channels;
    const std::size_t bpp = static_cast<std::size_t>(channels);
    std::vector<std::uint8_t> raw;
    raw.reserve((stride + 1) * height);
    // above starts as zeros, which is what PNG takes as the row above the first one.
    std::vector<std::uint8_t> line(stride), above(stride, 0), candidate(stride), best(stride);
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* row = pixels.data() + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = row[x];
            std::uint8_t* q = &line[static_cast<std::size_t>(x) * bpp];
            q[0] = static_cast<std::uint8_t>(p >> 16), q[1] = static_cast<std::uint8_t>(p >> 8);
            q[2] = static_cast<std::uint8_t>(p);
            if (channels == 4) q[3] = static_cast<std::uint8_t>(p >> 24);
        }
        // Each row takes the filter with the smallest sum of magnitudes.
        long bestScore = -1;
        std::uint8_t bestFilter = 0;
        for (std::uint8_t filter = 0; filter < 5; ++filter) {
            long score = 0;
            for (std::size_t i = 0; i < stride; ++i) {
                // a is the same channel one pixel to the left, b is the byte above and c is
                // above-left; positions outside the row count as 0.
                int a = i >= bpp ? line[i - bpp] : 0, b = above[i], c = i >= bpp ? above[i - bpp] : 0;
                int predictor = filter == 0   ? 0
                                : filter == 1 ? a
                                : filter == 2 ? b
                                : filter == 3 ? (a + b) / 2
                                              : Paeth(a, b, c);
                // The difference wraps modulo 256.
                candidate[i] = static_cast<std::uint8_t>(line[i] - predictor);
                // Residuals are scored as signed values, so 250 counts as 6; values near zero
                // compress better.
                score += candidate[i] < 128 ? candidate[i] : 256 - candidate[i];
            }
            // Only a strictly lower score wins, so ties keep the lower filter number. The swap
            // keeps the winner without copying it, and candidate is rewritten on the next pass.
            if (bestScore < 0 || score < bestScore) bestScore = score, bestFilter = filter, best.swap(candidate);
        }
        raw.push_back(bestFilter);
        raw.insert(raw.end(), best.begin(), best.end());
        // The unfiltered bytes become the row above, since PNG predicts from raw bytes, not from
        // residuals.
        above.swap(line);
    }
    std::vector<std::uint8_t> z{0x78, 0x01};
    std::vector<std::uint8_t> body = Deflate(raw);
    z.insert(z.end(), body.begin(), body.end());
    // Adler-32 is taken over the uncompressed filtered data.
    Put32Be(z, Adler32(raw));

    std::vector<std::uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> ihdr;
    Put32Be(ihdr, static_cast<std::uint32_t>(width));
    Put32Be(ihdr, static_cast<std::uint32_t>(height));
    // 8 bits a channel, deflate, adaptive filters, no interlace.
    ihdr.insert(ihdr.end(), {8, static_cast<std::uint8_t>(channels == 4 ? 6 : 2), 0, 0, 0});
    PutChunk(out, "IHDR", ihdr);
    PutChunk(out, "IDAT", z);
    PutChunk(out, "IEND", {});
    return out;
}

}  // namespace

std::vector<std::uint8_t> EncodePng(int width, int height, const std::vector<std::uint32_t>& pixels) {
    // Alpha comes from the top byte of each pixel.
    return Encode(width, height, pixels, 4);
}

std::vector<std::uint8_t> EncodePng(const Image& picture) {
    return Encode(picture.width, picture.height, picture.pixels, 3);
}

}  // namespace hsc
