/*
 * Reads and writes the DirectDraw EmulationOnly value under HKEY_LOCAL_MACHINE. Switching on
 * claims the value only when it is missing or is a REG_DWORD of 0, so the program never resets a
 * value at exit that it did not set. Switching off writes 0 only over a value that exists.
 */
#include <windows.h>

#include "app/DirectDrawEmulation.h"
#include "ui/Handles.h"

namespace hsc {

namespace {
constexpr wchar_t kDirectDrawKey[] = L"SOFTWARE\\Microsoft\\DirectDraw";
constexpr wchar_t kEmulationOnly[] = L"EmulationOnly";

UniqueRegKey OpenDirectDrawKey() {
    UniqueRegKey key;
    // Without read and write access the key stays empty, and then both switches do nothing.
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kDirectDrawKey, 0, KEY_READ | KEY_WRITE, key.Put()) != ERROR_SUCCESS)
        key.Reset();
    return key;
}

bool WriteEmulationOnly(HKEY key, DWORD value) {
    return RegSetValueExW(key, kEmulationOnly, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                          sizeof(value)) == ERROR_SUCCESS;
}
}  // namespace

bool SwitchDirectDrawEmulationOn() {
    UniqueRegKey key = OpenDirectDrawKey();
    if (!key) return false;
    DWORD value = 0, size = sizeof(value), type = 0;
    const LONG result = RegQueryValueExW(key.Get(), kEmulationOnly, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    const bool missing = result == ERROR_FILE_NOT_FOUND;
    // Example: a value of 1, or a value of any other type, returns false and is left as it is.
    if (!missing && !(result == ERROR_SUCCESS && type == REG_DWORD && value == 0)) return false;
    return WriteEmulationOnly(key.Get(), 1);
}

void SwitchDirectDrawEmulationOff() {
    UniqueRegKey key = OpenDirectDrawKey();
    if (key && RegQueryValueExW(key.Get(), kEmulationOnly, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS)
        WriteEmulationOnly(key.Get(), 0);
}

}  // namespace hsc
