/*
 * Tests the WAV reader by building RIFF files in memory and feeding them to ReadWav, alongside
 * canonical files from MakeWav. The helpers append a chunk tag, a little-endian size, the body and
 * any pad byte; build 16-byte PCM and 40-byte extensible format records; and wrap chunks in a RIFF
 * WAVE form. The tests check that the format and data chunks are found in any order and that the
 * stream format is handed on as a whole record. They also check that truncated data is cut to what
 * is present, that malformed formats are refused, and that AudioStreamFor counts one sample per
 * block of all channels.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "image/LittleEndian.h"
#include "recording/WavFile.h"

using namespace hsc;

namespace {

using Bytes = std::vector<std::uint8_t>;

// The tag goes in without a terminator, so a four-character tag takes exactly four bytes and chunk
// offsets stay predictable.
void PutTag(Bytes& out, const std::string& tag) { out.insert(out.end(), tag.begin(), tag.end()); }

// One RIFF chunk: its tag, the size it claims (the body's own size unless given), the body, the pad byte.
Bytes Chunk(const std::string& tag, const Bytes& body, std::int64_t claimedSize = -1) {
    Bytes out;
    PutTag(out, tag);
    // A non-negative claimedSize lets a test write a size other than the body's, such as
    // 0xFFFFFFFF for an unfinished stream.
    PutLe32(out, static_cast<std::uint32_t>(claimedSize < 0 ? body.size() : claimedSize));
    out.insert(out.end(), body.begin(), body.end());
    // The pad byte is not counted in the size, so a 301-byte body yields 8 + 301 + 1 = 310 bytes.
    if (body.size() % 2) out.push_back(0);
    return out;
}

Bytes Format(int tag, int channels, int rate, int blockAlign, int bits) {
    Bytes f;
    PutLe16(f, tag);
    PutLe16(f, channels);
    PutLe32(f, rate);
    // The product is taken in 32 unsigned bits, so rate 0x7FFFFFFF with blockAlign 4 wraps modulo
    // 2^32.
    PutLe32(f, static_cast<std::uint32_t>(rate) * static_cast<std::uint32_t>(blockAlign));
    PutLe16(f, blockAlign);
    PutLe16(f, bits);
    return f;
}

// An extensible format chunk (40 bytes) whose sub-format GUID starts with subTag.
Bytes ExtensibleFormat(int channels, int rate, int bits, int subTag) {
    // Block align is channels times bytes per sample: two 16-bit channels give 4, as the
    // extensible test expects.
    Bytes f = Format(0xFFFE, channels, rate, channels * bits / 8, bits);
    // Extra size 22, then valid bits, channel mask 3, and the sub-format GUID beginning with
    // subTag (1 in the PCM case, 3 in the floating-point one): 16 + 2 + 22 = 40 bytes.
    PutLe16(f, 22);
    PutLe16(f, bits);
    PutLe32(f, 3);
    PutLe16(f, subTag);
    const std::uint8_t rest[] = {0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
    f.insert(f.end(), std::begin(rest), std::end(rest));
    return f;
}

// The RIFF size covers "WAVE" and every chunk, so the first chunk always begins at byte 12 of the
// file.
Bytes Riff(const std::vector<Bytes>& chunks) {
    Bytes body;
    PutTag(body, "WAVE");
    for (const Bytes& c : chunks) body.insert(body.end(), c.begin(), c.end());
    return Chunk("RIFF", body);
}

TEST(WavReaderTest, CanonicalFileGivesItsFormatAndSamples) {
    // A thousand 16-bit values in two channels make 2000 data bytes behind a 44-byte header, at
    // 44100 × 4 = 176400 bytes per second.
    const Bytes file = MakeWav(std::vector<std::int16_t>(1000, 7), 44100, 2);
    const WavReadResult read = ReadWav(file);
    ASSERT_EQ(read.error, L"");
    EXPECT_EQ(read.sound.formatTag, 1);
    EXPECT_EQ(read.sound.channels, 2);
    EXPECT_EQ(read.sound.samplesPerSecond, 44100u);
    EXPECT_EQ(read.sound.averageBytesPerSecond, 176400u);
    EXPECT_EQ(read.sound.blockAlign, 4);
    EXPECT_EQ(read.sound.bitsPerSample, 16);
    EXPECT_EQ(read.sound.dataOffset, 44u);
    EXPECT_EQ(read.sound.dataSize, 2000u);
    // The stream format: the 16 bytes of the chunk and a zero extra size.
    ASSERT_EQ(read.sound.format.size(), 18u);
    // Bytes 20 to 35 of the file are the format chunk's body: 12 bytes of RIFF header plus 8 of
    // the format chunk header come first.
    EXPECT_EQ(Bytes(read.sound.format.begin(), read.sound.format.begin() + 16), Bytes(file.begin() + 20, file.begin() + 36));
    EXPECT_EQ(read.sound.format[16] | read.sound.format[17], 0);
}

TEST(WavReaderTest, ChunksAreFoundAmongOthersInAnyOrderWithTheirPadding) {
    const Bytes samples(301, 0x80);  // odd size: padded
    const Bytes fmt = Chunk("fmt ", Format(1, 1, 8000, 1, 8));
    // Each data offset is the 12-byte RIFF header, every whole chunk before data, and data's own
    // 8-byte header. LIST takes 8 + 26 = 34 bytes, the 3-byte junk is padded to 12, fmt takes 24
    // and fact 12.
    const struct {
        const char* name;
        Bytes file;
        std::size_t dataOffset;
    } cases[] = {
        {"list and odd junk first", Riff({Chunk("LIST", Bytes(26, 'i')), Chunk("junk", Bytes(3, 0)), fmt,
                                          Chunk("fact", Bytes(4, 1)), Chunk("data", samples)}),
         12 + 34 + 12 + 24 + 12 + 8},
        {"data before format", Riff({Chunk("data", samples), fmt}), 20},
        {"longer format chunk", Riff({Chunk("fmt ", [] {
                                          Bytes f = Format(1, 1, 8000, 1, 8);
                                          // A zero extra size makes this format chunk 18 bytes
                                          // long, 26 with its header.
                                          PutLe16(f, 0);
                                          return f;
                                      }()),
                                      Chunk("data", samples)}),
         12 + 26 + 8},
    };
    for (const auto& c : cases) {
        const WavReadResult read = ReadWav(c.file);
        ASSERT_EQ(read.error, L"") << c.name;
        EXPECT_EQ(read.sound.samplesPerSecond, 8000u) << c.name;
        EXPECT_EQ(read.sound.dataOffset, c.dataOffset) << c.name;
        EXPECT_EQ(read.sound.dataSize, 301u) << c.name;
        // A 16-byte PCM chunk gains a zero extra size, and an 18-byte one keeps its own, so both
        // give 18.
        EXPECT_EQ(read.sound.format.size(), 18u) << c.name;
    }
    // A format chunk with an extra-size field keeps it; an extensible PCM one is read whole.
    const WavReadResult extensible =
        ReadWav(Riff({Chunk("fmt ", ExtensibleFormat(2, 48000, 16, 1)), Chunk("data", Bytes(40, 0))}));
    ASSERT_EQ(extensible.error, L"");
    // The extensible chunk is kept at all 40 bytes: 18 for the record and 22 more for its extra
    // size.
    EXPECT_EQ(extensible.sound.format.size(), 40u);
    EXPECT_EQ(extensible.sound.blockAlign, 4);
}

// The stream format handed on is a whole WAVEFORMATEX record whose extra size
// counts exactly the extra bytes that follow it.
TEST(WavReaderTest, StreamFormatIsAWholeRecordWhateverTheChunkSays) {
    const Bytes pcm = Format(1, 1, 8000, 1, 8);
    const auto withTail = [&](std::initializer_list<std::uint8_t> tail) {
        Bytes f = pcm;
        f.insert(f.end(), tail);
        return f;
    };
    // A single trailing byte cannot make an extra size, so it becomes zero. An extra size of 10
    // with only two bytes behind it keeps those two and becomes 2. An extra size of 1 keeps 0xAA
    // and drops the rest.
    const struct {
        const char* name;
        Bytes chunk;
        Bytes extra;  // the bytes after the extra size
    } cases[] = {
        {"odd 17 bytes: half an extra size", withTail({0x05}), {}},
        {"extra size beyond the chunk", withTail({10, 0, 0xAA, 0xBB}), {0xAA, 0xBB}},
        {"bytes beyond the extra size", withTail({1, 0, 0xAA, 0xBB, 0xCC}), {0xAA}},
    };
    for (const auto& c : cases) {
        const WavReadResult read = ReadWav(Riff({Chunk("fmt ", c.chunk), Chunk("data", Bytes(8, 0))}));
        ASSERT_EQ(read.error, L"") << c.name;
        const Bytes& format = read.sound.format;
        ASSERT_EQ(format.size(), 18u + c.extra.size()) << c.name;
        EXPECT_EQ(Bytes(format.begin(), format.begin() + 16), pcm) << c.name;
        // The extra size is read little-endian from bytes 16 and 17.
        EXPECT_EQ(format[16] | format[17] << 8, static_cast<int>(c.extra.size())) << c.name;
        EXPECT_EQ(Bytes(format.begin() + 18, format.end()), c.extra) << c.name;
    }
}

TEST(WavReaderTest, TruncatedFilesAreCutToWhatIsThereOrRefused) {
    // Five hundred mono 16-bit values give a data chunk that claims 1000 bytes behind the 44-byte
    // header.
    const Bytes full = MakeWav(std::vector<std::int16_t>(500, 1), 22050, 1);
    // Cut inside the samples: the data chunk still claims 1000 bytes.
    const WavReadResult cut = ReadWav(Bytes(full.begin(), full.begin() + 44 + 301));
    ASSERT_EQ(cut.error, L"");
    // Only the 301 bytes actually present are counted, not the 1000 claimed.
    EXPECT_EQ(cut.sound.dataSize, 301u);
    // A data chunk that claims the largest size (a stream never finished).
    const WavReadResult endless = ReadWav(Riff({Chunk("fmt ", Format(1, 1, 8000, 1, 8)), Chunk("data", Bytes(10, 0), 0xFFFFFFFF)}));
    ASSERT_EQ(endless.error, L"");
    EXPECT_EQ(endless.sound.dataSize, 10u);
    // The header of the canonical recorder file with no sound at all.
    const WavReadResult empty = ReadWav(MakeWav({}, 44100, 2));
    ASSERT_EQ(empty.error, L"");
    EXPECT_EQ(empty.sound.dataSize, 0u);

    // The cuts are: nothing at all; inside and just at the end of the RIFF header and WAVE form
    // type; the format chunk header alone; inside and just after the format body; and one byte
    // short of the data chunk header. Each of these is expected to be refused, while the empty
    // MakeWav file above, with its complete data header, is accepted.
    for (std::size_t length : {0u, 11u, 12u, 20u, 30u, 36u, 43u}) {
        EXPECT_NE(ReadWav(Bytes(full.begin(), full.begin() + length)).error, L"") << "cut at " << length;
    }
}

TEST(WavReaderTest, FormatsThatCannotBeCountedInBlocksAreRefused) {
    const struct {
        const char* name;
        Bytes format;
    } cases[] = {
        {"zero block align", Format(1, 2, 44100, 0, 16)},
        {"zero bits", Format(1, 2, 44100, 4, 0)},
        {"zero channels", Format(1, 0, 44100, 4, 16)},
        {"zero rate", Format(1, 2, 0, 4, 16)},
        {"block align not channels x bytes", Format(1, 2, 44100, 2, 16)},
        {"floating point", Format(3, 2, 44100, 8, 32)},
        {"extensible floating point", ExtensibleFormat(2, 44100, 32, 3)},
        {"short format chunk", Bytes(14, 1)},
        {"rate past 32 bits in bytes", Format(1, 2, 0x7FFFFFFF, 4, 16)},
    };
    for (const auto& c : cases) {
        // Block align must equal channels times bytes per sample: two 16-bit channels need 4, so
        // the case with 2 is refused, and so is the 14-byte chunk, which is shorter than a PCM
        // record.
        EXPECT_NE(ReadWav(Riff({Chunk("fmt ", c.format), Chunk("data", Bytes(64, 0))})).error, L"") << c.name;
    }
    // A file with no format chunk, one with no data chunk, and one whose form type at byte 8 is
    // not WAVE are each expected to be refused.
    EXPECT_NE(ReadWav(Riff({Chunk("data", Bytes(64, 0))})).error, L"");
    EXPECT_NE(ReadWav(Riff({Chunk("fmt ", Format(1, 1, 8000, 1, 8))})).error, L"");
    Bytes notWave = MakeWav({1, 2}, 8000, 1);
    notWave[8] = 'A';
    EXPECT_NE(ReadWav(notWave).error, L"");
}

TEST(WavReaderTest, AppendCountsOneSamplePerBlockOfAllChannels) {
    const struct {
        int channels, bits, rate;
        std::uint32_t dataSize;
        std::uint32_t samples, bytes, streamRate;
    } cases[] = {
        {1, 8, 11025, 1001, 1001, 1001, 11025},
        {2, 8, 22050, 1001, 500, 1000, 44100},
        {1, 16, 44100, 1000, 500, 1000, 88200},
        // The shipped default: a second of stereo 16-bit sound is 44100 samples, not 88200.
        {2, 16, 44100, 176400, 44100, 176400, 176400},
        {2, 16, 44100, 1003, 250, 1000, 176400},
    };
    // The cases expect sampleCount = dataSize / blockAlign, byteCount = sampleCount × blockAlign
    // and rate = file rate × blockAlign. For example, 1003 bytes at stereo 16-bit give 250 samples
    // and 1000 bytes, dropping the partial block, with a rate of 176400.
    for (const auto& c : cases) {
        const int blockAlign = c.channels * c.bits / 8;
        const Bytes file =
            Riff({Chunk("fmt ", Format(1, c.channels, c.rate, blockAlign, c.bits)), Chunk("data", Bytes(c.dataSize, 0))});
        const WavReadResult read = ReadWav(file);
        ASSERT_EQ(read.error, L"");
        const AudioStreamValues values = AudioStreamFor(read.sound);
        EXPECT_EQ(values.sampleCount, c.samples) << c.channels << "x" << c.bits;
        EXPECT_EQ(values.byteCount, c.bytes) << c.channels << "x" << c.bits;
        EXPECT_EQ(values.scale, static_cast<std::uint32_t>(blockAlign));
        EXPECT_EQ(values.sampleSize, static_cast<std::uint32_t>(blockAlign));
        EXPECT_EQ(values.rate, c.streamRate);
        // Samples per second of the stream, as a player works it out.
        EXPECT_EQ(values.rate / values.scale, static_cast<std::uint32_t>(c.rate));
    }
}

}  // namespace
