#pragma once
#include <string>

namespace hsc {

// Writes a new AVI holding the video stream of videoPath and the PCM sound of
// wavPath, then replaces videoPath with it in one step (MoveFileExW replace +
// write-through). Call it only after the recording thread has ended. Returns an
// empty string on success, else the error text to show; videoPath is left as it
// was on failure, and wavPath is never touched.
std::wstring AppendSound(const std::wstring& videoPath, const std::wstring& wavPath);

}  // namespace hsc
