#pragma once
#include <windows.h>

#include <span>

#include "ui/Handles.h"
#include "ui/IconArt.h"

namespace hsc {

// The main window's image list `listNumber` (1 to 4, see MainImageList):
// 32-bit images with alpha and a mask. Throws std::out_of_range for another
// number and std::runtime_error when the platform refuses the list.
UniqueImageList MakeImageList(int listNumber);

// An image list of the given pictures at one size, for windows with toolbars
// of their own.
UniqueImageList MakeImageList(int size, std::span<const IconId> icons);

// An icon (32-bit colour with alpha plus mask) for the tray and window
// captions. Throws std::runtime_error when the platform refuses it.
UniqueIcon MakeIcon(IconId id, int size);

// The picture as a 32-bit top-down DIB section with straight alpha.
UniqueBitmap MakeIconBitmap(IconId id, int size);

}  // namespace hsc
