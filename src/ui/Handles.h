/*
 * RAII owners for Win32 handles and GDI state. UniqueHandle owns one handle and closes it through
 * a traits type that says which value means empty and how to close it. SimpleTraits builds such
 * traits from a close function and an empty value. WindowDC hands a window DC back on scope exit,
 * and ScopedSelect puts the previously selected GDI object back into a DC on scope exit.
 */
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <cstddef>
#include <type_traits>
#include <utility>

namespace hsc {

// Move-only owner of one handle; Traits::Close releases it.
template <typename Traits>
class UniqueHandle {
public:
    using Handle = typename Traits::Handle;
    UniqueHandle() = default;
    explicit UniqueHandle(Handle h) : handle_(h) {}
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.Release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) Reset(other.Release());
        return *this;
    }
    ~UniqueHandle() { Reset(); }

    Handle Get() const { return handle_; }
    explicit operator bool() const { return Traits::IsValid(handle_); }
    // Gives up ownership without closing; the caller must close the returned handle.
    Handle Release() { return std::exchange(handle_, Traits::Invalid()); }
    void Reset(Handle h = Traits::Invalid()) {
        if (Traits::IsValid(handle_)) Traits::Close(handle_);
        handle_ = h;
    }
    // For out-parameters of APIs that create the handle.
    Handle* Put() {
        // Closes any handle held now, so an API writing through the pointer does not overwrite an
        // open handle.
        Reset();
        return &handle_;
    }

private:
    Handle handle_ = Traits::Invalid();
};

// InvalidValue defaults to nullptr. An integer such as -1 is cast to the handle type, so
// UniqueFindHandle counts INVALID_HANDLE_VALUE, which FindFirstFileW returns on failure, as empty.
template <typename H, auto CloseFn, auto InvalidValue = nullptr>
struct SimpleTraits {
    using Handle = H;
    static Handle Invalid() {
        // nullptr cannot be reinterpret_cast to a handle type, so that case returns nullptr
        // directly.
        if constexpr (std::is_same_v<decltype(InvalidValue), std::nullptr_t>)
            return nullptr;
        else
            return reinterpret_cast<Handle>(InvalidValue);
    }
    static bool IsValid(Handle h) { return h != Invalid(); }
    static void Close(Handle h) { CloseFn(h); }
};

struct FileTraits {
    using Handle = HANDLE;
    static Handle Invalid() { return INVALID_HANDLE_VALUE; }
    // Null and INVALID_HANDLE_VALUE both count as empty, since CreateFileW fails with the latter
    // and other kernel calls with null. Invalid() still returns INVALID_HANDLE_VALUE.
    static bool IsValid(Handle h) { return h != INVALID_HANDLE_VALUE && h != nullptr; }
    static void Close(Handle h) { CloseHandle(h); }
};

using UniqueFile = UniqueHandle<FileTraits>;
using UniqueKernelHandle = UniqueHandle<SimpleTraits<HANDLE, CloseHandle>>;
using UniqueFindHandle = UniqueHandle<SimpleTraits<HANDLE, FindClose, -1>>;
using UniqueModule = UniqueHandle<SimpleTraits<HMODULE, FreeLibrary>>;
using UniqueRegKey = UniqueHandle<SimpleTraits<HKEY, RegCloseKey>>;
using UniqueIcon = UniqueHandle<SimpleTraits<HICON, DestroyIcon>>;
using UniqueMenu = UniqueHandle<SimpleTraits<HMENU, DestroyMenu>>;
using UniqueImageList = UniqueHandle<SimpleTraits<HIMAGELIST, ImageList_Destroy>>;
using UniqueBitmap = UniqueHandle<SimpleTraits<HBITMAP, DeleteObject>>;
using UniqueBrush = UniqueHandle<SimpleTraits<HBRUSH, DeleteObject>>;
using UniquePen = UniqueHandle<SimpleTraits<HPEN, DeleteObject>>;
using UniqueFont = UniqueHandle<SimpleTraits<HFONT, DeleteObject>>;
using UniqueRegion = UniqueHandle<SimpleTraits<HRGN, DeleteObject>>;
using UniqueMemoryDC = UniqueHandle<SimpleTraits<HDC, DeleteDC>>;

// A DC of a window, given back with ReleaseDC: of its client area (GetDC) or,
// with kWholeWindow, of the whole window, frame included (GetWindowDC).
class WindowDC {
public:
    enum Area { kClientArea, kWholeWindow };
    explicit WindowDC(HWND hwnd, Area area = kClientArea)
        : hwnd_(hwnd), dc_(area == kWholeWindow ? GetWindowDC(hwnd) : GetDC(hwnd)) {}
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    ~WindowDC() {
        // GetDC and GetWindowDC return null on failure, and a null DC is not released.
        if (dc_) ReleaseDC(hwnd_, dc_);
    }
    HDC Get() const { return dc_; }

private:
    HWND hwnd_;
    HDC dc_;
};

// Selects a GDI object into a DC and restores the previous one on scope exit.
class ScopedSelect {
public:
    // SelectObject returns the object it replaced, and the destructor puts that one back. Declare
    // the ScopedSelect after the object it selects, so it is destroyed first and the object is
    // never deleted while still selected.
    ScopedSelect(HDC dc, HGDIOBJ obj) : dc_(dc), old_(SelectObject(dc, obj)) {}
    ScopedSelect(const ScopedSelect&) = delete;
    ScopedSelect& operator=(const ScopedSelect&) = delete;
    ~ScopedSelect() { SelectObject(dc_, old_); }

private:
    HDC dc_;
    HGDIOBJ old_;
};

}  // namespace hsc
