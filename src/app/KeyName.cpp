/*
 * Returns the platform's display name of a virtual key, or an empty string for the three modifier
 * keys and unmapped codes.
 */
#include <windows.h>

#include "app/KeyName.h"

namespace hsc {

std::wstring KeyName(std::uint8_t virtualKey) {
    if (virtualKey == VK_SHIFT || virtualKey == VK_CONTROL || virtualKey == VK_MENU) return {};
    const UINT scanCode = MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC);
    if (scanCode == 0) return {};
    wchar_t name[256] = {};
    // GetKeyNameTextW reads the scan code from bits 16 to 23, hence the shift.
    const int length = GetKeyNameTextW(static_cast<LONG>(scanCode << 16), name, 256);
    return std::wstring(name, length > 0 ? length : 0);
}

}  // namespace hsc
