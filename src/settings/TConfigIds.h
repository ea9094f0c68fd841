#pragma once

namespace hsc::config_ids {

// Control identifiers of the Options dialog; a base is followed by one id per
// button, slot or bar.
enum : int {
    kTabs = 100,
    kOk,
    kCancel,  // IDCANCEL stays Esc's: it closes without loading
    kCaptureBarBase = 110,  // "Tools Bar:", "Hide Button:"
    kCaptureButtonBase = 120,  // + tag
    kSizeBase = 130,  // small, medium, large
    kShowCaption = 140,
    kAutostart,
    kShowToolsBar,
    kPlaySound,
    kActionBase = 150,
    kHotKeyEditBase = 160,
    kDeleteBase = 170,
    kDefaultBase = 180,
    kDefaultAll = 190,
    kHotKeyMarkBase = 191,  // "Not used" beside a slot the hook library is not given
    kHotKeyNote = 197,      // why a key was refused or a slot is not used
    kOutputBase = 200,  // + tag
    kTempFolder = 210,
    kBrowse,
    kTempDefault,
    kSaveDays,
    kFormatBase = 220,  // Bmp, Jpg, Png, Gif
    kJpgSlider = 230,
    kJpgLabel,
    kScrollTime,
    kScrollArrows,
    kScrollDefault,
    kFullScreen,  // "Full screen captures:"
    kQualitySlider = 240,
    kQualityLabel,
    kKeyFrames,
    kFpsSlider,
    kFpsLabel,
    kRecordAudio,
    kSampleRate = 250,
    kSampleSize,
    kTrack,
    kRecordSettings,
};

constexpr int kMinScrollTime = 50;
constexpr int kMaxScrollTime = 2000;
constexpr int kScrollStep = 50;
constexpr int kDefaultScrollTime = 200;

}  // namespace hsc::config_ids
