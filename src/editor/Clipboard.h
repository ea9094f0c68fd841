#pragma once
#include <windows.h>

#include "image/Image.h"

namespace hsc {

// Replaces the clipboard contents with the picture as a 24-bit device-independent
// bitmap (CF_DIB; the system offers CF_BITMAP from it). True when the clipboard
// holds it; false for an empty picture, which leaves the clipboard alone. Raises
// UserError when the clipboard cannot be opened or refuses the picture.
bool CopyPictureToClipboard(HWND owner, const Image& picture);

}  // namespace hsc
