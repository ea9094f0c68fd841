#pragma once
#include <string>

#include "recording/AudioFormat.h"

namespace hsc {

// Sound recording through the wave-audio device of the media control
// interface, one recording at a time, from the user-interface thread. Both
// calls return at once; the device records on its own in between.

// Replaces wavPath with an empty WAV file in the format, opens the device for a
// new recording in that format and starts recording. Raises UserError with the device's error text (the
// device is closed again) or "Can   not   Open   File!" when wavPath cannot be written.
void StartAudioRecording(const std::wstring& wavPath, const PcmFormat& format);

// Stops the recording, has the device write it to a file beside wavPath, closes
// the device and puts that file in place of wavPath once it holds sound in the
// recorded format. Raises UserError when it does not (no recording device, a
// device error); wavPath then keeps its empty header. Nothing when no recording runs.
void StopAudioRecording();

// A recording started here has not been stopped yet.
bool AudioRecording();

// The Audio settings' format as the recorder takes it.
PcmFormat CurrentAudioFormat();

}  // namespace hsc
