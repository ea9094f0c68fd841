#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace hsc {

// A small, fast lossless compressor for the undo steps: greedy LZ over the
// bytes, optionally also copying from a dictionary (the file a step starts
// from), so rows a crop kept and runs a flat picture repeats cost a few bytes.
//
// The stream is a sequence of operations, each opened by a varint v:
// v even: a literal of v / 2 bytes follows; v odd: a copy of v / 2 + kMinMatch
// bytes from a varint distance back in dictionary + output (distance 1 is the
// byte just written), which may overlap what it writes.
inline constexpr std::size_t kMinMatch = 4;

// Appends the compressed form of data to out.
void CompressBytes(std::span<const std::uint8_t> data, std::span<const std::uint8_t> dictionary,
                   std::vector<std::uint8_t>& out);
std::vector<std::uint8_t> CompressBytes(std::span<const std::uint8_t> data,
                                        std::span<const std::uint8_t> dictionary = {});

// Decodes exactly out.size() bytes into out; raises std::runtime_error for a
// stream that does not decode to that size (never reads or writes outside its spans).
void DecompressBytes(std::span<const std::uint8_t> compressed, std::span<const std::uint8_t> dictionary,
                     std::span<std::uint8_t> out);

// A 64-bit digest of bytes, to tell that a file is the one a step was made from.
std::uint64_t DigestOf(std::span<const std::uint8_t> bytes);

}  // namespace hsc
