#pragma once
#include <string>

#include "recording/AudioFormat.h"

namespace hsc {

// Sound recording from the default input through the wave-in device, one
// recording at a time, started and stopped from the user-interface thread;
// both calls return at once (Stop after the last buffer is written).

// Writes an empty WAV header in the format to wavPath and starts recording
// into that file. Raises UserError with the device's error text, or
// "Can   not   Open   File!" when wavPath cannot be written.
void StartAudioRecording(const std::wstring& wavPath, const PcmFormat& format);

// Stops the recording and completes wavPath's header. Raises UserError when no
// sound came from the device (wavPath then holds its empty header) or the file
// could not be written. Nothing when no recording runs.
void StopAudioRecording();

// A recording started here has not been stopped yet.
bool AudioRecording();

// The Audio settings' format as the recorder takes it.
PcmFormat CurrentAudioFormat();

}  // namespace hsc
