#pragma once
#include <windows.h>

#include <utility>

#include "settings/HotKeys.h"
#include "ui/Handles.h"

namespace hsc {

// What the hook library reports clicks for.
enum class PickMode : int { Window = 1, Scroll = 2 };

// The hook library "CapHook.dll", loaded by file name from the library search
// path. Every user loads it anew and looks the exports up by name; the load
// count keeps one copy, with its hooks, alive while any user holds it.
class HookLibrary {
public:
    // Empty when the library cannot be loaded.
    static HookLibrary Load();

    HookLibrary() = default;
    // A moved-from library has no exports left to call.
    HookLibrary(HookLibrary&& other) noexcept { *this = std::move(other); }
    HookLibrary& operator=(HookLibrary&& other) noexcept;

    explicit operator bool() const { return static_cast<bool>(module_); }
    bool HasSetHook() const { return setHook_ != nullptr; }

    // Reports keys (and, in a pick, clicks) to target from now on.
    void SetHook(HWND target) const;
    // The calls below do nothing when the library lacks the export.
    // The library keeps a key press that matches an entry of the list from
    // the program in the foreground; a dialog in which the user types hot
    // keys hands it an empty list while it is open.
    void SetList(const HotKeyTable& table) const;
    // Reports mouse clicks from now on, until SetLM.
    void SetMouse(PickMode mode) const;
    void SetLM() const;
    void RemoveHook() const;

private:
    using SetHookFn = void(__stdcall*)(HWND, int);
    using SetListFn = void(__stdcall*)(const BYTE*, const BYTE*, int);
    using SetMouseFn = void(__stdcall*)(int);
    using NoArgumentFn = void(__stdcall*)();

    UniqueModule module_;
    SetHookFn setHook_ = nullptr;
    SetListFn setList_ = nullptr;
    SetMouseFn setMouse_ = nullptr;
    NoArgumentFn setLM_ = nullptr;
    NoArgumentFn removeHook_ = nullptr;
};

}  // namespace hsc
