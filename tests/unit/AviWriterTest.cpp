// The program's AVI writer and the recovery scan, checked by ffmpeg/ffprobe
// (readers nobody here wrote) and by reading the indexes back.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "recording/AviRecovery.h"
#include "recording/AviWriter.h"
#include "recording/Video1Encoder.h"

using namespace hsc;

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int kWidth = 32, kHeight = 32, kFps = 10;
const PcmFormat kSound{8000, 16, 1};
// 8000 samples a second times 2 bytes (16-bit mono), divided by 10 frames a second, gives 1600
// bytes of sound per frame.
constexpr std::size_t kSoundPerFrame = 8000 * 2 / kFps;  // bytes of sound per frame

// std::system returns 0 only when the shell ran ffmpeg and it exited with status 0.
bool HaveFfmpeg() { return std::system("ffmpeg -version > /dev/null 2>&1") == 0; }

// Returns the command's standard output only, so callers add 2>&1 to capture complaints. The
// result is empty when popen fails.
std::string Shell(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[65536];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    pclose(pipe);
    return out;
}

std::string SaveTemp(const Bytes& bytes, const std::string& tag) {
    // The process id and the tag keep concurrent test runs, and the several files of one test,
    // from writing to the same path.
    const std::string path = ::testing::TempDir() + "aviwriter-" + std::to_string(getpid()) + "-" + tag + ".avi";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

std::uint32_t Le32(const Bytes& b, std::uint64_t at) {
    // Plain indexing with no bounds check: the caller must make sure four bytes exist at `at`.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// A take as the recorder writes it: moving pictures, some slots dropped, sound
// with each frame, a Commit every `commitEvery` frames.
struct Take {
    MemoryAviSink sink;
    Bytes pcm;
    int frames = 0;                  // non-empty video chunks
    std::int64_t samples = 0;        // video samples, dropped slots included
    std::vector<std::uint64_t> commitSizes;  // the file's size after each Commit
};

// Each pass writes one picture at `slot` and 1600 bytes of sound. When pass % 7 == 3 the slot
// first jumps by one more, leaving an empty place. So 120 passes skip 17 slots (passes 3, 10, ...,
// 115) and end with 137 samples.
void Record(Take& take, int passes, AviLayout layout, bool finish, int commitEvery = 10) {
    AviWriter writer(take.sink, {kWidth, kHeight, kFps}, kSound, layout);
    Video1Encoder encoder(kWidth, kHeight, 8000, 5);
    std::vector<std::uint32_t> pixels(kWidth * kHeight);
    std::int64_t slot = 0;
    for (int pass = 0; pass < passes; ++pass, ++slot) {
        if (pass % 7 == 3) ++slot;  // a dropped slot
        // Red follows the column shifted by 3 per pass, green the row, and blue the pass, so
        // consecutive frames differ and the encoder has changes to code.
        for (int i = 0; i < kWidth * kHeight; ++i)
            pixels[i] = static_cast<std::uint32_t>(((i % kWidth + pass * 3) % kWidth) * 8) << 16 |
                        static_cast<std::uint32_t>((i / kWidth) * 8) << 8 | static_cast<std::uint32_t>(pass * 5 % 256);
        // The pixels are handed over as raw bytes with a stride of 4 bytes per pixel.
        const Video1Frame frame = encoder.Encode(reinterpret_cast<const std::uint8_t*>(pixels.data()), kWidth * 4);
        writer.WriteVideo(slot, frame.data, frame.keyFrame);
        Bytes sound(kSoundPerFrame);
        for (std::size_t i = 0; i < sound.size(); ++i) sound[i] = static_cast<std::uint8_t>(i * 7 + pass);
        writer.WriteSound(sound);
        take.pcm.insert(take.pcm.end(), sound.begin(), sound.end());
        ++take.frames;
        // With 120 passes and commitEvery 10 this commits 12 times, after passes 9, 19, ..., 119.
        if ((pass + 1) % commitEvery == 0) {
            writer.Commit();
            take.commitSizes.push_back(take.sink.bytes.size());
        }
    }
    // The loop's ++slot has already moved past the last frame written, so slot is the count of
    // slots including dropped ones.
    take.samples = slot;
    // Without Finish the bytes stay as an interrupted recording leaves them, which the recovery
    // tests rely on.
    if (finish) writer.Finish();
}

// ffprobe's count of decoded video frames and ffmpeg's complaints, for a file.
struct Probe {
    std::string errors;
    std::string frameHashes;  // one line per decoded video frame
    Bytes sound;
};

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One ffmpeg run: its complaints, each video frame's hash, the sound as raw samples.
Probe ProbeFile(const Bytes& bytes, const std::string& tag) {
    const std::string path = SaveTemp(bytes, tag);
    const std::string hashes = path + ".md5", sound = path + ".pcm";
    Probe probe;
    // A single ffmpeg run writes the video as framemd5 lines and the sound as raw 16-bit samples.
    // With -v error, any text it prints is a complaint.
    probe.errors = Shell("ffmpeg -v error -y -i '" + path + "' -map 0:v -f framemd5 '" + hashes + "' -map 0:a -f s16le '" +
                         sound + "' 2>&1");
    const std::string md5 = ReadText(hashes);
    for (std::size_t at = 0; at < md5.size();) {
        const std::size_t end = md5.find('\n', at);
        const std::string line = md5.substr(at, end - at);
        if (!line.empty() && line[0] != '#') {
            // stream, dts, pts, duration, size, hash: keep the size and the picture's hash
            const std::size_t size = line.rfind(',', line.rfind(',') - 1);
            probe.frameHashes += line.substr(size) + "\n";
        }
        // A last line without a newline is still handled before the loop ends.
        if (end == std::string::npos) break;
        at = end + 1;
    }
    const std::string raw = ReadText(sound);
    probe.sound.assign(raw.begin(), raw.end());
    for (const std::string& p : {path, hashes, sound}) std::remove(p.c_str());
    return probe;
}

// Each kept frame line ends in '\n', so this counts decoded frames.
int Lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

TEST(AviWriterTest, FfmpegReadsEveryFrameAndAllTheSoundOfAFileOfSeveralParts) {
    if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed (scripts/setup.sh installs it)";
    Take whole;
    // With this layout the 120 frames spread over at least three RIFF parts, as checked below.
    Record(whole, 120, {8 * 1024, 64}, true);
    const Probe probe = ProbeFile(whole.sink.bytes, "parts");
    EXPECT_EQ(probe.errors, "");
    EXPECT_EQ(Lines(probe.frameHashes), whole.frames);
    EXPECT_EQ(probe.sound, whole.pcm);
    // Several RIFF parts, and the header's counts.
    const Bytes& b = whole.sink.bytes;
    int riffs = 0;
    // Steps over each top-level chunk: 8 header bytes, its size, and one pad byte when the size is
    // odd. It stops when fewer than 12 bytes remain.
    for (std::uint64_t at = 0; at + 12 <= b.size(); at += 8 + Le32(b, at + 4) + (Le32(b, at + 4) & 1)) {
        ASSERT_EQ(std::memcmp(&b[at], "RIFF", 4), 0) << "at " << at;
        // Only the first part has form type "AVI "; every later part must be an "AVIX" extension.
        EXPECT_EQ(std::memcmp(&b[at + 8], riffs == 0 ? "AVI " : "AVIX", 4), 0);
        ++riffs;
    }
    EXPECT_GE(riffs, 3);
    const std::string path = SaveTemp(b, "probe");
    const std::string stream = Shell("ffprobe -v error -select_streams v -show_entries stream=codec_name,width,height,"
                                     "r_frame_rate -of csv=p=0 '" + path + "'");
    std::remove(path.c_str());
    // With csv=p=0 ffprobe prints just the values: codec, width, height, frame rate.
    EXPECT_EQ(stream, "msvideo1,32,32,10/1\n");
}

TEST(AviWriterTest, OlderReadersPlayTheFirstPartThroughTheLegacyIndex) {
    if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed (scripts/setup.sh installs it)";
    Take take;
    Record(take, 120, {8 * 1024, 64}, true);
    Bytes legacy = take.sink.bytes;
    // Hide the super indexes: a reader that does not know them reads the first RIFF by its idx1.
    int hidden = 0;
    // The scan covers only the bytes before the first "movi" tag, where the header lists are. A
    // chunk renamed "JUNK" is skipped by readers as filler.
    for (std::size_t at = 0; std::memcmp(&legacy[at], "movi", 4) != 0; ++at)
        if (std::memcmp(&legacy[at], "indx", 4) == 0) std::memcpy(&legacy[at], "JUNK", 4), ++hidden;
    ASSERT_EQ(hidden, 2);
    const Probe full = ProbeFile(take.sink.bytes, "full");
    const Probe first = ProbeFile(legacy, "legacy");
    // The avih body starts at 32: 12 bytes of RIFF header, 12 of the hdrl list header and 8 of
    // avih's own chunk header. Its fifth field, at +16, is dwTotalFrames.
    const std::uint32_t firstPartFrames = Le32(take.sink.bytes, 32 + 16);  // avih dwTotalFrames
    ASSERT_GT(firstPartFrames, 0u);
    // The first part holds some but not all of the take, so reading it alone must stop early.
    ASSERT_LT(firstPartFrames, static_cast<std::uint32_t>(take.samples));
    EXPECT_EQ(first.errors, "");
    EXPECT_GT(Lines(first.frameHashes), 0);
    // The legacy reading must be an exact prefix of the full one, frame by frame.
    EXPECT_EQ(full.frameHashes.substr(0, first.frameHashes.size()), first.frameHashes);
}

// Keeps the small writes (headers, chunk headers, indexes) byte by byte and only counts the large ones.
class CountingSink : public AviSink {
public:
    // A sparse map from file offset to the last byte written there.
    std::map<std::uint64_t, std::uint8_t> kept;
    std::uint64_t size = 0;
    void WriteAt(std::uint64_t offset, std::span<const std::uint8_t> data) override {
        // size is the highest end of any write, whether or not its bytes are kept.
        size = std::max<std::uint64_t>(size, offset + data.size());
        // Writes of 1 MiB or more, here the 3 MiB frames, are only counted. This keeps memory
        // small over a 5 GB file while headers and indexes stay readable.
        if (data.size() >= (1u << 20)) return;
        for (std::size_t i = 0; i < data.size(); ++i) kept[offset + i] = data[i];
    }
    void Flush() override {}
    // The bytes at offset as last written; empty when some were never kept.
    Bytes At(std::uint64_t offset, std::size_t count) const {
        Bytes out;
        // Walks consecutive map entries. Any gap in the offsets means part of the range was never
        // kept, and the result is empty.
        for (auto it = kept.find(offset); out.size() < count; ++it, ++offset) {
            if (it == kept.end() || it->first != offset) return {};
            out.push_back(it->second);
        }
        return out;
    }
};

TEST(AviWriterTest, PastFourGigabytesEveryIndexEntryNamesItsChunk) {
    CountingSink sink;
    const std::size_t frameBytes = 3u << 20;
    const Bytes frame(frameBytes, 0x55);
    // 1700 frames of 3 MiB make 5100 MiB, well past the 4 GiB that 32-bit offsets reach.
    const int frames = 1700;  // about 5.3 GB
    // std::nullopt for the sound format makes a take with video only.
    AviWriter writer(sink, {1920, 1080, 30}, std::nullopt);
    for (int i = 0; i < frames; ++i) {
        // Every tenth frame is a key frame, which the index check below expects.
        writer.WriteVideo(i, frame, i % 10 == 0);
        if (i % 30 == 29) writer.Commit();
    }
    writer.Finish();
    // 9 << 29 is 4.5 GiB.
    EXPECT_GT(sink.size, 9ull << 29);  // 4.5 GiB
    EXPECT_EQ(writer.Size(), sink.size);
    EXPECT_GE(writer.RiffCount(), 5);

    // The header as it was last written, then every index chunk it names.
    const Bytes head = sink.At(0, 4096);
    ASSERT_EQ(head.size(), 4096u);
    std::size_t indx = 0;
    while (std::memcmp(&head[indx], "indx", 4) != 0) ++indx;
    // The indx body follows the 8-byte chunk header; its entry count is at body +4 and its 16-byte
    // entries start at body +24.
    const std::uint32_t used = Le32(head, indx + 8 + 4);
    // A commit every 30 frames over 1700 frames gives dozens of standard indexes, so more than 40
    // are expected.
    ASSERT_GT(used, 40u);
    std::int64_t seen = 0;
    std::uint64_t lastOffset = 0;
    for (std::uint32_t e = 0; e < used; ++e) {
        const Bytes entry = sink.At(indx + 8 + 24 + 16 * e, 16);
        ASSERT_EQ(entry.size(), 16u);
        // Each super index entry holds a 64-bit offset in two halves, then the index chunk's size,
        // then its duration.
        const std::uint64_t ixAt = Le32(entry, 0) | std::uint64_t{Le32(entry, 4)} << 32;
        const Bytes ix = sink.At(ixAt, Le32(entry, 8));
        ASSERT_EQ(ix.size(), Le32(entry, 8)) << "entry " << e;
        ASSERT_EQ(std::memcmp(ix.data(), "ix00", 4), 0);
        // In an ix00 chunk the entry count is at 12, the 64-bit base offset at 20 and the 8-byte
        // entries at 32.
        const std::uint32_t count = Le32(ix, 12);
        EXPECT_EQ(count, Le32(entry, 12));
        const std::uint64_t base = Le32(ix, 20) | std::uint64_t{Le32(ix, 24)} << 32;
        for (std::uint32_t k = 0; k < count; ++k, ++seen) {
            // The entry offsets point at chunk data relative to the base, so subtracting 8 reaches
            // the chunk's tag.
            const std::uint64_t chunk = base + Le32(ix, 32 + 8 * k) - 8;
            // The offsets must strictly increase across all indexes: no chunk listed twice or out
            // of order.
            EXPECT_GT(chunk, lastOffset);
            lastOffset = chunk;
            const Bytes chunkHead = sink.At(chunk, 8);
            ASSERT_EQ(chunkHead.size(), 8u) << "frame " << seen << " at " << chunk;
            // seen counts frames in the order they were written, so it matches the writer loop's i
            // % 10 == 0.
            const bool key = seen % 10 == 0;
            EXPECT_EQ(std::memcmp(chunkHead.data(), key ? "00db" : "00dc", 4), 0) << "frame " << seen;
            EXPECT_EQ(Le32(chunkHead, 4), frameBytes);
            // Bit 31 of an entry's size marks a frame that is not a key frame; key frames carry
            // the plain size.
            EXPECT_EQ(Le32(ix, 32 + 8 * k + 4), frameBytes | (key ? 0 : 0x80000000u));
        }
    }
    EXPECT_EQ(seen, frames);
    // Every RIFF part's size leads to the next.
    std::uint64_t at = 0;
    int parts = 0;
    while (at < sink.size) {
        const Bytes riff = sink.At(at, 12);
        ASSERT_EQ(riff.size(), 12u) << "part " << parts;
        ASSERT_EQ(std::memcmp(riff.data(), "RIFF", 4), 0);
        // No pad byte is added here, so every part's size must already be even for the walk to
        // land on the next "RIFF".
        at += 8 + Le32(riff, 4);
        ++parts;
    }
    // The walk must end exactly at the file's end, with nothing left over.
    EXPECT_EQ(at, sink.size);
    EXPECT_EQ(parts, writer.RiffCount());
}

// Where a take's file can be cut: at each chunk's start, just after its
// header, in its middle and one byte before its end.
std::vector<std::uint64_t> CutPoints(const Bytes& b, std::uint64_t moviData) {
    std::vector<std::uint64_t> cuts;
    // For a chunk at 1000 of size 1601 this gives cuts 1000, 1003, 1008, 1808 and 2609. Keeping
    // cuts strictly rising drops any that repeat or lie past the file.
    for (std::uint64_t at = moviData; at + 8 <= b.size();) {
        const std::uint32_t size = Le32(b, at + 4);
        const bool riff = std::memcmp(&b[at], "RIFF", 4) == 0;
        for (std::uint64_t c : {at, at + 3, at + 8, at + 8 + size / 2, at + 8 + size + (size & 1) - 1})
            if (c < b.size() && (cuts.empty() || c > cuts.back())) cuts.push_back(c);
        // After a RIFF header, 24 bytes ("RIFF", size, "AVIX", "LIST", size, "movi") lead to the
        // next part's first data chunk.
        at = riff ? at + 24 : at + 8 + size + (size & 1);
    }
    // The whole uncut file is the last case.
    cuts.push_back(b.size());
    return cuts;
}

// Video chunks that end at or before the cut: those with data, and all (dropped slots too).
struct FramesBefore {
    int withData = 0;
    int all = 0;
};
FramesBefore WholeFramesBefore(const Bytes& b, std::uint64_t moviData, std::uint64_t cut) {
    FramesBefore frames;
    for (std::uint64_t at = moviData; at + 8 <= b.size();) {
        const std::uint32_t size = Le32(b, at + 4);
        if (std::memcmp(&b[at], "RIFF", 4) == 0) {
            // Same 24-byte step as CutPoints, into the next part's movi data.
            at += 24;
            continue;
        }
        // An idx1 with more file after it is skipped whole. At the very end it falls through: its
        // tag does not start with "00", so it is not counted.
        if (std::memcmp(&b[at], "idx1", 4) == 0 && at + 8 + size < b.size()) {
            at += 8 + size;
            continue;
        }
        // The first chunk not wholly before the cut ends the count; nothing after it can be whole
        // either.
        if (at + 8 + size > cut) break;
        // Only tags starting "00" are video chunks; sound and index chunks are passed over.
        if (b[at] == '0' && b[at + 1] == '0') {
            ++frames.all;
            // A zero-size chunk is a dropped slot. It counts toward repair.videoFrames but yields
            // no decoded frame.
            if (size > 0) ++frames.withData;
        }
        at += 8 + size + (size & 1);
    }
    return frames;
}

TEST(AviRecoveryTest, AFileCutAnywhereKeepsEveryWholeFrameBeforeTheCut) {
    if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed (scripts/setup.sh installs it)";
    struct Case {
        const char* name;
        AviLayout layout;
        bool finished;
    };
    // An empty layout records a take that stays in one part.
    const Case cases[] = {{"one part, unfinished", {}, false},
                          {"several parts, unfinished", {6 * 1024, 64}, false},
                          {"several parts, finished", {6 * 1024, 64}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Take take;
        // A commit every 7 passes over 40 puts index and commit points at other places than the
        // 10-pass takes above.
        Record(take, 40, c.layout, c.finished, 7);
        const Bytes& file = take.sink.bytes;
        const Probe whole = ProbeFile(file, "whole");
        // moviData is the offset just after the first "movi" tag.
        const std::uint64_t moviData = std::search(file.begin(), file.end(), "movi", "movi" + 4) - file.begin() + 4;
        const std::vector<std::uint64_t> cuts = CutPoints(file, moviData);
        ASSERT_GT(cuts.size(), 80u);
        for (std::size_t i = 0; i < cuts.size(); ++i) {
            const std::uint64_t cut = cuts[i];
            Bytes cutFile(file.begin(), file.begin() + std::ptrdiff_t(cut));
            MemoryByteSource source(cutFile);
            const AviRepair repair = PlanAviRepair(source);
            ASSERT_TRUE(repair.possible) << "cut at " << cut;
            // A take recorded with Finish reads as finished however it is cut; one without reads
            // as unfinished.
            EXPECT_EQ(AviTakeUnfinished(source), !c.finished) << "cut at " << cut;
            ApplyAviRepair(repair, cutFile);
            const FramesBefore expected = WholeFramesBefore(file, moviData, cut);
            // The repair's count includes dropped slots, so it is compared with all, not withData.
            EXPECT_EQ(repair.videoFrames, expected.all) << "cut at " << cut;
            MemoryByteSource again(cutFile);
            EXPECT_FALSE(AviTakeUnfinished(again)) << "cut at " << cut;
            // Planning again on the repaired bytes must give their own length, meaning nothing
            // more to trim or add.
            EXPECT_EQ(PlanAviRepair(again).finalSize, cutFile.size()) << "a repaired file needs no more repair; cut at " << cut;
            // ffmpeg's reading of the repaired file at a few cuts spread over the file (each takes a while).
            if (i % (cuts.size() / 3) != 0 && i + 1 != cuts.size()) continue;
            const Probe probe = ProbeFile(cutFile, "cut");
            EXPECT_EQ(probe.errors, "") << "cut at " << cut;
            EXPECT_EQ(Lines(probe.frameHashes), expected.withData) << "cut at " << cut;
            EXPECT_EQ(whole.frameHashes.substr(0, probe.frameHashes.size()), probe.frameHashes) << "cut at " << cut;
            // The recovered sound must be a prefix of the whole take's sound; min keeps the slice
            // inside whole.sound.
            EXPECT_EQ(Bytes(whole.sound.begin(), whole.sound.begin() + std::ptrdiff_t(std::min(probe.sound.size(), whole.sound.size()))),
                      probe.sound)
                << "cut at " << cut;
        }
    }
}

TEST(AviRecoveryTest, WhatIsNotTheProgramsAviIsNotRepaired) {
    // An empty file, 100 zero bytes, and a bare 12-byte RIFF header with nothing after it.
    const Bytes cases[] = {{}, Bytes(100, 0), Bytes{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' '}};
    for (const Bytes& b : cases) {
        MemoryByteSource source(b);
        EXPECT_FALSE(PlanAviRepair(source).possible);
    }
    Take take;
    Record(take, 5, {}, false);
    // 200 bytes ends the file inside its header lists, before any frame data.
    Bytes headerCut(take.sink.bytes.begin(), take.sink.bytes.begin() + 200);
    MemoryByteSource source(headerCut);
    EXPECT_FALSE(PlanAviRepair(source).possible);
}

}  // namespace
