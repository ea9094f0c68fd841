/*
 * Writes an AVI file piece by piece through an AviSink. The constructor builds the whole first
 * header in memory (header_) and records where its changing fields lie. WriteVideo and WriteSound
 * append chunks at end_ and queue them per stream, and IndexPending turns each queue into a
 * standard index chunk named by the stream's super index. Header fields change only through Put32
 * and Put64, which log dirty ranges for WriteHeaderRanges to send to the sink; the sizes of later
 * RIFF parts lie outside header_ and go to the sink directly. Commit, SealRiff and Finish flush
 * the data before the header that points to it.
 */
#include "recording/AviWriter.h"

#include <algorithm>
#include <cstring>

#include "image/LittleEndian.h"

namespace hsc {
namespace {

constexpr std::uint32_t kAvifHasIndex = 0x10;
constexpr std::uint32_t kAvifIsInterleaved = 0x100;
constexpr std::uint32_t kAviifKeyFrame = 0x10;
// Set in the size word of a standard index entry whose chunk is not a key frame.
constexpr std::uint32_t kNotKeyFrame = 0x80000000u;
// Bytes of the indx body before its first 16-byte entry: longs per entry, sub type, type, entries
// in use, chunk id and 12 reserved.
constexpr std::size_t kSuperIndexHead = 24;
constexpr std::size_t kDmlhSize = 248;
// Past this many index chunks a stream keeps the rest for the RIFF ends and
// the file's end: the recovery scan finds what lies between.
constexpr std::uint32_t kSuperIndexReserve = 256;

// Builds the header bytes and remembers where its fields lie.
class HeaderBuilder {
public:
    std::vector<std::uint8_t> bytes;
    void Tag(const char* tag) { bytes.insert(bytes.end(), tag, tag + 4); }
    void U16(std::uint32_t v) { PutLe16(bytes, v); }
    void U32(std::uint32_t v) { PutLe32(bytes, v); }
    void Zeros(std::size_t n) { bytes.insert(bytes.end(), n, 0); }
    std::size_t Open(const char* tag, const char* form = nullptr) {
        Tag(tag);
        const std::size_t at = bytes.size();
        U32(0);
        if (form) Tag(form);
        return at;
    }
    void Close(std::size_t sizeAt) {
        // The size counts everything after the size field, form type included; Open("LIST",
        // "movi") closed at once gives 4.
        const auto size = static_cast<std::uint32_t>(bytes.size() - sizeAt - 4);
        for (int i = 0; i < 4; ++i) bytes[sizeAt + i] = static_cast<std::uint8_t>(size >> (8 * i));
    }
};

std::vector<std::uint8_t> Le32Bytes(std::initializer_list<std::uint32_t> values) {
    std::vector<std::uint8_t> out;
    for (std::uint32_t v : values) PutLe32(out, v);
    return out;
}

void PutTag(std::vector<std::uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

void MemoryAviSink::WriteAt(std::uint64_t offset, std::span<const std::uint8_t> data) {
    // A write past the end grows the buffer, and any bytes skipped over are zero.
    if (offset + data.size() > bytes.size()) bytes.resize(static_cast<std::size_t>(offset + data.size()));
    std::copy(data.begin(), data.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
}

AviWriter::AviWriter(AviSink& sink, AviVideoStream video, std::optional<PcmFormat> sound, AviLayout layout)
    : sink_(sink), layout_(layout), sound_(sound) {
    // At least 258 entries, so 2 stay usable by Commit beside the 256 held for RIFF ends.
    layout_.superIndexEntries = std::max<std::uint32_t>(layout_.superIndexEntries, kSuperIndexReserve + 2);
    const auto width = static_cast<std::uint32_t>(video.width), height = static_cast<std::uint32_t>(video.height);
    const auto fps = static_cast<std::uint32_t>(std::max(video.framesPerSecond, 1));
    streams_.resize(sound_ ? 2 : 1);
    std::memcpy(streams_[0].chunkId, "00dc", 5);
    std::memcpy(streams_[0].indexId, "ix00", 5);
    if (sound_) {
        std::memcpy(streams_[1].chunkId, "01wb", 5);
        std::memcpy(streams_[1].indexId, "ix01", 5);
    }

    HeaderBuilder h;
    const std::size_t riff = h.Open("RIFF", "AVI ");
    const std::size_t hdrl = h.Open("LIST", "hdrl");
    const std::size_t avih = h.Open("avih");
    // UpdateHeader writes total frames at +16 and the suggested buffer size at +28; Finish clears
    // the mark at +40.
    avihAt_ = h.bytes.size();
    const std::uint32_t flags = kAvifHasIndex | (sound_ ? kAvifIsInterleaved : 0);
    for (std::uint32_t v : {1000000u / fps, 0u, 0u, flags, 0u, 0u,
                            static_cast<std::uint32_t>(streams_.size()), 0u, width, height})
        h.U32(v);
    // The first reserved word holds the unfinished mark until Finish zeroes it.
    h.Tag(kUnfinishedTakeMark);
    h.Zeros(12);
    h.Close(avih);
    for (std::size_t n = 0; n < streams_.size(); ++n) {
        Stream& s = streams_[n];
        const std::size_t strl = h.Open("LIST", "strl");
        const std::size_t strh = h.Open("strh");
        // The stream's length lies at +32 and its suggested buffer size at +36, both set by
        // UpdateHeader.
        s.strhAt = h.bytes.size();
        if (n == 0) {
            h.Tag("vids");
            h.Tag("MSVC");
            for (std::uint32_t v : {0u, 0u, 0u, 1u, fps, 0u, 0u, 0u, 0u, 0u}) h.U32(v);
            for (std::uint32_t v : {0u, 0u, width, height}) h.U16(v);
        } else {
            const auto align = static_cast<std::uint32_t>(sound_->BlockAlign());
            h.Tag("auds");
            h.U32(0);
            // Scale is the block size and rate the bytes per second, so lengths and durations
            // count blocks: 16-bit stereo at 44100 Hz gives scale 4, rate 176400.
            for (std::uint32_t v : {0u, 0u, 0u, align, static_cast<std::uint32_t>(sound_->BytesPerSecond()), 0u, 0u,
                                    0u, 0xFFFFFFFFu, align})
                h.U32(v);
            h.Zeros(8);
        }
        h.Close(strh);
        const std::size_t strf = h.Open("strf");
        if (n == 0) {
            for (std::uint32_t v : {40u, width, height}) h.U32(v);
            h.U16(1);
            h.U16(16);
            h.Tag("CRAM");
            for (std::uint32_t v : {width * height * 2, 0u, 0u, 0u, 0u}) h.U32(v);
        } else {
            h.U16(1);  // PCM
            h.U16(static_cast<std::uint32_t>(sound_->channels));
            h.U32(static_cast<std::uint32_t>(sound_->samplesPerSecond));
            h.U32(static_cast<std::uint32_t>(sound_->BytesPerSecond()));
            h.U16(static_cast<std::uint32_t>(sound_->BlockAlign()));
            h.U16(static_cast<std::uint32_t>(sound_->bitsPerSample));
            h.U16(0);
        }
        h.Close(strf);
        const std::size_t indx = h.Open("indx");
        s.indxAt = h.bytes.size();
        h.U16(4);  // longs per entry
        h.bytes.push_back(0);  // sub type
        h.bytes.push_back(0);  // an index of indexes
        h.U32(0);  // entries in use
        h.Tag(s.chunkId);
        // Room for every super index entry is reserved now, since the movi list follows the header
        // and it can never grow.
        h.Zeros(12 + 16 * std::size_t{layout_.superIndexEntries});
        h.Close(indx);
        h.Close(strl);
    }
    const std::size_t odml = h.Open("LIST", "odml");
    const std::size_t dmlh = h.Open("dmlh");
    dmlhAt_ = h.bytes.size();
    h.Zeros(kDmlhSize);
    h.Close(dmlh);
    h.Close(odml);
    h.Close(hdrl);
    // The movi size lies at +4, and idx1 offsets count from its form type at +8.
    moviStart_ = h.bytes.size();
    h.Open("LIST", "movi");
    h.Close(riff);
    header_ = std::move(h.bytes);
    end_ = header_.size();
    dirty_.push_back({0, header_.size()});
    UpdateHeader();
    WriteHeaderRanges();
}

std::uint32_t AviWriter::BlockAlign() const { return sound_ ? static_cast<std::uint32_t>(sound_->BlockAlign()) : 1; }

void AviWriter::Put32(std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) header_[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    dirty_.push_back({at, 4});
}

void AviWriter::Put64(std::size_t at, std::uint64_t v) {
    Put32(at, static_cast<std::uint32_t>(v));
    Put32(at + 4, static_cast<std::uint32_t>(v >> 32));
}

void AviWriter::WriteHeaderRanges() {
    // Sorting lets overlapping or touching ranges merge into one write: (16, 4) and (20, 4) become
    // 8 bytes from 16, and duplicates are written once.
    std::sort(dirty_.begin(), dirty_.end());
    for (std::size_t i = 0; i < dirty_.size();) {
        std::size_t from = dirty_[i].first, to = from + dirty_[i].second;
        for (++i; i < dirty_.size() && dirty_[i].first <= to; ++i) to = std::max(to, dirty_[i].first + dirty_[i].second);
        sink_.WriteAt(from, std::span(header_).subspan(from, to - from));
    }
    dirty_.clear();
}

// With 5 samples written and sample 8, three empty non-key chunks fill samples 5 to 7, then the
// frame is sample 8.
void AviWriter::WriteVideo(std::int64_t sample, std::span<const std::uint8_t> frame, bool keyFrame) {
    while (streams_[0].length < sample) WriteChunk(0, {}, false, 1);
    WriteChunk(0, frame, keyFrame, 1);
}

void AviWriter::WriteSound(std::span<const std::uint8_t> pcm) {
    if (!sound_ || pcm.empty()) return;
    WriteChunk(1, pcm, true, pcm.size() / BlockAlign());
}

void AviWriter::WriteChunk(int n, std::span<const std::uint8_t> data, bool key, std::uint64_t duration) {
    if (finished_) throw AviWriteError(L"The file is already complete");
    // 8-byte header plus data padded to even length: 5 data bytes take 14.
    const std::uint64_t chunkBytes = 8 + data.size() + (data.size() & 1);
    // A new RIFF starts only if the movi list holds a chunk past its 12-byte header, so a chunk
    // larger than the limit goes into a fresh part.
    if (end_ + chunkBytes - riffStart_ > layout_.riffLimit && end_ > moviStart_ + 12) CloseRiff();
    Stream& s = streams_[static_cast<std::size_t>(n)];
    // A key frame's chunk says so by its own name ("00db"), so the recovery
    // scan knows it without an index.
    const bool keyVideo = n == 0 && key && !data.empty();
    std::vector<std::uint8_t> head;
    PutTag(head, keyVideo ? "00db" : s.chunkId);
    PutLe32(head, static_cast<std::uint32_t>(data.size()));
    sink_.WriteAt(end_, head);
    if (!data.empty()) sink_.WriteAt(end_ + 8, data);
    if (data.size() & 1) {
        const std::uint8_t pad = 0;
        sink_.WriteAt(end_ + 8 + data.size(), std::span(&pad, 1));
    }
    const auto size = static_cast<std::uint32_t>(data.size());
    s.pending.push_back({end_, size, key});
    s.pendingDuration += duration;
    s.length += static_cast<std::int64_t>(duration);
    s.largest = std::max(s.largest, size);
    // Only the first RIFF's chunks enter idx1; firstRiffFrames_ counts its video chunks, dropped
    // ones included.
    if (riffCount_ == 1) {
        legacy_.push_back({keyVideo ? "00db" : s.chunkId, key ? kAviifKeyFrame : 0,
                           static_cast<std::uint32_t>(end_ - (moviStart_ + 8)), size});
        if (n == 0) ++firstRiffFrames_;
    }
    end_ += chunkBytes;
}

void AviWriter::IndexPending(bool riffEnds) {
    for (Stream& s : streams_) {
        if (s.pending.empty()) continue;
        // Once all but 256 super index entries are used, Commit leaves a stream's chunks pending
        // and only a RIFF end indexes them.
        const bool room = s.superUsed < layout_.superIndexEntries - kSuperIndexReserve;
        if (!room && !riffEnds) continue;
        if (s.superUsed >= layout_.superIndexEntries) throw AviWriteError(L"The file's index is full");
        // Every RIFF end indexes with riffEnds set, so pending chunks all lie in the current RIFF.
        // Entries count from the first chunk's header to each chunk's data: headers at 1000 and
        // 1020 give 8 and 28.
        const std::uint64_t base = s.pending.front().offset;
        std::vector<std::uint8_t> chunk;
        PutTag(chunk, s.indexId);
        PutLe32(chunk, static_cast<std::uint32_t>(24 + 8 * s.pending.size()));
        PutLe16(chunk, 2);
        chunk.push_back(0);
        chunk.push_back(1);  // an index of chunks
        PutLe32(chunk, static_cast<std::uint32_t>(s.pending.size()));
        PutTag(chunk, s.chunkId);
        PutLe32(chunk, static_cast<std::uint32_t>(base));
        PutLe32(chunk, static_cast<std::uint32_t>(base >> 32));
        PutLe32(chunk, 0);
        for (const Entry& e : s.pending) {
            PutLe32(chunk, static_cast<std::uint32_t>(e.offset + 8 - base));
            PutLe32(chunk, e.size | (e.key ? 0 : kNotKeyFrame));
        }
        sink_.WriteAt(end_, chunk);
        // The entry names this index chunk's header, its whole size and the samples or blocks it
        // covers.
        const std::size_t entry = s.indxAt + kSuperIndexHead + 16 * std::size_t{s.superUsed};
        Put64(entry, end_);
        Put32(entry + 8, static_cast<std::uint32_t>(chunk.size()));
        Put32(entry + 12, static_cast<std::uint32_t>(s.pendingDuration));
        Put32(s.indxAt + 4, ++s.superUsed);
        end_ += chunk.size();
        s.pending.clear();
        s.pendingDuration = 0;
    }
}

void AviWriter::SealRiff() {
    IndexPending(true);
    // Data and index chunks reach the disk before any header names them.
    sink_.Flush();
    const std::uint64_t moviEnd = end_;
    if (riffCount_ == 1) {
        std::vector<std::uint8_t> idx1;
        PutTag(idx1, "idx1");
        PutLe32(idx1, static_cast<std::uint32_t>(16 * legacy_.size()));
        for (const LegacyEntry& e : legacy_) {
            PutTag(idx1, e.chunkId);
            PutLe32(idx1, e.flags);
            PutLe32(idx1, e.offset);
            PutLe32(idx1, e.size);
        }
        sink_.WriteAt(end_, idx1);
        end_ += idx1.size();
        legacy_.clear();
        legacy_.shrink_to_fit();
    }
    UpdateHeader();
    // UpdateHeader set the movi size from end_, which in the first RIFF includes idx1; this resets
    // it to the movi end, written after UpdateHeader's value so it stands.
    const auto moviSize = static_cast<std::uint32_t>(moviEnd - moviStart_ - 8);
    if (riffCount_ == 1) Put32(moviStart_ + 4, moviSize);
    else sink_.WriteAt(moviStart_ + 4, Le32Bytes({moviSize}));
    WriteHeaderRanges();
    sink_.Flush();
}

void AviWriter::CloseRiff() {
    SealRiff();
    riffStart_ = end_;
    moviStart_ = end_ + 12;
    std::vector<std::uint8_t> head;
    PutTag(head, "RIFF");
    // RIFF size 16 covers "AVIX" and the empty movi list's 12 bytes, so the new part is well
    // formed before its first chunk.
    PutLe32(head, 4 + 12);
    PutTag(head, "AVIX");
    PutTag(head, "LIST");
    PutLe32(head, 4);
    PutTag(head, "movi");
    sink_.WriteAt(end_, head);
    end_ += head.size();
    ++riffCount_;
}

void AviWriter::UpdateHeader() {
    const Stream& video = streams_[0];
    std::uint32_t largest = 0;
    for (const Stream& s : streams_) largest = std::max(largest, s.largest);
    // Total frames here count only the first RIFF's video chunks; the dmlh word holds every
    // sample.
    Put32(avihAt_ + 16, static_cast<std::uint32_t>(firstRiffFrames_));
    Put32(avihAt_ + 28, largest);
    for (const Stream& s : streams_) {
        Put32(s.strhAt + 32, static_cast<std::uint32_t>(s.length));
        Put32(s.strhAt + 36, s.largest);
    }
    Put32(dmlhAt_, static_cast<std::uint32_t>(video.length));
    // Sizes run from the current part's headers to end_; later parts go straight to the sink, as
    // header_ holds only the first header.
    const std::uint32_t riffSize = static_cast<std::uint32_t>(end_ - riffStart_ - 8);
    const std::uint32_t moviSize = static_cast<std::uint32_t>(end_ - moviStart_ - 8);
    if (riffCount_ == 1) {
        Put32(4, riffSize);
        Put32(moviStart_ + 4, moviSize);
    } else {
        sink_.WriteAt(riffStart_ + 4, Le32Bytes({riffSize}));
        sink_.WriteAt(moviStart_ + 4, Le32Bytes({moviSize}));
    }
}

void AviWriter::Commit() {
    if (finished_) return;
    IndexPending(false);
    // Flushed first so the header never names data not yet on disk.
    sink_.Flush();
    UpdateHeader();
    WriteHeaderRanges();
    sink_.Flush();
}

void AviWriter::Finish() {
    if (finished_) return;
    SealRiff();
    // Cleared only after SealRiff has flushed everything, so the mark goes last.
    Put32(avihAt_ + 40, 0);
    WriteHeaderRanges();
    sink_.Flush();
    finished_ = true;
}

}  // namespace hsc
