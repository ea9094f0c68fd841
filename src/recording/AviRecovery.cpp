/*
 * Plans how to make an unfinished AVI recording playable, and applies that plan to the file's
 * bytes. ReadHeader finds the main, OpenDML and per-stream headers and the first movi list.
 * PlanAviRepair then walks the data chunks across AVIX parts, up to the first one that is cut off
 * or unknown, and builds a tail of new standard index chunks for each stream that has a super
 * index, plus an idx1 when the file has a single RIFF part. The plan is a list of byte patches:
 * that tail at the cut, and fresh lengths, sizes and counts in the headers.
 */
#include "recording/AviRecovery.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "image/LittleEndian.h"
#include "recording/AviWriter.h"

namespace hsc {
namespace {

// A header list bigger than 64 MiB is rejected before it is read into memory.
constexpr std::uint32_t kMaxHeaderList = 64u << 20;
constexpr std::uint32_t kAviifKeyFrame = 0x10;
// Bit 31 of a standard index entry's size marks a chunk that is not a key frame.
constexpr std::uint32_t kNotKeyFrame = 0x80000000u;
// An index chunk's entries hold 32-bit offsets from its base.
constexpr std::uint64_t kMaxIndexSpan = 0x7FFFFFFF;

using Tag = std::array<char, 4>;

bool Is(const Tag& tag, const char* text) { return std::memcmp(tag.data(), text, 4) == 0; }

std::vector<std::uint8_t> Le32Bytes(std::uint32_t v) {
    std::vector<std::uint8_t> out;
    PutLe32(out, v);
    return out;
}

class Reader {
public:
    explicit Reader(ByteSource& source) : source_(source), size_(source.Size()) {}
    std::uint64_t Size() const { return size_; }
    bool Read(std::uint64_t offset, std::size_t count, std::uint8_t* out) {
        // Written as two tests so offset + count never overflows; a range that reaches past the
        // end fails without reading.
        if (offset > size_ || count > size_ - offset) return false;
        if (count > 0) source_.Read(offset, count, out);
        return true;
    }
    // A chunk's name and size at offset.
    bool ChunkAt(std::uint64_t offset, Tag& tag, std::uint32_t& size) {
        std::uint8_t b[8];
        if (!Read(offset, 8, b)) return false;
        std::memcpy(tag.data(), b, 4);
        size = GetLe32(b + 4);
        return true;
    }
    bool TagAt(std::uint64_t offset, const char* text) {
        std::uint8_t b[4];
        return Read(offset, 4, b) && std::memcmp(b, text, 4) == 0;
    }

private:
    ByteSource& source_;
    std::uint64_t size_;
};

struct StreamInfo {
    bool video = false;
    // Taken from the stream header's sample size and never below 1; sound lengths are counted in
    // these blocks.
    std::uint32_t blockAlign = 1;
    std::uint64_t strhAt = 0;  // strh body
    std::uint64_t indxAt = 0;  // indx body; 0: none
    // How many 16-byte entries the super index has room for after its 24-byte head.
    std::uint32_t indxCapacity = 0;
    // The data chunk name this stream's chunks carry, such as "00dc" or "01wb".
    Tag dataId{};
};

struct Header {
    // Offsets here are absolute file offsets of chunk bodies; dmlhAt 0 means there is no OpenDML
    // header.
    std::uint64_t avihAt = 0;
    std::uint64_t dmlhAt = 0;
    std::uint64_t moviListAt = 0;
    std::vector<StreamInfo> streams;
};

struct Found {
    int stream;
    Tag id;
    std::uint64_t offset;
    std::uint32_t size;
    bool key;
    // Which RIFF part the chunk lies in: 0 for the first, then the AVIX parts in order.
    std::size_t riff;
};

struct Riff {
    std::uint64_t start;
    std::uint64_t moviListAt;
};

std::optional<Header> ReadHeader(Reader& file) {
    Tag tag{};
    std::uint32_t size = 0;
    if (!file.ChunkAt(0, tag, size) || !Is(tag, "RIFF") || !file.TagAt(8, "AVI ")) return std::nullopt;
    if (!file.ChunkAt(12, tag, size) || !Is(tag, "LIST") || !file.TagAt(20, "hdrl") || size < 4 ||
        size > kMaxHeaderList)
        return std::nullopt;
    // The body is checked to lie inside the file before the vector is sized.
    if (size - 4 > file.Size() - std::min<std::uint64_t>(file.Size(), 24)) return std::nullopt;
    std::vector<std::uint8_t> hdrl(size - 4);
    if (!file.Read(24, hdrl.size(), hdrl.data())) return std::nullopt;
    Header header;
    // The chunks of a list's body: calls visit(name, body offset in hdrl, body size).
    auto walk = [&](std::size_t from, std::size_t to, auto&& visit) {
        for (std::size_t at = from; at + 8 <= to;) {
            const std::uint32_t chunkSize = GetLe32(&hdrl[at + 4]);
            // A chunk whose size runs past the list's end ends the walk, and the rest of the list
            // is ignored.
            if (chunkSize > to - at - 8) return;
            Tag name;
            std::memcpy(name.data(), &hdrl[at], 4);
            visit(name, at + 8, static_cast<std::size_t>(chunkSize));
            at += 8 + chunkSize + (chunkSize & 1);
        }
    };
    walk(0, hdrl.size(), [&](const Tag& name, std::size_t body, std::size_t bodySize) {
        // hdrl's body starts at file offset 24, which turns positions in hdrl into file offsets; a
        // full main header is 56 bytes.
        if (Is(name, "avih") && bodySize >= 56) header.avihAt = 24 + body;
        if (!Is(name, "LIST") || bodySize < 4) return;
        if (std::memcmp(&hdrl[body], "odml", 4) == 0)
            walk(body + 4, body + bodySize, [&](const Tag& inner, std::size_t at, std::size_t innerSize) {
                if (Is(inner, "dmlh") && innerSize >= 4) header.dmlhAt = 24 + at;
            });
        if (std::memcmp(&hdrl[body], "strl", 4) != 0) return;
        StreamInfo stream;
        bool hasStrh = false;
        walk(body + 4, body + bodySize, [&](const Tag& inner, std::size_t at, std::size_t innerSize) {
            if (Is(inner, "strh") && innerSize >= 56) {
                hasStrh = true;
                stream.strhAt = 24 + at;
                stream.video = std::memcmp(&hdrl[at], "vids", 4) == 0;
                // Byte 44 of the stream header is its sample size field.
                stream.blockAlign = std::max<std::uint32_t>(GetLe32(&hdrl[at + 44]), 1);
            }
            if (Is(inner, "indx") && innerSize >= 24) {
                stream.indxAt = 24 + at;
                // An indx body of 4120 bytes has (4120 - 24) / 16 = 256 entries.
                stream.indxCapacity = static_cast<std::uint32_t>((innerSize - 24) / 16);
            }
        });
        // Data chunk names hold the stream number in two digits, so at most 100 streams are kept.
        if (!hasStrh || header.streams.size() >= 100) return;
        const std::size_t n = header.streams.size();
        stream.dataId = {static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10), stream.video ? 'd' : 'w',
                         stream.video ? 'c' : 'b'};
        header.streams.push_back(stream);
    });
    if (header.avihAt == 0 || header.streams.empty()) return std::nullopt;
    // The data list follows the header list, perhaps after padding.
    for (std::uint64_t at = 20 + std::uint64_t{size} + (size & 1);;) {
        if (!file.ChunkAt(at, tag, size)) return std::nullopt;
        if (Is(tag, "LIST") && file.TagAt(at + 8, "movi")) {
            header.moviListAt = at;
            return header;
        }
        if (!Is(tag, "JUNK")) return std::nullopt;
        at += 8 + std::uint64_t{size} + (size & 1);
    }
}

// The stream a data chunk's name says ("00dc", "00db", "01wb"), or -1.
int StreamOf(const Tag& id, const Header& header, bool& key) {
    // "00dc" names video stream 0 and is not a key frame, "00db" is a key frame, and "01wb" names
    // sound in stream 1, which is always key.
    if (id[0] < '0' || id[0] > '9' || id[1] < '0' || id[1] > '9') return -1;
    const int n = (id[0] - '0') * 10 + (id[1] - '0');
    if (n >= static_cast<int>(header.streams.size())) return -1;
    const bool video = header.streams[static_cast<std::size_t>(n)].video;
    if (video && id[2] == 'd' && (id[3] == 'c' || id[3] == 'b')) {
        key = id[3] == 'b';
        return n;
    }
    if (!video && id[2] == 'w' && id[3] == 'b') {
        key = true;
        return n;
    }
    return -1;
}

bool IsIndexChunk(const Tag& id) {
    return (id[0] == 'i' && id[1] == 'x') || Is(id, "JUNK");
}

// A whole "RIFF" size "AVIX" "LIST" size "movi" at offset.
bool ExtensionAt(Reader& file, std::uint64_t at) {
    return file.TagAt(at, "RIFF") && file.TagAt(at + 8, "AVIX") && file.TagAt(at + 12, "LIST") &&
           file.TagAt(at + 20, "movi");
}

}  // namespace

AviRepair PlanAviRepair(ByteSource& source) {
    AviRepair repair;
    Reader file(source);
    const std::optional<Header> header = ReadHeader(file);
    if (!header) return repair;

    // Every whole data chunk, RIFF part by RIFF part, up to the first that is cut or unknown.
    std::vector<Riff> riffs{{0, header->moviListAt}};
    std::vector<Found> found;
    // at starts past "LIST", its size and "movi". cut marks the end of the last whole data chunk
    // or part head, where the tail will go.
    std::uint64_t at = header->moviListAt + 12;
    std::uint64_t cut = at;
    for (;;) {
        Tag id{};
        std::uint32_t size = 0;
        if (!file.ChunkAt(at, id, size)) break;
        const std::uint64_t next = at + 8 + size + (size & 1);
        // A chunk whose end passes the file's end counts as cut off and ends the scan, just as an
        // unknown name does.
        const bool whole = next <= file.Size();
        bool key = false;
        if (const int stream = StreamOf(id, *header, key); stream >= 0 && whole) {
            found.push_back({stream, id, at, size, key, riffs.size() - 1});
            at = cut = next;
        } else if (IsIndexChunk(id) && whole) {
            // Old index chunks and JUNK do not move the cut, so any that follow the last data
            // chunk lie where the tail is written.
            at = next;
        } else if (riffs.size() == 1 && Is(id, "idx1") && whole && ExtensionAt(file, next)) {
            riffs.push_back({next, next + 12});
            // An idx1 that is followed by a whole AVIX head starts the second part; the 24 bytes
            // skipped are that RIFF AVIX head and its LIST movi head.
            at = cut = next + 24;
        } else if (riffs.size() > 1 && Is(id, "RIFF") && ExtensionAt(file, at)) {
            riffs.push_back({at, at + 12});
            at = cut = at + 24;
        } else {
            break;
        }
    }

    // The new index chunks, written from the cut on; each stream's super index names them.
    std::vector<std::uint8_t> tail;
    // largest feeds each stream's suggested buffer size, and lengths counts frames for video and
    // sample-size blocks for sound.
    std::vector<std::uint32_t> largest(header->streams.size(), 0);
    std::vector<std::uint64_t> lengths(header->streams.size(), 0);
    std::int64_t firstRiffFrames = 0;
    for (const Found& f : found) {
        const StreamInfo& s = header->streams[static_cast<std::size_t>(f.stream)];
        largest[static_cast<std::size_t>(f.stream)] = std::max(largest[static_cast<std::size_t>(f.stream)], f.size);
        lengths[static_cast<std::size_t>(f.stream)] += s.video ? 1 : f.size / s.blockAlign;
        // The main header's total frames counts only the first RIFF part, while the OpenDML header
        // gets the full count.
        if (s.video && f.riff == 0) ++firstRiffFrames;
    }
    for (std::size_t n = 0; n < header->streams.size(); ++n) {
        const StreamInfo& s = header->streams[n];
        if (s.indxAt == 0) continue;
        std::vector<std::uint8_t> table(16 * std::size_t{s.indxCapacity}, 0);
        std::uint32_t used = 0;
        std::vector<const Found*> group;
        auto writeGroup = [&] {
            // Nothing is written for an empty group or when the super index has no free entry
            // left.
            if (group.empty() || used >= s.indxCapacity) return;
            const std::uint64_t base = group.front()->offset;
            const std::uint64_t chunkAt = cut + tail.size();
            std::vector<std::uint8_t>& c = tail;
            const std::size_t start = c.size();
            // Standard index layout: ix plus the stream number, body size 24 + 8 per entry, 2
            // longs per entry, subtype 0, type 1, entry count, chunk id, 64-bit base offset and a
            // reserved word.
            c.insert(c.end(), {'i', 'x', static_cast<std::uint8_t>('0' + n / 10), static_cast<std::uint8_t>('0' + n % 10)});
            PutLe32(c, static_cast<std::uint32_t>(24 + 8 * group.size()));
            PutLe16(c, 2);
            c.push_back(0);
            c.push_back(1);
            PutLe32(c, static_cast<std::uint32_t>(group.size()));
            c.insert(c.end(), s.dataId.begin(), s.dataId.end());
            PutLe32(c, static_cast<std::uint32_t>(base));
            PutLe32(c, static_cast<std::uint32_t>(base >> 32));
            PutLe32(c, 0);
            std::uint64_t duration = 0;
            for (const Found* f : group) {
                // Each entry points at the chunk's data, 8 bytes past its head, relative to the
                // base, which is the head offset of the group's first chunk.
                PutLe32(c, static_cast<std::uint32_t>(f->offset + 8 - base));
                PutLe32(c, f->size | (f->key && f->size > 0 ? 0 : kNotKeyFrame));
                duration += s.video ? 1 : f->size / s.blockAlign;
            }
            std::vector<std::uint8_t> entry;
            PutLe32(entry, static_cast<std::uint32_t>(chunkAt));
            PutLe32(entry, static_cast<std::uint32_t>(chunkAt >> 32));
            // The super index entry gives the whole index chunk's size, its 8-byte head included
            // (32 + 8 per entry), and the frames or blocks it covers.
            PutLe32(entry, static_cast<std::uint32_t>(c.size() - start));
            PutLe32(entry, static_cast<std::uint32_t>(duration));
            std::copy(entry.begin(), entry.end(), table.begin() + 16 * std::ptrdiff_t{used});
            ++used;
            group.clear();
        };
        for (const Found& f : found) {
            if (f.stream != static_cast<int>(n)) continue;
            // A new group starts when the next entry's offset from the base would pass
            // kMaxIndexSpan.
            if (!group.empty() && f.offset + 8 - group.front()->offset > kMaxIndexSpan) writeGroup();
            group.push_back(&f);
        }
        writeGroup();
        // nEntriesInUse sits 4 bytes into the indx body and the entry table at 24; the whole table
        // is replaced, which zeroes any unused entries.
        repair.patches.push_back({s.indxAt + 4, Le32Bytes(used)});
        repair.patches.push_back({s.indxAt + 24, std::move(table)});
    }
    // The ix chunks lie inside the movi list and idx1 follows it, so the movi list ends here.
    const std::uint64_t moviEnd = cut + tail.size();
    if (riffs.size() == 1) {
        const std::size_t start = tail.size();
        tail.insert(tail.end(), {'i', 'd', 'x', '1'});
        PutLe32(tail, 0);
        std::uint32_t count = 0;
        for (const Found& f : found) {
            // idx1 offsets count from the movi tag and have 32 bits, so the first chunk beyond
            // that range ends the list.
            if (f.offset - (header->moviListAt + 8) > 0xFFFFFFFFu) break;
            tail.insert(tail.end(), f.id.begin(), f.id.end());
            PutLe32(tail, f.key && f.size > 0 ? kAviifKeyFrame : 0);
            PutLe32(tail, static_cast<std::uint32_t>(f.offset - (header->moviListAt + 8)));
            PutLe32(tail, f.size);
            ++count;
        }
        const std::vector<std::uint8_t> size = Le32Bytes(16 * count);
        // The size at start + 4 is filled in once the entries are counted, at 16 bytes each.
        std::copy(size.begin(), size.end(), tail.begin() + static_cast<std::ptrdiff_t>(start + 4));
    }
    repair.finalSize = cut + tail.size();
    // ApplyAviRepair writes patches in list order, and the tail goes first.
    repair.patches.insert(repair.patches.begin(), {cut, std::move(tail)});

    const Riff& last = riffs.back();
    // Only the last part's RIFF and movi sizes are patched.
    repair.patches.push_back({last.start + 4, Le32Bytes(static_cast<std::uint32_t>(repair.finalSize - last.start - 8))});
    repair.patches.push_back({last.moviListAt + 4, Le32Bytes(static_cast<std::uint32_t>(moviEnd - last.moviListAt - 8))});
    std::uint32_t largestAll = 0;
    for (std::size_t n = 0; n < header->streams.size(); ++n) {
        const StreamInfo& s = header->streams[n];
        largestAll = std::max(largestAll, largest[n]);
        // These are dwLength at 32 and dwSuggestedBufferSize at 36 in each stream header.
        repair.patches.push_back({s.strhAt + 32, Le32Bytes(static_cast<std::uint32_t>(lengths[n]))});
        repair.patches.push_back({s.strhAt + 36, Le32Bytes(largest[n])});
        if (s.video && repair.videoFrames == 0) repair.videoFrames = static_cast<std::int64_t>(lengths[n]);
        if (!s.video && repair.soundBlocks == 0) repair.soundBlocks = lengths[n];
    }
    // Total frames sits at 16 and the suggested buffer size at 28; byte 40 gets 0, which clears
    // the mark AviTakeUnfinished looks for.
    repair.patches.push_back({header->avihAt + 16, Le32Bytes(static_cast<std::uint32_t>(firstRiffFrames))});
    repair.patches.push_back({header->avihAt + 28, Le32Bytes(largestAll)});
    repair.patches.push_back({header->avihAt + 40, Le32Bytes(0)});
    if (header->dmlhAt) repair.patches.push_back({header->dmlhAt, Le32Bytes(static_cast<std::uint32_t>(repair.videoFrames))});
    repair.possible = true;
    return repair;
}

bool AviTakeUnfinished(ByteSource& source) {
    Reader file(source);
    const std::optional<Header> header = ReadHeader(file);
    // A take counts as unfinished when its main header holds kUnfinishedTakeMark at byte 40.
    return header && file.TagAt(header->avihAt + 40, kUnfinishedTakeMark);
}

void ApplyAviRepair(const AviRepair& repair, std::vector<std::uint8_t>& file) {
    for (const AviPatch& p : repair.patches) {
        // The vector grows when a patch runs past its end, as the tail does; the final resize then
        // drops whatever followed the tail.
        if (p.offset + p.bytes.size() > file.size()) file.resize(static_cast<std::size_t>(p.offset + p.bytes.size()));
        std::copy(p.bytes.begin(), p.bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(p.offset));
    }
    file.resize(static_cast<std::size_t>(repair.finalSize));
}

}  // namespace hsc
