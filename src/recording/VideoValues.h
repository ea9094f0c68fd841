#pragma once
#include <string>

namespace hsc {

// The recorder's values as the Video settings give them.
struct VideoValues {
    int fpsPlayback = 10;
    int msPFRecord = 100;
    int keyFramesEvery = 5;
    int compressionQuality = 6550;
};

// Quality 0..100 (clamped) x 100 gives the codec quality; Fps outside 1..50
// records at the default 10 frames per second, one frame every 1000 / Fps ms,
// played back at that same rate; Key Frames is the key-frame interval (0 or
// less: only the first frame), and a text that is not a number keeps the default.
VideoValues VideoValuesFromSettings(int quality, int fps, const std::wstring& keyFrames);

}  // namespace hsc
