#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "recording/AudioFormat.h"

namespace hsc {

// A write the file refused, with the system's words for why.
class AviWriteError : public std::runtime_error {
public:
    explicit AviWriteError(std::wstring text) : std::runtime_error("AVI write error"), text_(std::move(text)) {}
    const std::wstring& Text() const { return text_; }

private:
    std::wstring text_;
};

// Where an AVI file's bytes go. Both calls raise AviWriteError on failure.
class AviSink {
public:
    virtual ~AviSink() = default;
    // Writes bytes at offset; the file grows as needed.
    virtual void WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) = 0;
    // Puts everything written so far on the disk.
    virtual void Flush() = 0;
};

// A file in memory.
class MemoryAviSink : public AviSink {
public:
    std::vector<std::uint8_t> bytes;
    void WriteAt(std::uint64_t offset, std::span<const std::uint8_t> data) override;
    void Flush() override {}
};

// The Microsoft Video 1 stream: 16-bit CRAM frames of width x height at framesPerSecond.
struct AviVideoStream {
    int width = 0;
    int height = 0;
    int framesPerSecond = 10;
};

// Where the file is cut into RIFF parts, and how many index chunks each stream's
// super index can name.
struct AviLayout {
    std::uint64_t riffLimit = 1000u * 1024 * 1024;
    std::uint32_t superIndexEntries = 16384;
};

// What the first reserved word of the main header holds while a take is being
// written: a file found with it was cut off and wants the recovery scan.
inline constexpr char kUnfinishedTakeMark[5] = "rec?";

// Writes a growing AVI file: the first RIFF "AVI " with the legacy index
// (idx1) for its chunks, then RIFF "AVIX" parts past the layout's limit, each
// stream with an OpenDML super index (indx) naming standard index chunks
// (ix00, ix01) written into the data as it goes. A Commit writes the index of
// what came since the last one and brings every header field up to date, so
// the file on disk is whole up to its last Commit; what comes after it is
// found again by the recovery scan.
class AviWriter {
public:
    AviWriter(AviSink& sink, AviVideoStream video, std::optional<PcmFormat> sound, AviLayout layout = {});
    AviWriter(const AviWriter&) = delete;
    AviWriter& operator=(const AviWriter&) = delete;

    // The frame for video sample `sample` (later than any written before);
    // the samples skipped before it are written as empty chunks (dropped
    // frames that players show as the frame before).
    void WriteVideo(std::int64_t sample, std::span<const std::uint8_t> frame, bool keyFrame);
    // PCM sound in whole blocks of the sound format.
    void WriteSound(std::span<const std::uint8_t> pcm);
    // Indexes what came since the last Commit and updates the headers; flushes.
    void Commit();
    // Commit, and the legacy index when the file never left its first RIFF:
    // the file is complete. Nothing may be written afterwards.
    void Finish();

    std::uint64_t Size() const { return end_; }
    std::int64_t VideoSamples() const { return streams_[0].length; }
    std::uint64_t SoundBlocks() const { return streams_.size() > 1 ? streams_[1].length : 0; }
    int RiffCount() const { return riffCount_; }

private:
    struct Entry {
        std::uint64_t offset;  // of the chunk's header
        std::uint32_t size;
        bool key;
    };
    struct Stream {
        char chunkId[5] = {};
        char indexId[5] = {};
        std::vector<Entry> pending;  // not yet in an index chunk
        std::uint64_t pendingDuration = 0;
        std::int64_t length = 0;      // samples (video) or blocks (sound)
        std::uint32_t largest = 0;
        std::uint32_t superUsed = 0;
        std::size_t strhAt = 0;   // strh body in the header
        std::size_t indxAt = 0;   // indx body in the header
    };
    struct LegacyEntry {
        const char* chunkId;
        std::uint32_t flags, offset, size;
    };

    void WriteChunk(int stream, std::span<const std::uint8_t> data, bool key, std::uint64_t duration);
    void IndexPending(bool riffEnds);
    // Indexes the current RIFF's pending chunks, adds the legacy index to the
    // first, and sets its sizes.
    void SealRiff();
    void CloseRiff();
    void UpdateHeader();
    void Put32(std::size_t at, std::uint32_t v);
    void Put64(std::size_t at, std::uint64_t v);
    void WriteHeaderRanges();
    std::uint32_t BlockAlign() const;

    AviSink& sink_;
    AviLayout layout_;
    std::optional<PcmFormat> sound_;
    std::vector<std::uint8_t> header_;
    std::vector<std::pair<std::size_t, std::size_t>> dirty_;  // header ranges to write
    std::vector<Stream> streams_;
    std::vector<LegacyEntry> legacy_;
    std::size_t avihAt_ = 0, dmlhAt_ = 0;
    std::uint64_t riffStart_ = 0, moviStart_ = 0, end_ = 0;
    std::int64_t firstRiffFrames_ = 0;
    int riffCount_ = 1;
    bool finished_ = false;
};

}  // namespace hsc
