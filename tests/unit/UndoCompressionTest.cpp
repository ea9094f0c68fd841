/*
 * Tests CompressBytes and DecompressBytes with an optional dictionary that the stream may copy
 * from. It checks exact round trips with size bounds, and checks that cut or malformed streams and
 * a wrong output size are refused with std::runtime_error. It also checks that DigestOf tells
 * near-identical inputs apart. DecompressBytes writes into a buffer the caller sizes, so the
 * caller must know the decoded size.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "MixHash.h"
#include "editor/UndoCompression.h"

using namespace hsc;
using hsc::testing::MixHash;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Noise(std::size_t n, std::uint32_t seed) {
    Bytes bytes(n);
    // Each seed gives its own repeatable byte stream, treated here as not compressible.
    for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(MixHash(seed * 0x9E3779B9u + i));
    return bytes;
}

// A run of bytes repeating every period bytes, as a flat colour of a 24-bit picture repeats every 3.
Bytes Pattern(std::size_t n, std::size_t period) {
    Bytes bytes(n);
    // Bytes depend only on i % period, so the run repeats exactly every period bytes.
    for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(MixHash(i % period));
    return bytes;
}

Bytes Concat(const Bytes& a, const Bytes& b) {
    Bytes out = a;
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

Bytes Slice(const Bytes& bytes, std::size_t from, std::size_t n) {
    return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.begin() + static_cast<std::ptrdiff_t>(from + n));
}

Bytes RoundTrip(const Bytes& data, const Bytes& dictionary, std::size_t& compressedSize) {
    const Bytes compressed = CompressBytes(data, dictionary);
    compressedSize = compressed.size();
    // Pre-filling with 0xAA makes any byte the decoder fails to write show as a mismatch, even
    // where the data is zero.
    Bytes out(data.size(), 0xAA);
    DecompressBytes(compressed, dictionary, out);
    return out;
}

}  // namespace

// Every kind of input comes back exactly, and what repeats (runs, short
// periods, stretches of the dictionary) costs a small part of its size;
// what does not repeat costs barely more than itself.
TEST(UndoCompression, RoundTripsAndShrinksWhatRepeats) {
    const Bytes noise = Noise(200000, 1);
    const Bytes page = Noise(300000, 2);
    struct Case {
        std::string name;
        Bytes data;
        Bytes dictionary;
        std::size_t atMost;  // compressed bytes
    };
    // For the atMost bounds, noise may grow by about 1% plus a few bytes, a second copy of noise
    // costs little more, and a 250000-byte stretch of the dictionary fits in 64.
    const Case cases[] = {
        {"empty", {}, {}, 0},
        {"one byte", {7}, {}, 2},
        {"shorter than a match", {1, 2, 3}, noise, 4},
        {"zeros", Bytes(3000000, 0), {}, 16},
        {"period 3", Pattern(1000000, 3), {}, 32},
        {"period 5760 (a row)", Pattern(1000000, 5760), {}, 5760 + 64},
        {"noise", noise, {}, noise.size() + noise.size() / 100 + 16},
        {"noise twice", Concat(noise, noise), {}, noise.size() + noise.size() / 100 + 32},
        {"a stretch of the dictionary", Slice(page, 1001, 250000), page, 64},
        {"rows of the dictionary between new bytes",
         Concat(Concat(Noise(500, 3), Slice(page, 777, 100000)), Concat(Noise(500, 4), Slice(page, 150003, 100000))),
         page, 1000 + 200},
        {"the dictionary's end, then its own repeats",
         Concat(Slice(page, page.size() - 5000, 5000), Slice(page, page.size() - 5000, 5000)), page, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t size = 0;
        EXPECT_EQ(RoundTrip(c.data, c.dictionary, size), c.data);
        EXPECT_LE(size, c.atMost);
    }
}

// A stream that is cut, that reaches before its dictionary, or that decodes
// to another size is refused, never read or written past its ends.
TEST(UndoCompression, ABadStreamIsRefused) {
    const Bytes data = Concat(Noise(1000, 5), Pattern(5000, 7));
    const Bytes dictionary = Noise(300, 6);
    // The input starts with 100 bytes of the dictionary, so the stream relies on it and fails
    // without it.
    const Bytes compressed = CompressBytes(Concat(Slice(dictionary, 10, 100), data), dictionary);
    Bytes out(100 + data.size());
    // Decoding the whole stream first shows it is valid, so each refusal below comes from the
    // change made to it.
    DecompressBytes(compressed, dictionary, out);
    struct Case {
        std::string name;
        Bytes stream;
        Bytes dictionary;
        std::size_t size;
    };
    const Case cases[] = {
        {"cut short", Slice(compressed, 0, compressed.size() - 3), dictionary, out.size()},
        {"without its dictionary", compressed, {}, out.size()},
        {"decoding to more", compressed, dictionary, out.size() - 1},
        {"decoding to less", compressed, dictionary, out.size() + 1},
        {"a copy from before everything", {1, 9}, {}, 5},
        {"a copy of distance zero", {0x02, 0x41, 0x01, 0x00}, {}, 6},
        {"a number that never ends", Bytes(12, 0xFF), {}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sizes off by one either way are refused, so the decoded size must match the buffer
        // exactly.
        Bytes target(c.size);
        EXPECT_THROW(DecompressBytes(c.stream, c.dictionary, target), std::runtime_error);
    }
}

TEST(UndoCompression, TheDigestTellsFilesApart) {
    const Bytes file = Noise(100001, 8);
    Bytes changed = file;
    // One flipped bit deep inside a 100001-byte input must change the digest.
    changed[77777] ^= 1;
    Bytes longer = file;
    longer.push_back(0);
    EXPECT_EQ(DigestOf(file), DigestOf(Bytes(file)));
    EXPECT_NE(DigestOf(file), DigestOf(changed));
    EXPECT_NE(DigestOf(file), DigestOf(longer));
    // Runs of zero bytes that differ only in length must differ, so the length counts too.
    EXPECT_NE(DigestOf(Bytes(64, 0)), DigestOf(Bytes(65, 0)));
}
