#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace hsc {

// One compressed sample of a Microsoft Video 1 (CRAM, 16-bit) stream.
struct Video1Frame {
    std::vector<std::uint8_t> data;
    bool keyFrame = false;
};

// Encodes 32-bit frames into Microsoft Video 1 samples, block by block (4 x 4
// pixels): outside key frames a block is skipped when it is unchanged or still
// matches the previous frame as the decoder shows it; else it is filled with one
// colour, two colours or two colours in each of its four quadrants, whichever
// first comes within the quality's error allowance.
//
// A key frame copies the code of every block unchanged since it was last coded
// instead of coding it again. A frame is coded in horizontal bands of block rows,
// shared out among the calling thread and the encoder's own workers; the sample is
// the same, byte for byte, whatever the bands and threads.
class Video1Encoder;

// How a frame is shared out.
struct Video1Parallel {
    int threads = 2;  // the calling thread and threads - 1 workers owned by the encoder
    int bands = 8;    // taken in turn by whichever thread is free, so a busy band does not hold up the rest
};

class Video1Encoder {
public:
    using Parallel = Video1Parallel;

    // width and height are multiples of 4 and > 0; quality 0..10000 (the recorder's compressionQuality);
    // keyFrameEvery <= 0 means only the first frame is a key frame.
    Video1Encoder(int width, int height, int quality, int keyFrameEvery, Parallel parallel = {});
    ~Video1Encoder();
    Video1Encoder(const Video1Encoder&) = delete;
    Video1Encoder& operator=(const Video1Encoder&) = delete;

    // pixels: bottom-up rows of 32-bit pixels 0x00RRGGBB (a 32-bit bottom-up DIB), strideBytes apart.
    // Returns the Video 1 (CRAM, 16-bit) sample; an unchanged frame gives a frame of skipped blocks, never empty data.
    Video1Frame Encode(const std::uint8_t* bottomUpPixels, int strideBytes);

private:
    // The coded words of a band of block rows, between its first and its last coded block;
    // the skipped blocks before and after them are left to the joining, since a skip run
    // may go on across band edges.
    struct Band {
        int firstRow = 0, endRow = 0;  // block rows, from the bottom
        std::vector<std::uint8_t> words;
        std::size_t used = 0;
        int leadingSkips = 0, trailingSkips = 0;
        bool coded = false;
    };
    class Workers;

    void EncodeBand(Band& band, const std::uint8_t* bottomUpPixels, int strideBytes, bool keyFrame);

    int width_;
    int height_;
    int keyFrameEvery_;
    // Largest summed squared error of a block (in 5-bit units per channel) that still counts as a match.
    int maxBlockError_;
    int framesDone_ = 0;
    // The previous frame's pixels (bottom-up rows), so an unchanged block is skipped at once.
    std::vector<std::uint32_t> previous_;
    // The previous frame as a decoder shows it (RGB555, bottom-up rows), so skipped
    // blocks never drift away from the picture.
    std::vector<std::uint16_t> decoded_;
    // Per block, the words it was last coded with while the previous frame's pixels still
    // hold what was coded (length 0 when they do not).
    std::vector<std::uint8_t> codes_;
    std::vector<std::uint8_t> codeLength_;
    std::vector<Band> bands_;
    std::unique_ptr<Workers> workers_;
};

}  // namespace hsc
