/*
 * Wraps the hook library. Load loads it by name and looks up its five exports, any of which may be
 * missing. Each call checks its own pointer, so a library that failed to load, lacks an export or
 * was moved from calls nothing. The module handle is owned by module_ and moves together with the
 * pointers.
 */
#include <windows.h>

#include "app/HookLibrary.h"

#include <algorithm>
#include <utility>

namespace hsc {

namespace {
// Yields null when the export is absent, and the calls test for that before each use.
template <typename Fn>
Fn Export(HMODULE module, const char* name) {
    // Through void* so the compiler accepts the cast from FARPROC.
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}
}  // namespace

HookLibrary HookLibrary::Load() {
    HookLibrary library;
    library.module_.Reset(LoadLibraryW(L"CapHook.dll"));
    if (HMODULE module = library.module_.Get()) {
        library.setHook_ = Export<SetHookFn>(module, "SetHook");
        library.setList_ = Export<SetListFn>(module, "SetList");
        library.setMouse_ = Export<SetMouseFn>(module, "SetMouse");
        library.setLM_ = Export<NoArgumentFn>(module, "SetLM");
        library.removeHook_ = Export<NoArgumentFn>(module, "RemoveHook");
    }
    return library;
}

// A self-move is skipped, so the module and the exports are not cleared out from under themselves.
HookLibrary& HookLibrary::operator=(HookLibrary&& other) noexcept {
    if (this != &other) {
        module_ = std::move(other.module_);
        setHook_ = std::exchange(other.setHook_, nullptr);
        setList_ = std::exchange(other.setList_, nullptr);
        setMouse_ = std::exchange(other.setMouse_, nullptr);
        setLM_ = std::exchange(other.setLM_, nullptr);
        removeHook_ = std::exchange(other.removeHook_, nullptr);
    }
    return *this;
}

void HookLibrary::SetHook(HWND target) const {
    if (setHook_) setHook_(target, 1);
}

void HookLibrary::SetList(const HotKeyTable& table) const {
    if (setList_)
        setList_(table.keys.data(), table.modifiers.data(), std::clamp(table.count, 0, kHotKeyCapacity));
}

void HookLibrary::SetMouse(PickMode mode) const {
    if (setMouse_) setMouse_(static_cast<int>(mode));
}

void HookLibrary::SetLM() const {
    if (setLM_) setLM_();
}

void HookLibrary::RemoveHook() const {
    if (removeHook_) removeHook_();
}

}  // namespace hsc
