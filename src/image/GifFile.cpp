#include "image/GifFile.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "image/LittleEndian.h"

namespace hsc {
namespace {

struct ColourCount {
    std::uint32_t colour;
    std::uint32_t count;
};

int Channel(std::uint32_t colour, int channel) {
    return static_cast<int>((colour >> (16 - 8 * channel)) & 0xFF);
}

int Distance(std::uint32_t a, std::uint32_t b) {
    int d = 0;
    for (int c = 0; c < 3; ++c) d += (Channel(a, c) - Channel(b, c)) * (Channel(a, c) - Channel(b, c));
    return d;
}

// The picture's distinct colours in ascending order, or an empty list when
// it has more than limit of them (found without sorting every pixel).
std::vector<std::uint32_t> FewColours(const Image& picture, std::size_t limit) {
    std::vector<std::uint32_t> colours;
    std::uint32_t last = 0xFFFFFFFF;
    for (std::uint32_t p : picture.pixels) {
        p &= 0xFFFFFF;
        if (p == last) continue;
        last = p;
        const auto it = std::lower_bound(colours.begin(), colours.end(), p);
        if (it != colours.end() && *it == p) continue;
        if (colours.size() == limit) return {};
        colours.insert(it, p);
    }
    return colours;
}

// Distinct colours with their pixel counts.
std::vector<ColourCount> Histogram(const Image& picture) {
    std::vector<std::uint32_t> sorted(picture.pixels.size());
    for (std::size_t i = 0; i < sorted.size(); ++i) sorted[i] = picture.pixels[i] & 0xFFFFFF;
    std::sort(sorted.begin(), sorted.end());
    std::vector<ColourCount> histogram;
    for (std::size_t i = 0; i < sorted.size();) {
        std::size_t j = i;
        while (j < sorted.size() && sorted[j] == sorted[i]) ++j;
        histogram.push_back({sorted[i], static_cast<std::uint32_t>(j - i)});
        i = j;
    }
    return histogram;
}

struct Box {
    std::size_t begin, end;  // range of the histogram
    std::uint64_t pixels;
    int longest;    // channel with the widest range
    int low, high;  // range of that channel
};

Box MakeBox(const std::vector<ColourCount>& h, std::size_t begin, std::size_t end) {
    int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
    std::uint64_t pixels = 0;
    for (std::size_t i = begin; i < end; ++i) {
        for (int c = 0; c < 3; ++c) {
            lo[c] = std::min(lo[c], Channel(h[i].colour, c));
            hi[c] = std::max(hi[c], Channel(h[i].colour, c));
        }
        pixels += h[i].count;
    }
    int longest = 0;
    for (int c = 1; c < 3; ++c) {
        if (hi[c] - lo[c] > hi[longest] - lo[longest]) longest = c;
    }
    return Box{begin, end, pixels, longest, lo[longest], hi[longest]};
}

// Moves the box's colours up to the weighted median of its longest channel in
// front of the others and returns where the second part starts; both parts
// keep at least one colour.
std::size_t SplitAtMedian(std::vector<ColourCount>& h, const Box& box) {
    const int c = box.longest;
    std::uint64_t counts[256] = {};
    for (std::size_t i = box.begin; i < box.end; ++i) counts[Channel(h[i].colour, c)] += h[i].count;
    int median = box.low;
    for (std::uint64_t below = counts[median]; below * 2 < box.pixels;) below += counts[++median];
    if (median == box.high) --median;
    const auto first = h.begin() + static_cast<std::ptrdiff_t>(box.begin);
    const auto last = h.begin() + static_cast<std::ptrdiff_t>(box.end);
    return static_cast<std::size_t>(
        std::partition(first, last, [&](const ColourCount& e) { return Channel(e.colour, c) <= median; }) - h.begin());
}

std::vector<std::uint32_t> MedianCut(std::vector<ColourCount>& h, int maxColours) {
    std::vector<Box> boxes{MakeBox(h, 0, h.size())};
    while (static_cast<int>(boxes.size()) < maxColours) {
        // Split where a wide range covers many pixels.
        std::size_t pick = boxes.size();
        std::uint64_t bestScore = 0;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            const std::uint64_t score = static_cast<std::uint64_t>(boxes[i].high - boxes[i].low) * boxes[i].pixels;
            if (score > bestScore) pick = i, bestScore = score;
        }
        if (pick == boxes.size()) break;  // every box holds one colour
        const Box box = boxes[pick];
        const std::size_t split = SplitAtMedian(h, box);
        boxes[pick] = MakeBox(h, box.begin, split);
        boxes.push_back(MakeBox(h, split, box.end));
    }
    std::vector<std::uint32_t> palette;
    for (const Box& box : boxes) {
        std::uint64_t sum[3] = {0, 0, 0};
        for (std::size_t i = box.begin; i < box.end; ++i) {
            for (int c = 0; c < 3; ++c) sum[c] += static_cast<std::uint64_t>(Channel(h[i].colour, c)) * h[i].count;
        }
        const std::uint64_t n = box.pixels;
        palette.push_back(Rgb(static_cast<int>((sum[0] + n / 2) / n), static_cast<int>((sum[1] + n / 2) / n),
                              static_cast<int>((sum[2] + n / 2) / n)));
    }
    return palette;
}

// Exact nearest palette colour. The colour cube is cut into 32 x 32 x 32
// cells; for each cell met, the palette entries that can be nearest to some
// colour in it are listed once (those whose least distance to the cell is no
// more than the smallest greatest distance of any entry), so a pixel is
// compared with a few candidates instead of the whole palette.
class NearestColour {
public:
    explicit NearestColour(const std::vector<std::uint32_t>& palette) : palette_(palette) {}

    std::uint8_t Find(std::uint32_t colour) {
        const std::size_t cell = ((colour >> 9) & 0x7C00) | ((colour >> 6) & 0x03E0) | ((colour >> 3) & 0x001F);
        if (first_[cell] < 0) ListCandidates(cell);
        const auto begin = candidates_.begin() + first_[cell];
        const auto end = begin + count_[cell];
        int best = 1 << 30;
        std::uint8_t bestIndex = 0;
        for (auto it = begin; it != end; ++it) {  // ascending indices: ties go to the first
            const int d = Distance(colour, palette_[*it]);
            if (d < best) best = d, bestIndex = *it;
        }
        return bestIndex;
    }

private:
    void ListCandidates(std::size_t cell) {
        int lo[3], hi[3];
        for (int c = 0; c < 3; ++c) {
            lo[c] = static_cast<int>((cell >> (10 - 5 * c)) & 31) * 8;
            hi[c] = lo[c] + 7;
        }
        std::vector<int> nearest(palette_.size());
        int bound = 1 << 30;
        for (std::size_t i = 0; i < palette_.size(); ++i) {
            int least = 0, most = 0;
            for (int c = 0; c < 3; ++c) {
                const int v = Channel(palette_[i], c);
                const int gap = v < lo[c] ? lo[c] - v : v > hi[c] ? v - hi[c] : 0;
                const int far = std::max(std::abs(v - lo[c]), std::abs(v - hi[c]));
                least += gap * gap;
                most += far * far;
            }
            nearest[i] = least;
            bound = std::min(bound, most);
        }
        first_[cell] = static_cast<int>(candidates_.size());
        for (std::size_t i = 0; i < palette_.size(); ++i) {
            if (nearest[i] <= bound) candidates_.push_back(static_cast<std::uint8_t>(i));
        }
        count_[cell] = static_cast<int>(candidates_.size()) - first_[cell];
    }

    const std::vector<std::uint32_t>& palette_;
    std::vector<int> first_ = std::vector<int>(32768, -1);  // into candidates_, -1 until listed
    std::vector<int> count_ = std::vector<int>(32768, 0);
    std::vector<std::uint8_t> candidates_;
};

class CodeWriter {
public:
    explicit CodeWriter(std::vector<std::uint8_t>& out) : out_(out) {}
    void Put(std::uint32_t code, int size) {
        acc_ |= code << used_;
        used_ += size;
        while (used_ >= 8) {
            out_.push_back(static_cast<std::uint8_t>(acc_));
            acc_ >>= 8;
            used_ -= 8;
        }
    }
    void Flush() {
        if (used_ > 0) out_.push_back(static_cast<std::uint8_t>(acc_));
        acc_ = 0, used_ = 0;
    }

private:
    std::vector<std::uint8_t>& out_;
    std::uint32_t acc_ = 0;
    int used_ = 0;
};

// String table of the encoder: (prefix code, next index) -> code.
class LzwTable {
public:
    LzwTable() { Clear(); }
    void Clear() { std::fill(keys_.begin(), keys_.end(), 0u); }
    // The code for the key, or -1.
    int Find(std::uint32_t key) const {
        for (std::uint32_t i = Slot(key);; i = (i + 1) & kMask) {
            if (keys_[i] == 0) return -1;
            if (keys_[i] == key + 1) return codes_[i];
        }
    }
    void Add(std::uint32_t key, int code) {
        std::uint32_t i = Slot(key);
        while (keys_[i] != 0) i = (i + 1) & kMask;
        keys_[i] = key + 1;
        codes_[i] = static_cast<std::uint16_t>(code);
    }

private:
    static constexpr std::uint32_t kSlots = 8192, kMask = kSlots - 1;  // at most 4096 entries
    static std::uint32_t Slot(std::uint32_t key) { return (key * 2654435761u) >> 19; }
    std::vector<std::uint32_t> keys_ = std::vector<std::uint32_t>(kSlots);  // key + 1, 0 for a free slot
    std::vector<std::uint16_t> codes_ = std::vector<std::uint16_t>(kSlots);
};

}  // namespace

IndexedImage ReduceColours(const Image& picture, int maxColours) {
    if (maxColours < 2 || maxColours > 256) throw std::invalid_argument("palette size must be 2 to 256");
    IndexedImage out;
    out.width = picture.width;
    out.height = picture.height;
    out.indices.resize(picture.pixels.size());
    if (picture.pixels.empty()) return out;
    const std::vector<std::uint32_t> few = FewColours(picture, static_cast<std::size_t>(maxColours));
    if (!few.empty()) {
        out.palette = few;
        for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
            const auto it = std::lower_bound(few.begin(), few.end(), picture.pixels[i] & 0xFFFFFF);
            out.indices[i] = static_cast<std::uint8_t>(it - few.begin());
        }
        return out;
    }
    std::vector<ColourCount> histogram = Histogram(picture);
    out.palette = MedianCut(histogram, maxColours);
    NearestColour nearest(out.palette);
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) out.indices[i] = nearest.Find(picture.pixels[i] & 0xFFFFFF);
    return out;
}

std::vector<std::uint8_t> GifLzwEncode(const std::vector<std::uint8_t>& indices, int minCodeSize) {
    if (minCodeSize < 2 || minCodeSize > 8) throw std::invalid_argument("LZW code size must be 2 to 8");
    const int clear = 1 << minCodeSize, end = clear + 1;
    constexpr int kMaxCode = 4095;
    std::vector<std::uint8_t> out;
    CodeWriter writer(out);
    LzwTable table;
    int codeSize = minCodeSize + 1;
    int last = end;  // the highest code in the table
    writer.Put(static_cast<std::uint32_t>(clear), codeSize);
    if (indices.empty()) {
        writer.Put(static_cast<std::uint32_t>(end), codeSize);
        writer.Flush();
        return out;
    }
    // The decoder adds each entry one code later than the encoder, so the
    // encoder widens its codes once it has added the entry 1 << codeSize:
    // both then switch at the same code.
    auto addEntry = [&]() {
        ++last;
        if (last >= (1 << codeSize) && codeSize < 12) ++codeSize;
    };
    int prefix = indices[0];
    for (std::size_t i = 1; i < indices.size(); ++i) {
        const std::uint32_t key = (static_cast<std::uint32_t>(prefix) << 8) | indices[i];
        const int code = table.Find(key);
        if (code >= 0) {
            prefix = code;
            continue;
        }
        writer.Put(static_cast<std::uint32_t>(prefix), codeSize);
        addEntry();
        table.Add(key, last);
        if (last == kMaxCode) {
            writer.Put(static_cast<std::uint32_t>(clear), codeSize);
            table.Clear();
            codeSize = minCodeSize + 1;
            last = end;
        }
        prefix = indices[i];
    }
    writer.Put(static_cast<std::uint32_t>(prefix), codeSize);
    addEntry();  // the entry the decoder makes from the final code
    writer.Put(static_cast<std::uint32_t>(end), codeSize);
    writer.Flush();
    return out;
}

std::vector<std::uint8_t> EncodeGif(const Image& picture) {
    if (picture.Empty() || picture.pixels.size() != static_cast<std::size_t>(picture.width) * picture.height) {
        throw std::invalid_argument("empty picture");
    }
    if (picture.width > 0xFFFF || picture.height > 0xFFFF) throw std::invalid_argument("picture too large for GIF");
    const IndexedImage indexed = ReduceColours(picture, 256);
    int bits = 1;  // the colour table holds 1 << bits entries
    while ((1u << bits) < indexed.palette.size()) ++bits;
    const int minCodeSize = std::max(2, bits);

    std::vector<std::uint8_t> out{'G', 'I', 'F', '8', '9', 'a'};
    auto put16 = [&](int v) { PutLe16(out, static_cast<std::uint32_t>(v)); };
    put16(picture.width);
    put16(picture.height);
    out.push_back(static_cast<std::uint8_t>(0x80 | ((bits - 1) << 4) | (bits - 1)));  // global table
    out.push_back(0);                                                                 // background index
    out.push_back(0);                                                                 // square pixels
    for (std::size_t i = 0; i < (std::size_t{1} << bits); ++i) {
        const std::uint32_t c = i < indexed.palette.size() ? indexed.palette[i] : 0;
        out.push_back(static_cast<std::uint8_t>(c >> 16));
        out.push_back(static_cast<std::uint8_t>(c >> 8));
        out.push_back(static_cast<std::uint8_t>(c));
    }
    out.push_back(0x2C);  // image descriptor
    put16(0);
    put16(0);
    put16(picture.width);
    put16(picture.height);
    out.push_back(0);  // no local table, not interlaced
    out.push_back(static_cast<std::uint8_t>(minCodeSize));
    const std::vector<std::uint8_t> data = GifLzwEncode(indexed.indices, minCodeSize);
    for (std::size_t at = 0; at < data.size(); at += 255) {
        const std::size_t n = std::min<std::size_t>(255, data.size() - at);
        out.push_back(static_cast<std::uint8_t>(n));
        out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                   data.begin() + static_cast<std::ptrdiff_t>(at + n));
    }
    out.push_back(0);     // end of the image data
    out.push_back(0x3B);  // trailer
    return out;
}

}  // namespace hsc
