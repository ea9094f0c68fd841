#pragma once
#include <windows.h>
#include <commctrl.h>

#include <span>

#include "ui/Handles.h"
#include "ui/IconArt.h"
#include "ui/MonitorLayout.h"

namespace hsc {

struct ToolButtonDef {
    int id = 0;  // command identifier; 0 makes a separator of `image` pixels
    const wchar_t* caption = nullptr;
    int image = -1;
    BYTE style = BTNS_BUTTON;
};

// A flat toolbar with captions under its images, its buttons at least
// buttonWidth wide (96-DPI pixels; a longer caption widens them).
HWND CreateToolbar(HWND parent, HIMAGELIST images, int buttonWidth, std::span<const ToolButtonDef> buttons);

// A toolbar made by CreateToolbar moved to another scale (its window's now):
// it shows `images` (drawn for the new scale), its captions' font is made
// again (`font` owns it), its buttons are at least buttonWidth (96-DPI pixels)
// scaled, and its separators keep their share. Buttons given a width of their
// own are the caller's.
void ScaleToolbar(HWND toolbar, int fromDpi, int buttonWidth, HIMAGELIST images, UniqueFont& font);

// A bar window (one whose content is a CreateToolbar toolbar) after its
// WM_DPICHANGED: the toolbar shows `icons` drawn again at size96 scaled to the
// window's scale (`images` owns them, the previous ones going once the toolbar
// has the new), its font and buttons made again as ScaleToolbar does, and the
// window fitted to it.
void ScaleBarWindow(HWND window, HWND toolbar, int fromDpi, int buttonWidth, int size96,
                    std::span<const IconId> icons, UniqueImageList& images, UniqueFont& font);

// Applies FitToToolbar: the toolbar to its visible buttons, the window to the toolbar.
void FitWindowToToolbar(HWND window, HWND toolbar);

// Fits the window to its toolbar and puts it top-most in the middle of the
// monitor under the anchor (the pointer), inside that monitor's work area.
void FitAndCentreOnMonitor(HWND window, HWND toolbar, const MonitorLayout& layout, Point anchor);

// The button's rectangle in screen coordinates, for drop-down menus.
RECT ToolbarButtonScreenRect(HWND toolbar, int id);

}  // namespace hsc
