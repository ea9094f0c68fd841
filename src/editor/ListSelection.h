#pragma once
#include <windows.h>

namespace hsc {

// Makes the list-view item the only selected item and the focused one. An index
// of -1 (no item) leaves no item selected: to the list view -1 would mean every item.
void SelectOnlyItem(HWND list, int index);

}  // namespace hsc
