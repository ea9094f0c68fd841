#pragma once
// A minimal AVI file around Video 1 samples, so that decoders nobody here wrote
// (ffmpeg) can read what the encoder makes. The program itself writes its AVI
// files through the platform's AVI library; this is only for tests and benchmarks.
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "recording/Video1Encoder.h"

namespace hsc::testing {

class RiffWriter {
public:
    std::vector<std::uint8_t> bytes;

    void U16(std::uint32_t v) { bytes.insert(bytes.end(), {std::uint8_t(v), std::uint8_t(v >> 8)}); }
    void U32(std::uint32_t v) { U16(v & 0xFFFF), U16(v >> 16); }
    void Tag(const char* tag) { bytes.insert(bytes.end(), tag, tag + 4); }
    // Starts a chunk (or a LIST/RIFF with its form type) and gives where its size goes.
    std::size_t Open(const char* tag, const char* form = nullptr) {
        Tag(tag);
        const std::size_t sizeAt = bytes.size();
        U32(0);
        if (form) Tag(form);
        return sizeAt;
    }
    void Close(std::size_t sizeAt) {
        const std::size_t size = bytes.size() - sizeAt - 4;
        for (int i = 0; i < 4; ++i) bytes[sizeAt + i] = std::uint8_t(size >> (8 * i));
        if (size & 1) bytes.push_back(0);
    }
};

// One video stream, handler MSVC, format CRAM 16 bits, key frames flagged in the index.
inline std::vector<std::uint8_t> MakeVideo1Avi(int width, int height, int fps, const std::vector<Video1Frame>& frames) {
    const auto count = static_cast<std::uint32_t>(frames.size());
    std::uint32_t largest = 0;
    for (const Video1Frame& f : frames) largest = std::max(largest, static_cast<std::uint32_t>(f.data.size()));
    RiffWriter w;
    const std::size_t riff = w.Open("RIFF", "AVI ");
    const std::size_t hdrl = w.Open("LIST", "hdrl");
    const std::size_t avih = w.Open("avih");
    for (std::uint32_t v : {1000000u / fps, 0u, 0u, 0x10u /* has index */, count, 0u, 1u, largest, std::uint32_t(width),
                            std::uint32_t(height), 0u, 0u, 0u, 0u})
        w.U32(v);
    w.Close(avih);
    const std::size_t strl = w.Open("LIST", "strl");
    const std::size_t strh = w.Open("strh");
    w.Tag("vids");
    w.Tag("MSVC");
    for (std::uint32_t v : {0u, 0u, 0u, 1u, std::uint32_t(fps), 0u, count, largest, 0xFFFFFFFFu, 0u}) w.U32(v);
    for (std::uint32_t v : {0u, 0u, std::uint32_t(width), std::uint32_t(height)}) w.U16(v);
    w.Close(strh);
    const std::size_t strf = w.Open("strf");
    for (std::uint32_t v : {40u, std::uint32_t(width), std::uint32_t(height)}) w.U32(v);
    w.U16(1);
    w.U16(16);
    w.Tag("CRAM");
    for (std::uint32_t v : {std::uint32_t(width * height * 2), 0u, 0u, 0u, 0u}) w.U32(v);
    w.Close(strf);
    w.Close(strl);
    w.Close(hdrl);
    const std::size_t movi = w.Open("LIST", "movi");
    std::vector<std::uint32_t> offsets;
    for (const Video1Frame& f : frames) {
        offsets.push_back(static_cast<std::uint32_t>(w.bytes.size() - (movi + 4)));
        const std::size_t chunk = w.Open("00dc");
        w.bytes.insert(w.bytes.end(), f.data.begin(), f.data.end());
        w.Close(chunk);
    }
    w.Close(movi);
    const std::size_t idx1 = w.Open("idx1");
    for (std::size_t i = 0; i < frames.size(); ++i) {
        w.Tag("00dc");
        w.U32(frames[i].keyFrame ? 0x10u : 0u);
        w.U32(offsets[i]);
        w.U32(static_cast<std::uint32_t>(frames[i].data.size()));
    }
    w.Close(idx1);
    w.Close(riff);
    return w.bytes;
}

}  // namespace hsc::testing
