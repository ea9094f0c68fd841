#pragma once
#include <windows.h>

#include "image/Image.h"

namespace hsc {

// Replaces the clipboard contents with the picture as a 24-bit device-independent
// bitmap (CF_DIB; the system offers CF_BITMAP from it). Raises UserError when the
// clipboard cannot be opened.
void CopyPictureToClipboard(HWND owner, const Image& picture);

}  // namespace hsc
