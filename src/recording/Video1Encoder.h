#pragma once
#include <cstdint>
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
class Video1Encoder {
public:
    // width and height are multiples of 4 and > 0; quality 0..10000 (the recorder's compressionQuality);
    // keyFrameEvery <= 0 means only the first frame is a key frame.
    Video1Encoder(int width, int height, int quality, int keyFrameEvery);

    // pixels: bottom-up rows of 32-bit pixels 0x00RRGGBB (a 32-bit bottom-up DIB), strideBytes apart.
    // Returns the Video 1 (CRAM, 16-bit) sample; an unchanged frame gives a frame of skipped blocks, never empty data.
    Video1Frame Encode(const std::uint8_t* bottomUpPixels, int strideBytes);

private:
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
    // Room for the largest sample, written before the frame's own copy is sized.
    std::vector<std::uint8_t> sample_;
};

}  // namespace hsc
