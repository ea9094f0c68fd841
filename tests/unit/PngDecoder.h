/*
 * DecodePng walks the chunk list, checking each chunk's CRC, reading IHDR and joining the IDAT
 * data. It then checks the zlib header, inflates the data with Inflater from just after that
 * two-byte header, compares the Adler-32 trailer and undoes each row's filter to fill a
 * DecodedPng. Inflater reads data bits least significant first and Huffman codes most significant
 * first, as deflate stores them. Mismatches are reported through gtest EXPECT calls so decoding
 * goes on, while reads past the end throw from vector::at.
 */
#pragma once
// A PNG reader for the tests of the PNG writer: it reads the 8-bit RGB and RGBA
// files the writer produces (stored and fixed-Huffman deflate blocks only) and
// checks their structure and every checksum on the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "ByteReaders.h"

namespace hsc::testing {

// The colour types the writer uses.
enum class PngColour : std::uint8_t { Rgb = 2, Rgba = 6 };

// Filled by DecodePng: width and height come from IHDR, and pixels gets width entries for each of
// the height rows.
struct DecodedPng {
    int width = 0, height = 0;
    // Top-down; RGBA as (alpha << 24) | (red << 16) | (green << 8) | blue, RGB with a zero top byte.
    std::vector<std::uint32_t> pixels;
};

// Inflate for the stored and fixed-Huffman blocks the encoder writes.
class Inflater {
public:
    // in_ is held by reference, so the vector must outlive the Inflater; from is a byte offset,
    // turned into a bit position.
    Inflater(const std::vector<std::uint8_t>& in, std::size_t from) : in_(in), bit_(from * 8) {}
    // Decodes blocks until one has its final bit set, all into one output, so a back-reference can
    // reach into earlier blocks.
    std::vector<std::uint8_t> Run() {
        std::vector<std::uint8_t> out;
        bool last = false;
        while (!last) {
            last = Bits(1);
            const int type = Bits(2);
            if (type == 0) {
                // Stored block: skip to the next byte boundary and read the 16-bit length; the
                // next 16 bits, the length's complement, are read and dropped.
                bit_ = (bit_ + 7) & ~std::size_t{7};
                const int len = Bits(16);
                Bits(16);
                for (int i = 0; i < len; ++i) out.push_back(static_cast<std::uint8_t>(Bits(8)));
                continue;
            }
            // Only fixed Huffman blocks (type 1) are handled past this point; dynamic (2) and
            // reserved (3) throw.
            if (type != 1) throw std::runtime_error("unexpected block type");
            for (;;) {
                const int sym = Literal();
                if (sym < 256) {
                    out.push_back(static_cast<std::uint8_t>(sym));
                    continue;
                }
                if (sym == 256) break;
                // Symbols 257 to 285 index these length tables, and base plus extra bits gives the
                // length: symbol 265 is base 11 with 1 extra bit, so length 11 or 12.
                static const int lenBase[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                              31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
                static const int lenExtra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                               2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
                static const int distBase[] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                               33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                               1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
                const int li = sym - 257;
                const int len = lenBase[li] + Bits(lenExtra[li]);
                // Fixed distance codes are plain 5-bit codes. Codes 0 to 3 have no extra bits and
                // code d from 4 on has d / 2 - 1, so code 6 is base 9 plus 2 bits, which covers
                // distances 9 to 12.
                const int dcode = Code(5);
                const int dextra = dcode < 4 ? 0 : dcode / 2 - 1;
                const std::size_t dist = static_cast<std::size_t>(distBase[dcode] + Bits(dextra));
                // A distance larger than the output so far would read before its start.
                if (dist > out.size()) throw std::runtime_error("distance too far");
                // Copies one byte at a time, so a length longer than the distance repeats the
                // bytes just copied, as overlapping deflate matches need.
                for (int i = 0; i < len; ++i) out.push_back(out[out.size() - dist]);
            }
        }
        // Rounds the bit position up to a whole byte, where the Adler-32 trailer begins.
        end_ = (bit_ + 7) / 8;
        return out;
    }
    // The byte after the last block, once Run has returned.
    std::size_t End() const { return end_; }

private:
    // Deflate packs bits from each byte's lowest bit, so the first bit read becomes bit 0 of the
    // value; at() throws if the stream runs out.
    int Bits(int n) {
        int v = 0;
        for (int i = 0; i < n; ++i, ++bit_) v |= ((in_.at(bit_ / 8) >> (bit_ % 8)) & 1) << i;
        return v;
    }
    // Huffman codes are stored most significant bit first, the reverse of Bits.
    int Code(int n) {
        int v = 0;
        for (int i = 0; i < n; ++i) v = (v << 1) | Bits(1);
        return v;
    }
    // Fixed literal/length code: 7-bit codes 0 to 0x17 are symbols 256 to 279, 8-bit codes 0x30 to
    // 0xBF are literals 0 to 143 and 0xC0 to 0xC7 are symbols 280 to 287, and the remaining 9-bit
    // codes 0x190 to 0x1FF are literals 144 to 255.
    int Literal() {
        int c = Code(7);
        if (c <= 0x17) return 256 + c;
        c = (c << 1) | Bits(1);
        if (c >= 0x30 && c <= 0xBF) return c - 0x30;
        if (c >= 0xC0 && c <= 0xC7) return 280 + c - 0xC0;
        c = (c << 1) | Bits(1);
        return 144 + c - 0x190;
    }
    const std::vector<std::uint8_t>& in_;
    std::size_t bit_;
    std::size_t end_ = 0;
};

// CRC-32 with the reflected polynomial, computed bit by bit over n bytes starting at from. PNG's
// CRC covers the chunk type and data but not the length.
inline std::uint32_t Crc(const std::vector<std::uint8_t>& b, std::size_t from, std::size_t n) {
    std::uint32_t crc = 0xFFFFFFFF;
    for (std::size_t i = from; i < from + n; ++i) {
        crc ^= b.at(i);
        for (int k = 0; k < 8; ++k) crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    return ~crc;
}

// Decodes an 8-bit PNG that must have the given colour type, checking every checksum.
inline DecodedPng DecodePng(const std::vector<std::uint8_t>& png, PngColour colour) {
    const std::vector<std::uint8_t> sig{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_TRUE(png.size() >= sig.size() && std::equal(sig.begin(), sig.end(), png.begin()));
    DecodedPng image;
    std::vector<std::uint8_t> z;
    // Chunks start after the 8-byte signature. Each has a 4-byte big-endian length, a 4-byte type,
    // the data and a 4-byte CRC, hence the step of 12 + len.
    std::size_t at = 8;
    std::string lastType;
    while (at < png.size()) {
        const std::uint32_t len = Be32(png, at);
        lastType = Tag(png, at + 4);
        EXPECT_EQ(Be32(png, at + 8 + len), Crc(png, at + 4, len + 4)) << lastType;
        if (lastType == "IHDR") {
            image.width = static_cast<int>(Be32(png, at + 8));
            image.height = static_cast<int>(Be32(png, at + 12));
            EXPECT_EQ(png.at(at + 16), 8);                                  // bit depth
            EXPECT_EQ(png.at(at + 17), static_cast<std::uint8_t>(colour));  // colour type
            EXPECT_EQ(png.at(at + 20), 0);                                  // not interlaced
        } else if (lastType == "IDAT") {
            // IDAT chunks are joined in order, since the zlib stream may be split across several
            // of them.
            z.insert(z.end(), png.begin() + static_cast<long>(at) + 8, png.begin() + static_cast<long>(at + 8 + len));
        }
        at += 12 + len;
    }
    // IEND must be the last chunk and must end exactly at the end of the file.
    EXPECT_EQ(lastType, "IEND");
    EXPECT_EQ(at, png.size());
    // The two zlib header bytes, read as a big-endian number, must be a multiple of 31.
    EXPECT_EQ((z.at(0) * 256 + z.at(1)) % 31, 0);  // zlib header check
    Inflater inflater(z, 2);
    const std::vector<std::uint8_t> raw = inflater.Run();
    // Exactly four bytes, the Adler-32 trailer, must follow the last deflate block.
    EXPECT_EQ(inflater.End() + 4, z.size());
    std::uint32_t a = 1, b = 0;
    // Adler-32 of the inflated bytes: a starts at 1, both sums are taken modulo 65521, and the
    // trailer holds b in its high half.
    for (std::uint8_t v : raw) a = (a + v) % 65521, b = (b + a) % 65521;
    EXPECT_EQ(Be32(z, z.size() - 4), (b << 16) | a);

    const std::size_t channels = colour == PngColour::Rgba ? 4 : 3;
    const std::size_t stride = static_cast<std::size_t>(image.width) * channels;
    // Each row is one filter-type byte followed by width * channels bytes.
    EXPECT_EQ(raw.size(), (stride + 1) * image.height);
    // prev starts as zeros, so the first row's up and upper-left neighbours count as zero, as PNG
    // defines.
    std::vector<std::uint8_t> prev(stride, 0), line(stride);
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* row = &raw.at(y * (stride + 1));
        const int filter = row[0];
        EXPECT_LE(filter, 4) << "row " << y;
        for (std::size_t i = 0; i < stride; ++i) {
            // Neighbours are the same channel one pixel to the left, above and above-left, taken
            // from already reconstructed bytes; past the left edge they are zero.
            const int left = i >= channels ? line[i - channels] : 0, up = prev[i];
            const int ul = i >= channels ? prev[i - channels] : 0;
            const int p = left + up - ul, pa = std::abs(p - left), pb = std::abs(p - up), pc = std::abs(p - ul);
            const int paeth = (pa <= pb && pa <= pc) ? left : (pb <= pc ? up : ul);
            // Filter 0 is none, 1 sub, 2 up, 3 average rounded down and 4 Paeth; the cast to a
            // byte makes the addition wrap modulo 256.
            const int pred = filter == 0   ? 0
                             : filter == 1 ? left
                             : filter == 2 ? up
                             : filter == 3 ? (left + up) / 2
                                           : paeth;
            line[i] = static_cast<std::uint8_t>(row[1 + i] + pred);
        }
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* q = &line[x * channels];
            // RGB pixels get a zero top byte, as the layout in DecodedPng describes.
            const std::uint32_t alpha = channels == 4 ? q[3] : 0;
            image.pixels.push_back((alpha << 24) | (q[0] << 16) | (q[1] << 8) | q[2]);
        }
        prev = line;
    }
    return image;
}

}  // namespace hsc::testing
