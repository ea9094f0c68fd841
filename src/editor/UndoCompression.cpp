#include "editor/UndoCompression.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace hsc {
namespace {

constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

std::uint32_t Load32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

std::uint64_t Load64(const std::uint8_t* p) {
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// How many bytes from a and b agree, up to limit.
std::size_t CommonLength(const std::uint8_t* a, const std::uint8_t* b, std::size_t limit) {
    std::size_t n = 0;
    while (n + 8 <= limit) {
        const std::uint64_t diff = Load64(a + n) ^ Load64(b + n);
        if (diff) return n + static_cast<std::size_t>(std::countr_zero(diff)) / 8;
        n += 8;
    }
    while (n < limit && a[n] == b[n]) ++n;
    return n;
}

void PutVarint(std::vector<std::uint8_t>& out, std::uint64_t v) {
    while (v >= 0x80) {
        out.push_back(static_cast<std::uint8_t>(v | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(v));
}

std::uint64_t GetVarint(std::span<const std::uint8_t> in, std::size_t& at) {
    std::uint64_t v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        if (at >= in.size()) throw std::runtime_error("compressed step cut short");
        const std::uint8_t byte = in[at++];
        v |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
        if (!(byte & 0x80)) return v;
    }
    throw std::runtime_error("compressed step holds a bad number");
}

// A table of at most 2^20 positions (4 MB): a larger one costs more to come by
// (fresh memory, every page faulted in) than the matches it would add save,
// as an edit's rows repeat in long runs that a sparser table still finds.
constexpr int kMostBits = 20;

class Compressor {
public:
    Compressor(std::span<const std::uint8_t> data, std::span<const std::uint8_t> dictionary,
               std::vector<std::uint8_t>& out)
        : data_(data), dict_(dictionary), out_(out) {
        const std::size_t total = dict_.size() + data_.size();
        while (bits_ < kMostBits && (std::size_t{1} << bits_) < total / 2) ++bits_;
        table_.assign(std::size_t{1} << bits_, kNone);  // within the memory of the last one
        // Every second position of the dictionary: a match is still found
        // within two bytes of where it starts, at half the cost, as the data
        // is searched at positions of either parity (the steps are odd).
        for (std::size_t s = 0; s + kMinMatch <= dict_.size(); s += 2)
            table_[Hash(Load32(dict_.data() + s))] = static_cast<std::uint32_t>(s);
    }

    void Run() {
        const std::size_t n = data_.size();
        const std::size_t d = dict_.size();
        std::size_t i = 0, literal = 0, misses = 0;
        std::uint64_t lastDistance = 0;
        while (i + kMinMatch <= n) {
            const std::uint64_t v = d + i;
            std::size_t best = 0;
            std::uint64_t bestDistance = 0;
            if (lastDistance && lastDistance <= v) {
                best = MatchAt(v - lastDistance, i);
                bestDistance = lastDistance;
            }
            std::uint32_t& slot = table_[Hash(Load32(data_.data() + i))];
            const std::uint32_t candidate = slot;
            slot = static_cast<std::uint32_t>(v);
            if (candidate != kNone && candidate < v && v - candidate != lastDistance) {
                const std::size_t length = MatchAt(candidate, i);
                if (length > best) {
                    best = length;
                    bestDistance = v - candidate;
                }
            }
            if (best < kMinMatch) {
                // Data that does not repeat is passed over ever faster.
                i += 1 + 2 * (++misses >> 7);
                continue;
            }
            Literal(literal, i);
            PutVarint(out_, ((best - kMinMatch) << 1) | 1);
            PutVarint(out_, bestDistance);
            i += best;
            literal = i;
            lastDistance = bestDistance;
            misses = 0;
        }
        Literal(literal, n);
    }

private:
    std::size_t Hash(std::uint32_t key) const { return (key * 2654435761u) >> (32 - bits_); }

    // The length of the match at virtual position source (dictionary, then
    // data) for data from i; a match never runs from the dictionary into the data.
    std::size_t MatchAt(std::uint64_t source, std::size_t i) const {
        const std::size_t limit = data_.size() - i;
        if (source < dict_.size()) {
            const std::size_t s = static_cast<std::size_t>(source);
            return CommonLength(dict_.data() + s, data_.data() + i, std::min(limit, dict_.size() - s));
        }
        return CommonLength(data_.data() + (source - dict_.size()), data_.data() + i, limit);
    }

    void Literal(std::size_t from, std::size_t to) {
        if (from == to) return;
        PutVarint(out_, static_cast<std::uint64_t>(to - from) << 1);
        out_.insert(out_.end(), data_.begin() + static_cast<std::ptrdiff_t>(from),
                    data_.begin() + static_cast<std::ptrdiff_t>(to));
    }

    std::span<const std::uint8_t> data_;
    std::span<const std::uint8_t> dict_;
    std::vector<std::uint8_t>& out_;
    int bits_ = 12;
    // One table per thread, kept (at most 4 MB): fresh memory of that size
    // costs more to come by than a large step's whole compression.
    static thread_local std::vector<std::uint32_t> table_;
};

thread_local std::vector<std::uint32_t> Compressor::table_;

}  // namespace

void CompressBytes(std::span<const std::uint8_t> data, std::span<const std::uint8_t> dictionary,
                   std::vector<std::uint8_t>& out) {
    // Positions are counted in 32 bits; a dictionary too large for that is left out.
    if (dictionary.size() + data.size() >= kNone) dictionary = {};
    if (data.size() >= kNone) throw std::length_error("too much data to compress");
    Compressor(data, dictionary, out).Run();
}

std::vector<std::uint8_t> CompressBytes(std::span<const std::uint8_t> data, std::span<const std::uint8_t> dictionary) {
    std::vector<std::uint8_t> out;
    CompressBytes(data, dictionary, out);
    return out;
}

void DecompressBytes(std::span<const std::uint8_t> compressed, std::span<const std::uint8_t> dictionary,
                     std::span<std::uint8_t> out) {
    const auto bad = [] { throw std::runtime_error("compressed step does not decode"); };
    std::size_t at = 0, o = 0;
    while (o < out.size()) {
        const std::uint64_t v = GetVarint(compressed, at);
        if (!(v & 1)) {
            const std::uint64_t length = v >> 1;
            if (length > compressed.size() - at || length > out.size() - o) bad();
            std::memcpy(out.data() + o, compressed.data() + at, static_cast<std::size_t>(length));
            at += static_cast<std::size_t>(length);
            o += static_cast<std::size_t>(length);
            continue;
        }
        const std::uint64_t length = (v >> 1) + kMinMatch;
        const std::uint64_t distance = GetVarint(compressed, at);
        if (length > out.size() - o || distance == 0 || distance > dictionary.size() + o) bad();
        const std::size_t n = static_cast<std::size_t>(length);
        std::uint8_t* to = out.data() + o;
        if (distance > o) {
            const std::size_t s = static_cast<std::size_t>(dictionary.size() + o - distance);
            if (n > dictionary.size() - s) bad();
            std::memcpy(to, dictionary.data() + s, n);
        } else if (distance == 1) {
            std::memset(to, to[-1], n);
        } else if (distance >= n) {
            std::memcpy(to, to - distance, n);
        } else {
            // The copy reads what it writes: a repeating pattern of distance bytes.
            const std::uint8_t* from = to - distance;
            for (std::size_t k = 0; k < n; ++k) to[k] = from[k];
        }
        o += n;
    }
    if (at != compressed.size()) bad();
}

std::uint64_t DigestOf(std::span<const std::uint8_t> bytes) {
    constexpr std::uint64_t k1 = 0x9E3779B97F4A7C15ull, k2 = 0xC2B2AE3D27D4EB4Full;
    std::uint64_t lanes[4] = {k1, k2, k1 ^ k2, ~k1};
    std::size_t i = 0;
    for (; i + 32 <= bytes.size(); i += 32)
        for (int lane = 0; lane < 4; ++lane)
            lanes[lane] = std::rotl(lanes[lane] ^ (Load64(bytes.data() + i + 8 * lane) * k2), 29) * k1;
    std::uint64_t h = bytes.size() * k1;
    for (std::uint64_t lane : lanes) h = std::rotl(h ^ lane, 27) * k2;
    for (; i < bytes.size(); ++i) h = std::rotl(h ^ bytes[i], 11) * k1;
    h ^= h >> 33;
    h *= k2;
    return h ^ (h >> 29);
}

}  // namespace hsc
