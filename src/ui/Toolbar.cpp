/*
 * Creates the flat toolbars of the bar windows, rescales them on a DPI change, and sizes and
 * places the window around them. After a DPI change ScaleBarWindow draws a new image list and
 * hands it to ScaleToolbar. Only then does it release the old list and refit the window.
 * FitWindowToToolbar reads button sizes through toolbar messages and leaves the arithmetic to
 * FitToToolbar.
 */
#include <windows.h>

#include "ui/Toolbar.h"

#include <utility>
#include <vector>

#include "ui/AppIcons.h"
#include "ui/Monitors.h"
#include "ui/ToolbarFit.h"
#include "ui/Ui.h"

namespace hsc {

namespace {
// Largest button width in 96-DPI pixels, scaled together with the minimum at each
// TB_SETBUTTONWIDTH.
constexpr int kMaxButtonWidth = 90;
}

HWND CreateToolbar(HWND parent, HIMAGELIST images, int buttonWidth, std::span<const ToolButtonDef> buttons) {
    HWND toolbar = CreateWindowExW(0, TOOLBARCLASSNAMEW, nullptr,
                                   WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_NODIVIDER |
                                       CCS_NORESIZE | CCS_NOPARENTALIGN,
                                   0, 0, 0, 0, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
    // Must precede TB_ADDBUTTONSW so the toolbar reads the TBBUTTON array with the right layout.
    SendMessageW(toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    SendMessageW(toolbar, TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS | TBSTYLE_EX_DOUBLEBUFFER);
    SendMessageW(toolbar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images));
    SendMessageW(toolbar, TB_SETBUTTONWIDTH, 0,
                 MAKELPARAM(ScaleForWindow(parent, buttonWidth), ScaleForWindow(parent, kMaxButtonWidth)));
    std::vector<TBBUTTON> tbButtons;
    for (const ToolButtonDef& def : buttons) {
        TBBUTTON tb{};
        if (def.id == 0) {
            // For a separator iBitmap holds its width, so the width is scaled here; a button's
            // image index is not.
            tb.iBitmap = ScaleForWindow(parent, def.image);
            tb.fsStyle = BTNS_SEP;
        } else {
            tb.iBitmap = def.image;
            tb.idCommand = def.id;
            tb.fsState = TBSTATE_ENABLED;
            tb.fsStyle = def.style;
            tb.iString = reinterpret_cast<INT_PTR>(def.caption);
        }
        tbButtons.push_back(tb);
    }
    SendMessageW(toolbar, TB_ADDBUTTONSW, tbButtons.size(), reinterpret_cast<LPARAM>(tbButtons.data()));
    SendMessageW(toolbar, TB_AUTOSIZE, 0, 0);
    return toolbar;
}

void ScaleToolbar(HWND toolbar, int fromDpi, int buttonWidth, HIMAGELIST images, UniqueFont& font) {
    const int toDpi = WindowDpi(toolbar);
    // The old font is read before anything changes, and `font` releases it only at the end, after
    // the toolbar holds the new one.
    UniqueFont newFont = ScaleFont(reinterpret_cast<HFONT>(SendMessageW(toolbar, WM_GETFONT, 0, 0)), fromDpi, toDpi);
    SendMessageW(toolbar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images));
    if (newFont) SendMessageW(toolbar, WM_SETFONT, reinterpret_cast<WPARAM>(newFont.Get()), FALSE);
    SendMessageW(toolbar, TB_SETBUTTONWIDTH, 0,
                 MAKELPARAM(ScaleForWindow(toolbar, buttonWidth), ScaleForWindow(toolbar, kMaxButtonWidth)));
    const int count = static_cast<int>(SendMessageW(toolbar, TB_BUTTONCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        TBBUTTON tb{};
        SendMessageW(toolbar, TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&tb));
        if (!(tb.fsStyle & BTNS_SEP)) continue;
        TBBUTTONINFOW info{};
        info.cbSize = sizeof(info);
        info.dwMask = TBIF_IMAGE | TBIF_SIZE | TBIF_BYINDEX;
        // Separators scale from their present width: 8 pixels going from 96 to 144 DPI become 12.
        info.iImage = MulDiv(tb.iBitmap, toDpi, fromDpi);
        info.cx = static_cast<WORD>(info.iImage);
        SendMessageW(toolbar, TB_SETBUTTONINFOW, i, reinterpret_cast<LPARAM>(&info));
    }
    SendMessageW(toolbar, TB_AUTOSIZE, 0, 0);
    InvalidateRect(toolbar, nullptr, TRUE);
    font = std::move(newFont);
}

void ScaleBarWindow(HWND window, HWND toolbar, int fromDpi, int buttonWidth, int size96,
                    std::span<const IconId> icons, UniqueImageList& images, UniqueFont& font) {
    // The toolbar gets the new list before the assignment below releases the old one.
    UniqueImageList made = MakeImageList(ScaleForWindow(window, size96), icons);
    ScaleToolbar(toolbar, fromDpi, buttonWidth, made.Get(), font);
    images = std::move(made);
    FitWindowToToolbar(window, toolbar);
}

void FitWindowToToolbar(HWND window, HWND toolbar) {
    std::vector<ToolbarButtonSize> buttons;
    const int count = static_cast<int>(SendMessageW(toolbar, TB_BUTTONCOUNT, 0, 0));
    // All buttons share the height in the high word; widths come per item, so separators and wide
    // captions count as drawn.
    const int height = HIWORD(static_cast<DWORD>(SendMessageW(toolbar, TB_GETBUTTONSIZE, 0, 0)));
    for (int i = 0; i < count; ++i) {
        TBBUTTON tb{};
        SendMessageW(toolbar, TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&tb));
        RECT rect{};
        SendMessageW(toolbar, TB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&rect));
        buttons.push_back({rect.right - rect.left, height, (tb.fsState & TBSTATE_HIDDEN) == 0});
    }
    RECT outer, client;
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    const ToolbarFit fit =
        FitToToolbar(buttons, (outer.right - outer.left) - client.right, (outer.bottom - outer.top) - client.bottom);
    SetWindowPos(toolbar, nullptr, 0, 0, fit.toolbarWidth, fit.toolbarHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(window, nullptr, 0, 0, fit.windowWidth, fit.windowHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void FitAndCentreOnMonitor(HWND window, HWND toolbar, const MonitorLayout& layout, Point anchor) {
    // Fitting first matters: CentreOnMonitor reads the window's rectangle for its size.
    FitWindowToToolbar(window, toolbar);
    CentreOnMonitor(window, layout, anchor, HWND_TOPMOST);
}

RECT ToolbarButtonScreenRect(HWND toolbar, int id) {
    RECT rect{};
    SendMessageW(toolbar, TB_GETRECT, id, reinterpret_cast<LPARAM>(&rect));
    // Two points map both corners of the rectangle.
    MapWindowPoints(toolbar, nullptr, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

}  // namespace hsc
