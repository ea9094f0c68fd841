/*
 * Clears selection and focus from every list-view item, then selects and focuses just the given
 * one.
 */
#include "editor/ListSelection.h"

#include <windows.h>
#include <commctrl.h>

namespace hsc {

void SelectOnlyItem(HWND list, int index) {
    constexpr UINT kStates = LVIS_SELECTED | LVIS_FOCUSED;
    ListView_SetItemState(list, -1, 0, kStates);
    if (index >= 0) ListView_SetItemState(list, index, kStates, kStates);
}

}  // namespace hsc
