#pragma once
#include <windows.h>

#include <cstddef>
#include <span>

#include "ui/Handles.h"

namespace hsc {

// One item of a menu table: a command, a submenu or (no caption) a separator.
// An item with a picture shows image `image` of the image list its window
// draws menus with (see MenuPictures).
struct MenuEntry {
    const wchar_t* caption = nullptr;
    UINT id = 0;
    int image = -1;
    const MenuEntry* children = nullptr;
    std::size_t childCount = 0;
};

template <std::size_t N>
constexpr MenuEntry SubMenu(const wchar_t* caption, const MenuEntry (&children)[N], int image = -1) {
    return {caption, 0, image, children, N};
}

// Appends the table's items, submenus included, to the menu.
void FillMenu(HMENU menu, std::span<const MenuEntry> entries);

UniqueMenu MakePopupMenu(std::span<const MenuEntry> entries);

// Draws the pictures of menu items built from tables with images: the owner
// window passes its WM_MEASUREITEM and WM_DRAWITEM for menus (wParam 0) here.
class MenuPictures {
public:
    MenuPictures(HIMAGELIST images, int size96) : images_(images), size96_(size96) {}

    // True when the message was a menu picture's and has been answered.
    bool Measure(HWND owner, MEASUREITEMSTRUCT& item) const;
    bool Draw(const DRAWITEMSTRUCT& item) const;

private:
    HIMAGELIST images_;
    int size96_;
};

}  // namespace hsc
