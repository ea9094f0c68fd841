/*
 * Builds Win32 menus from MenuEntry tables and draws their pictures owner-drawn. FillMenu appends
 * the entries in order, recursing into child tables for submenus. Entries with a picture get
 * HBMMENU_CALLBACK, so Windows asks the owner window for measuring and drawing, and the owner
 * forwards those requests to MenuPictures. Measure and Draw then read the picture's index back
 * from the item data.
 */
#include <windows.h>
#include <commctrl.h>

#include "ui/Menus.h"

#include "ui/Ui.h"

namespace hsc {

void FillMenu(HMENU menu, std::span<const MenuEntry> entries) {
    for (const MenuEntry& entry : entries) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof(info);
        // A null caption makes a separator, and the entry's other fields are ignored.
        if (!entry.caption) {
            info.fMask = MIIM_FTYPE;
            info.fType = MFT_SEPARATOR;
        } else {
            info.fMask = MIIM_STRING | MIIM_ID;
            info.dwTypeData = const_cast<wchar_t*>(entry.caption);
            info.wID = entry.id;
            if (entry.children) {
                info.fMask |= MIIM_SUBMENU;
                info.hSubMenu = CreatePopupMenu();
                FillMenu(info.hSubMenu, {entry.children, entry.childCount});
            }
            if (entry.image >= 0) {
                // Drawn by the owner; the item data is the picture's index + 1.
                info.fMask |= MIIM_BITMAP | MIIM_DATA;
                info.hbmpItem = HBMMENU_CALLBACK;
                // Storing index + 1 lets item data 0 mean that an item has no picture.
                info.dwItemData = static_cast<ULONG_PTR>(entry.image + 1);
            }
        }
        // Inserting at the current count by position appends after any existing items.
        InsertMenuItemW(menu, GetMenuItemCount(menu), TRUE, &info);
    }
}

UniqueMenu MakePopupMenu(std::span<const MenuEntry> entries) {
    UniqueMenu menu(CreatePopupMenu());
    FillMenu(menu.Get(), entries);
    return menu;
}

bool MenuPictures::Measure(HWND owner, MEASUREITEMSTRUCT& item) const {
    // Returns false for non-menu items so the caller can handle other controls.
    if (item.CtlType != ODT_MENU) return false;
    item.itemWidth = static_cast<UINT>(ScaleForWindow(owner, size96_));
    // The slot is square, with its side from ScaleForWindow for the owner.
    item.itemHeight = item.itemWidth;
    return true;
}

bool MenuPictures::Draw(const DRAWITEMSTRUCT& item) const {
    if (item.CtlType != ODT_MENU) return false;
    // Items without a picture count as handled but draw nothing.
    if (item.itemData == 0) return true;
    const int image = static_cast<int>(item.itemData) - 1;
    // Greyed items are drawn blended at 50%.
    const UINT style = (item.itemState & ODS_GRAYED) ? ILD_BLEND50 : ILD_TRANSPARENT;
    ImageList_Draw(images_, image, item.hDC, item.rcItem.left, item.rcItem.top, style);
    return true;
}

}  // namespace hsc
