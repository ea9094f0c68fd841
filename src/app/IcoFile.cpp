/*
 * Builds ICO files and PNG images in memory from 32-bit pixels laid out as alpha, red, green, blue
 * from the top byte down. MakeIco encodes each image first: a 256-pixel image as a PNG through
 * EncodePng, any smaller one as a bottom-up bitmap with an AND mask. It then writes the directory,
 * whose offsets depend on those sizes. EncodePng filters each row, compresses the rows with the
 * single-block deflate here and wraps the result in zlib and PNG chunks with the CRC and Adler
 * checksums. Invalid sizes throw invalid_argument.
 */
#include "app/IcoFile.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

namespace hsc {
namespace {

// Little-endian writers for the ICO and bitmap fields. Put32Be gives the big-endian order that PNG
// uses. Example: Put32 of 0x01020304 appends 04 03 02 01, and Put32Be appends 01 02 03 04.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
void Put32Be(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// Table-driven CRC-32 with the start value and the result both inverted; the table is built once,
// on the first call. Passing an earlier result as crc continues a checksum over more data.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t n, std::uint32_t crc = 0) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (std::size_t i = 0; i < n; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// Adler-32 of the filtered rows, which the zlib wrapper appends after the deflate data. Example:
// the single byte 1 gives a = 2 and b = 2, so the result is 0x00020002.
std::uint32_t Adler32(const std::vector<std::uint8_t>& data) {
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t v : data) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

// Packs bits into bytes from the lowest bit upward. The last partial byte is written only by
// Flush, padded with zero bits, so Flush must follow the last code. Flush on a byte boundary
// writes nothing.
class BitWriter {
public:
    explicit BitWriter(std::vector<std::uint8_t>& out) : out_(out) {}
    // Plain values go least significant bit first.
    void Bits(std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i) Bit((value >> i) & 1);
    }
    // Huffman codes go most significant bit first.
    void Code(std::uint32_t code, int length) {
        for (int i = length - 1; i >= 0; --i) Bit((code >> i) & 1);
    }
    void Flush() {
        if (used_) out_.push_back(acc_);
        acc_ = 0, used_ = 0;
    }

private:
    void Bit(std::uint32_t b) {
        acc_ |= static_cast<std::uint8_t>(b << used_);
        if (++used_ == 8) Flush();
    }
    std::vector<std::uint8_t>& out_;
    std::uint8_t acc_ = 0;
    int used_ = 0;
};

// The fixed literal/length code of deflate.
void WriteLiteral(BitWriter& w, int symbol) {
    // Example: literal 65 is code 0x30 + 65 = 0x71 in 8 bits, literal 200 is 0x190 + 56 in 9 bits,
    // and end-of-block 256 is code 0 in 7 bits.
    if (symbol < 144)
        w.Code(0x30 + symbol, 8);
    else if (symbol < 256)
        w.Code(0x190 + symbol - 144, 9);
    else if (symbol < 280)
        w.Code(symbol - 256, 7);
    else
        w.Code(0xC0 + symbol - 280, 8);
}

// Bases and extra-bit counts for deflate's 29 length symbols, from 257 to 285, and for its 30
// distance codes. WriteMatch searches these tables from the top.
constexpr int kLenBase[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                            31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr int kLenExtra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr int kDistBase[] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                             193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr int kDistExtra[] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                              6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Takes the highest base not above the value and sends the remainder in extra bits. Example:
// length 12 stops at base 11 (index 8), giving symbol 265 and one extra bit of 1. Distance 100
// stops at base 97 (index 13), giving 5-bit code 13 and then 5 extra bits holding 3.
void WriteMatch(BitWriter& w, int length, int distance) {
    int li = 28;
    while (kLenBase[li] > length) --li;
    WriteLiteral(w, 257 + li);
    w.Bits(length - kLenBase[li], kLenExtra[li]);
    int di = 29;
    while (kDistBase[di] > distance) --di;
    w.Code(di, 5);
    w.Bits(distance - kDistBase[di], kDistExtra[di]);
}

// One final fixed-Huffman block with greedy hash-chain matching: small code,
// and icons (large runs of transparent pixels) shrink well with it.
std::vector<std::uint8_t> Deflate(const std::vector<std::uint8_t>& in) {
    constexpr int kWindow = 32768, kMinMatch = 3, kMaxMatch = 258, kMaxChain = 64;
    constexpr int kHashBits = 15;
    std::vector<std::uint8_t> out;
    BitWriter w(out);
    w.Bits(1, 1);  // final block
    w.Bits(1, 2);  // fixed Huffman codes
    // head maps each 15-bit hash of three bytes to the latest position with that hash. prev links
    // each position to the earlier one with the same hash, so every chain runs newest first.
    std::vector<int> head(1 << kHashBits, -1), prev(in.size(), -1);
    auto hash = [&](std::size_t i) { return ((in[i] << 10) ^ (in[i + 1] << 5) ^ in[i + 2]) & ((1 << kHashBits) - 1); };
    auto insert = [&](std::size_t i) {
        // Positions within two bytes of the end are never hashed, since the hash reads three
        // bytes.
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
            // At most 64 candidates are tried. The walk stops at the first candidate beyond the
            // window, since the chain only gets older from there. Only a strictly longer match
            // replaces the best, so the nearest of equal length wins. Matches may overlap the
            // current position: a run of one byte becomes a literal followed by a match at
            // distance 1.
            for (int cand = head[hash(i)]; cand >= 0 && chain-- > 0; cand = prev[cand]) {
                int dist = static_cast<int>(i) - cand;
                if (dist > kWindow) break;
                int len = 0;
                while (len < limit && in[cand + len] == in[i + len]) ++len;
                if (len > bestLen) {
                    bestLen = len, bestDist = dist;
                    if (len == limit) break;
                }
            }
        }
        // Greedy: a match is taken at once, without checking whether the next byte starts a better
        // one. Every byte it covers is still hashed, so later matches can refer back to it.
        if (bestLen >= kMinMatch) {
            WriteMatch(w, bestLen, bestDist);
            for (int k = 0; k < bestLen; ++k) insert(i + k);
            i += bestLen;
        } else {
            WriteLiteral(w, in[i]);
            insert(i);
            ++i;
        }
    }
    // An empty input still gives the three header bits plus this 7-bit code, which makes two
    // bytes.
    WriteLiteral(w, 256);
    w.Flush();
    return out;
}

// Picks the neighbour nearest to a + b - c, with ties going to the left neighbour, then to the one
// above. Example: a = 10, b = 20, c = 15 gives p = 15, so c is chosen.
int Paeth(int a, int b, int c) {
    int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// The length counts only the data, while the CRC covers the type and the data; that is why the CRC
// is taken from start.
void PutChunk(std::vector<std::uint8_t>& out, std::string_view type, const std::vector<std::uint8_t>& data) {
    Put32Be(out, static_cast<std::uint32_t>(data.size()));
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

// The BMP form of an icon image: header, bottom-up BGRA rows, AND mask.
std::vector<std::uint8_t> IconBitmap(const IconImage& img) {
    // Pads each mask row, at one bit per pixel, to a multiple of four bytes. Example: n = 20 needs
    // 3 bytes and gets 4; n = 48 gets 8.
    int n = img.size;
    int maskStride = ((n + 31) / 32) * 4;
    std::vector<std::uint8_t> out;
    Put32(out, 40);
    Put32(out, n);
    Put32(out, 2 * n);  // colour rows plus mask rows
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, 0);
    // Example: n = 48 gives 9216 colour bytes plus 384 mask bytes, so 9600.
    Put32(out, static_cast<std::uint32_t>(n * n * 4 + maskStride * n));
    Put32(out, 0), Put32(out, 0), Put32(out, 0), Put32(out, 0);
    // Rows go bottom first. Put32 of an alpha-red-green-blue pixel writes the bytes in the order
    // blue, green, red, alpha.
    for (int y = n - 1; y >= 0; --y) {
        for (int x = 0; x < n; ++x) Put32(out, img.pixels[static_cast<std::size_t>(y) * n + x]);
    }
    for (int y = n - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(maskStride, 0);
        for (int x = 0; x < n; ++x) {
            // A pixel with zero alpha sets its mask bit; bits go most significant first within
            // each byte.
            if ((img.pixels[static_cast<std::size_t>(y) * n + x] >> 24) == 0) row[x / 8] |= 0x80 >> (x % 8);
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

}  // namespace

std::vector<std::uint8_t> EncodePng(int width, int height, const std::vector<std::uint32_t>& pixels) {
    CheckImage(width, height, pixels);
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> raw;
    raw.reserve((stride + 1) * height);
    std::vector<std::uint8_t> line(stride), above(stride, 0), candidate(stride), best(stride);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint32_t p = pixels[static_cast<std::size_t>(y) * width + x];
            std::uint8_t* q = &line[static_cast<std::size_t>(x) * 4];
            q[0] = static_cast<std::uint8_t>(p >> 16), q[1] = static_cast<std::uint8_t>(p >> 8);
            q[2] = static_cast<std::uint8_t>(p), q[3] = static_cast<std::uint8_t>(p >> 24);
        }
        // Each row takes the filter with the smallest sum of magnitudes.
        long bestScore = -1;
        std::uint8_t bestFilter = 0;
        for (std::uint8_t filter = 0; filter < 5; ++filter) {
            long score = 0;
            for (std::size_t i = 0; i < stride; ++i) {
                // a is the same byte one pixel to the left, b the byte above, and c the byte
                // above-left. All are 0 outside the image; above starts zeroed for the first row.
                int a = i >= 4 ? line[i - 4] : 0, b = above[i], c = i >= 4 ? above[i - 4] : 0;
                int predictor = filter == 0   ? 0
                                : filter == 1 ? a
                                : filter == 2 ? b
                                : filter == 3 ? (a + b) / 2
                                              : Paeth(a, b, c);
                candidate[i] = static_cast<std::uint8_t>(line[i] - predictor);
                // Each residual is scored as a signed byte, so 250 counts as 6.
                score += candidate[i] < 128 ? candidate[i] : 256 - candidate[i];
            }
            // The strict comparison keeps the earlier filter on ties. The swap moves the winner
            // into best and recycles the old buffer.
            if (bestScore < 0 || score < bestScore) bestScore = score, bestFilter = filter, best.swap(candidate);
        }
        raw.push_back(bestFilter);
        raw.insert(raw.end(), best.begin(), best.end());
        above.swap(line);
    }
    // The zlib wrapper: two header bytes, the deflate body, then the big-endian Adler-32 of raw.
    std::vector<std::uint8_t> z{0x78, 0x01};
    std::vector<std::uint8_t> body = Deflate(raw);
    z.insert(z.end(), body.begin(), body.end());
    Put32Be(z, Adler32(raw));

    // Writes the signature, then IHDR, a single IDAT with the whole zlib stream, and an empty
    // IEND.
    std::vector<std::uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> ihdr;
    Put32Be(ihdr, static_cast<std::uint32_t>(width));
    Put32Be(ihdr, static_cast<std::uint32_t>(height));
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, deflate, adaptive filters, no interlace
    PutChunk(out, "IHDR", ihdr);
    PutChunk(out, "IDAT", z);
    PutChunk(out, "IEND", {});
    return out;
}

std::vector<std::uint8_t> MakeIco(const std::vector<IconImage>& images) {
    std::vector<std::vector<std::uint8_t>> entries;
    for (const IconImage& img : images) {
        if (img.size < 1 || img.size > 256) throw std::invalid_argument("icon size must be 1 to 256");
        CheckImage(img.size, img.size, img.pixels);
        // Every image is checked and encoded before any output starts, so a bad image throws with
        // nothing written. The directory needs each entry's byte count and offset.
        entries.push_back(img.size == 256 ? EncodePng(256, 256, img.pixels) : IconBitmap(img));
    }
    std::vector<std::uint8_t> out;
    Put16(out, 0);
    Put16(out, 1);  // icon, not cursor
    Put16(out, static_cast<std::uint32_t>(images.size()));
    // Image data starts after the 6-byte header and one 16-byte entry per image, so with two
    // images it starts at 38. An empty list yields just the header, with a count of 0.
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        // The size byte cannot hold 256, so 0 stands for 256.
        std::uint8_t dim = static_cast<std::uint8_t>(images[i].size == 256 ? 0 : images[i].size);
        out.push_back(dim);
        out.push_back(dim);
        out.push_back(0);  // no palette
        out.push_back(0);
        Put16(out, 1);   // planes
        Put16(out, 32);  // bits per pixel
        Put32(out, static_cast<std::uint32_t>(entries[i].size()));
        Put32(out, offset);
        offset += static_cast<std::uint32_t>(entries[i].size());
    }
    for (const auto& e : entries) out.insert(out.end(), e.begin(), e.end());
    return out;
}

}  // namespace hsc
