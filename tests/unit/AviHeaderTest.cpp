/*
 * Builds small AVI files in memory and checks that StreamLengthOffset gives, for a stream's index,
 * the byte offset of the length field in that stream's strh chunk. It gives nothing for a stream
 * that is not there, a cut-short file, a strh too small to hold the field, or a form type other
 * than "AVI ". Chunk, List, StreamHeader and Avi nest inside one another to make each file, and
 * ValueAt reads the field back at the returned offset.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "image/LittleEndian.h"
#include "recording/AviHeader.h"

using namespace hsc;

namespace {

using Bytes = std::vector<std::uint8_t>;

void Tag(Bytes& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

// The size field counts the body without its pad byte. A 5-byte strn body gets size 5 plus one
// zero, so the next chunk still starts on an even offset; the first test uses this to cross
// odd-sized chunks.
Bytes Chunk(const char* tag, const Bytes& body) {
    Bytes out;
    Tag(out, tag);
    PutLe32(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    if (body.size() % 2) out.push_back(0);
    return out;
}

Bytes List(const char* type, const std::vector<Bytes>& chunks) {
    Bytes body;
    Tag(body, type);
    for (const Bytes& c : chunks) body.insert(body.end(), c.begin(), c.end());
    return Chunk("LIST", body);
}

// A stream header (56 bytes) whose length field holds `length`.
Bytes StreamHeader(const char* type, std::uint32_t length) {
    Bytes h;
    Tag(h, type);
    // Zero-filling to 32 makes PutLe32 append the length at body offset 32; the body is then
    // padded out to 56 bytes.
    h.resize(32, 0);
    PutLe32(h, length);
    h.resize(56, 0);
    return Chunk("strh", h);
}

Bytes Avi(const std::vector<Bytes>& headerChunks) {
    Bytes body;
    Tag(body, "AVI ");
    const Bytes hdrl = List("hdrl", headerChunks);
    body.insert(body.end(), hdrl.begin(), hdrl.end());
    // A movi list after hdrl means the header list is not the end of the file.
    const Bytes movi = List("movi", {Chunk("00dc", Bytes(10, 1))});
    body.insert(body.end(), movi.begin(), movi.end());
    return Chunk("RIFF", body);
}

std::uint32_t ValueAt(const Bytes& b, std::size_t at) {
    // at() throws on an offset past the end rather than reading out of range; the bytes are
    // assembled little-endian.
    return b.at(at) | (b.at(at + 1) << 8) | (b.at(at + 2) << 16) | (static_cast<std::uint32_t>(b.at(at + 3)) << 24);
}

TEST(AviHeaderTest, FindsTheLengthOfEachStreamPastOddChunks) {
    const Bytes file = Avi({Chunk("avih", Bytes(56, 0)),
                            List("strl", {StreamHeader("vids", 123), Chunk("strf", Bytes(40, 0)), Chunk("strn", Bytes(5, 'v'))}),
                            List("strl", {StreamHeader("auds", 7), Chunk("strf", Bytes(18, 0))})});
    const auto video = StreamLengthOffset(file, 0);
    const auto sound = StreamLengthOffset(file, 1);
    ASSERT_TRUE(video && sound);
    EXPECT_EQ(ValueAt(file, *video), 123u);
    EXPECT_EQ(ValueAt(file, *sound), 7u);
    // There are only two strl lists, so stream 2 has no place.
    EXPECT_FALSE(StreamLengthOffset(file, 2));
}

TEST(AviHeaderTest, HeadersThatAreNotWholeGiveNoPlace) {
    const Bytes file = Avi({Chunk("avih", Bytes(56, 0)), List("strl", {StreamHeader("auds", 7)})});
    // Here the first strh chunk starts at 100 and its length field sits at 140. Each cut ends
    // before that field: 11 is inside the form type, 23 inside the hdrl type, 40 inside avih, 100
    // at strh's tag and 130 inside its body.
    for (std::size_t cut : {0u, 11u, 23u, 40u, 100u, 130u}) {
        EXPECT_FALSE(StreamLengthOffset(Bytes(file.begin(), file.begin() + cut), 0)) << cut;
    }
    // A 20-byte strh body cannot hold a field at offset 32.
    Bytes shortHeader = Avi({Chunk("avih", Bytes(56, 0)), List("strl", {Chunk("strh", Bytes(20, 0))})});
    EXPECT_FALSE(StreamLengthOffset(shortHeader, 0));
    Bytes notAvi = file;
    // Byte 8 is the first letter of the RIFF form type.
    notAvi[8] = 'W';
    EXPECT_FALSE(StreamLengthOffset(notAvi, 0));
}

}  // namespace
