#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "recording/AudioFormat.h"

namespace hsc {

// Sound recording from the default input into a WAV file, one recording at a
// time, started and stopped from the user-interface thread; the calls return
// at once (Stop after the last buffer is written).

// Writes an empty WAV header in the format to wavPath and starts recording
// into that file. Raises UserError with the device's error text, or
// "Can   not   Open   File!" when wavPath cannot be written. When the file
// reaches what a WAV file can hold (dataLimit bytes of sound), it keeps what
// fits and full runs, once, on the recording's own thread; Stop then completes
// the file as usual.
void StartAudioRecording(const std::wstring& wavPath, const PcmFormat& format, std::function<void()> full = {},
                         std::uint64_t dataLimit = kWavDataLimit);

// Stops the recording and completes wavPath's header. Raises UserError when no
// sound came from the device (wavPath then holds its empty header) or the file
// could not be written. Nothing when no recording runs.
void StopAudioRecording();

// Capturing stops, and goes on into the same file.
void PauseAudioRecording();
void ResumeAudioRecording();

// A recording started here has not been stopped yet.
bool AudioRecording();

// The Audio settings' format as the recorder takes it.
PcmFormat CurrentAudioFormat();

}  // namespace hsc
