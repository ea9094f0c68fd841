#include "recording/VideoValues.h"

#include <algorithm>

#include "settings/Settings.h"
#include "ui/Errors.h"

namespace hsc {

VideoValues VideoValuesFromSettings(int quality, int fps, const std::wstring& keyFrames) {
    VideoValues values;
    values.compressionQuality = std::clamp(quality, 0, 100) * 100;
    if (fps >= 1 && fps <= 50) values.fpsPlayback = fps;
    values.msPFRecord = 1000 / values.fpsPlayback;
    try {
        values.keyFramesEvery = ParseSettingInt(keyFrames);
    } catch (const ConversionError&) {
        // Only a text typed into the Options dialog and never saved can be one.
    }
    return values;
}

}  // namespace hsc
