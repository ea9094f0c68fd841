// Controls of the program's windows: list view, status bar, dialog controls, pop-up menus.
#include "Commands.h"

#include <windows.h>
#include <commctrl.h>

#include <set>
#include <string>
#include <vector>

#include "../FakeLog.h"
#include "DriverCore.h"

namespace hsc::driver {
namespace {

// FindWindowW matches hidden top-level windows too. FindWindowExW with a parent searches only its
// direct children, so a list view nested deeper than one level is not found.
HWND ListViewOf(const std::wstring& className) {
    HWND owner = FirstWindowOfClass(className);
    if (!owner) return nullptr;
    return FindWindowExW(owner, nullptr, WC_LISTVIEWW, nullptr);
}

// The dialog handle is parsed as decimal or 0x-hex and the control id the same way. Null comes
// back when either fails to parse or when the dialog has no such control.
HWND DialogItem(const std::wstring& dialog, const std::wstring& id) {
    unsigned long long handle = 0, ident = 0;
    if (!ParseNumber(dialog, handle) || !ParseNumber(id, ident)) return nullptr;
    return GetDlgItem(reinterpret_cast<HWND>(static_cast<ULONG_PTR>(handle)), static_cast<int>(ident));
}

}  // namespace

// Items of the list view in the top-level window of CLASS (shown or hidden):
// item=index|selected|caption|sub item 1|...|sub item 4|rect on the screen
int ListView(const std::vector<std::wstring>& args) {
    if (args.size() != 1) return Usage();
    HWND list = ListViewOf(args[0]);
    if (!list) return Fail(L"no list view in " + args[0]);
    // List view messages carry pointers that are not carried across processes, so the structures
    // they point to must live in the list view's own process.
    ProcessHandle process(list);
    if (!process) return Fail(L"OpenProcess failed " + std::to_wstring(GetLastError()));
    constexpr size_t kTextChars = 1024;
    // The remote block is laid out as one LVITEMW, then one RECT, then a text area of kTextChars
    // characters. textOffset marks where the text area starts.
    RemoteBuffer buffer(process.Get(), sizeof(LVITEMW) + sizeof(RECT) + kTextChars * sizeof(wchar_t));
    if (!buffer) return Fail(L"VirtualAllocEx failed");
    const size_t textOffset = sizeof(LVITEMW) + sizeof(RECT);
    const auto count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    const auto columns = static_cast<int>(
        SendMessageW(reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0)), HDM_GETITEMCOUNT, 0, 0));
    Print(L"hwnd=" + Hex(reinterpret_cast<ULONG_PTR>(list)));
    Print(L"count=" + std::to_wstring(count));
    Print(L"selected=" + std::to_wstring(SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0)));
    // The low bits of the style give the view mode: icon, report, small icon or list.
    Print(L"view=" + std::to_wstring(GetWindowLongW(list, GWL_STYLE) & LVS_TYPEMASK));
    for (int i = 0; i < count; ++i) {
        const bool selected = (SendMessageW(list, LVM_GETITEMSTATE, i, LVIS_SELECTED) & LVIS_SELECTED) != 0;
        std::wstring line = L"item=" + std::to_wstring(i) + L"|" + std::to_wstring(selected ? 1 : 0);
        for (int column = 0; column < (columns > 0 ? columns : 1); ++column) {
            LVITEMW item{};
            item.iSubItem = column;
            // pszText holds an address inside the target process, because the list view writes the
            // text there.
            item.pszText = reinterpret_cast<wchar_t*>(buffer.Address(textOffset));
            item.cchTextMax = static_cast<int>(kTextChars);
            wchar_t text[kTextChars] = L"";
            // The item is rewritten for each column because iSubItem changes and the list view may
            // alter the remote copy.
            buffer.Write(item);
            // The return value is the number of characters copied. With cchTextMax 1024 that is at
            // most 1023, plus a terminator.
            const auto length = static_cast<size_t>(SendMessageW(list, LVM_GETITEMTEXTW, i, buffer.Address()));
            // Only then is the text read back, terminator included. Otherwise the local text stays
            // empty and the column prints as nothing.
            if (length > 0 && length < kTextChars) buffer.Read(text, (length + 1) * sizeof(wchar_t), textOffset);
            line += L"|" + hsc::testing::Escaped(text);
        }
        RECT rect{};
        // LVM_GETITEMRECT takes the part of the item to measure in rect.left, here the whole item.
        // The RECT goes into its own slot after the LVITEMW.
        rect.left = LVIR_BOUNDS;
        buffer.Write(rect, sizeof(LVITEMW));
        if (SendMessageW(list, LVM_GETITEMRECT, i, buffer.Address(sizeof(LVITEMW)))) {
            buffer.Read(rect, sizeof rect, sizeof(LVITEMW));
            // The rectangle comes back in list view client coordinates, and mapping both corners
            // turns it into screen coordinates.
            MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&rect), 2);
        } else {
            // A failed query prints 0,0,0,0 rather than stale values.
            rect = {};
        }
        Print(line + L"|" + RectText(rect));
    }
    return 0;
}

// Selects exactly the given items (none: clears the selection), as Ctrl+clicks
// would, but without the clicks' notifications; the last one gets the focus.
int ListViewSelect(const std::vector<std::wstring>& args) {
    // args[0] is the window class. The optional arguments after it are item indices.
    if (args.empty()) return Usage();
    HWND list = ListViewOf(args[0]);
    if (!list) return Fail(L"no list view in " + args[0]);
    ProcessHandle process(list);
    if (!process) return Fail(L"OpenProcess failed " + std::to_wstring(GetLastError()));
    RemoteBuffer buffer(process.Get(), sizeof(LVITEMW));
    if (!buffer) return Fail(L"VirtualAllocEx failed");
    // Index -1 in LVM_SETITEMSTATE applies the state to every item. Only the bits in mask are
    // changed, and the others are left as they were.
    auto setState = [&](int index, UINT state, UINT mask) {
        LVITEMW item{};
        item.stateMask = mask;
        item.state = state;
        buffer.Write(item);
        return SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(index), buffer.Address()) != 0;
    };
    // First every item loses its selection and focus, so afterwards exactly the listed items are
    // selected. The result of this call is not checked.
    setState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    for (size_t i = 1; i < args.size(); ++i) {
        unsigned long long index = 0;
        if (!ParseNumber(args[i], index)) return Usage();
        // For "lv-select C 2 5", item 2 gets SELECTED and item 5 gets SELECTED|FOCUSED.
        const UINT state = LVIS_SELECTED | (i + 1 == args.size() ? LVIS_FOCUSED : 0u);
        if (!setState(static_cast<int>(index), state, state)) return Fail(L"cannot select item " + args[i]);
    }
    // The count is read back from the control, so a repeated index counts once.
    Print(L"selected=" + std::to_wstring(SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0)));
    return 0;
}

// Texts of the status bar in the top-level window of CLASS: panel=index|text
int StatusBar(const std::vector<std::wstring>& args) {
    if (args.size() != 1) return Usage();
    HWND owner = FirstWindowOfClass(args[0]);
    if (!owner) return Fail(L"no window of class " + args[0]);
    // Only direct children of the top-level window are searched for the status bar.
    HWND bar = FindWindowExW(owner, nullptr, STATUSCLASSNAMEW, nullptr);
    if (!bar) return Fail(L"no status bar in " + args[0]);
    ProcessHandle process(bar);
    if (!process) return Fail(L"OpenProcess failed " + std::to_wstring(GetLastError()));
    constexpr size_t kTextChars = 1024;
    RemoteBuffer buffer(process.Get(), kTextChars * sizeof(wchar_t));
    if (!buffer) return Fail(L"VirtualAllocEx failed");
    // With a null array, SB_GETPARTS returns only the number of parts.
    const auto parts = static_cast<int>(SendMessageW(bar, SB_GETPARTS, 0, 0));
    Print(L"parts=" + std::to_wstring(parts));
    for (int i = 0; i < parts; ++i) {
        wchar_t text[kTextChars] = L"";
        // The low word is the text length; the high word holds the panel's drawing type.
        const size_t length = LOWORD(SendMessageW(bar, SB_GETTEXTLENGTHW, i, 0));
        if (length > 0 && length < kTextChars) {
            // SB_GETTEXTW takes no buffer size, so the remote buffer holds kTextChars characters
            // and longer texts are skipped, printing an empty panel.
            SendMessageW(bar, SB_GETTEXTW, i, buffer.Address());
            buffer.Read(text, (length + 1) * sizeof(wchar_t));
        }
        Print(L"panel=" + std::to_wstring(i) + L"|" + hsc::testing::Escaped(text));
    }
    return 0;
}

// Text messages are carried across processes, so no remote buffer is needed.
int SetText(const std::vector<std::wstring>& args) {
    if (args.size() != 3) return Usage();
    HWND control = DialogItem(args[0], args[1]);
    if (!control) return Fail(L"no control " + args[1]);
    DWORD_PTR result = 0;
    // The text is marshalled, and the call gives up after 10 seconds or sooner if the target is
    // hung. result is WM_SETTEXT's own answer, nonzero when set.
    if (!SendMessageTimeoutW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(args[2].c_str()), SMTO_ABORTIFHUNG, 10000,
                             &result))
        return Fail(L"WM_SETTEXT failed");
    Print(L"set=" + std::to_wstring(result));
    return 0;
}

int GetText(const std::vector<std::wstring>& args) {
    if (args.size() != 2) return Usage();
    HWND control = DialogItem(args[0], args[1]);
    if (!control) return Fail(L"no control " + args[1]);
    wchar_t text[4096] = L"";
    DWORD_PTR result = 0;
    // wParam gives the local buffer's size in characters, so longer texts come back cut off.
    if (!SendMessageTimeoutW(control, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 10000,
                             &result))
        return Fail(L"WM_GETTEXT failed");
    Print(L"text=" + hsc::testing::Escaped(text));
    return 0;
}

// The handle and screen rectangle of a dialog control, and whether it shows.
int ControlRect(const std::vector<std::wstring>& args) {
    if (args.size() != 2) return Usage();
    HWND control = DialogItem(args[0], args[1]);
    if (!control) return Fail(L"no control " + args[1]);
    RECT rect{};
    // GetWindowRect already gives screen coordinates, and it answers for hidden controls too.
    GetWindowRect(control, &rect);
    Print(L"hwnd=" + Hex(reinterpret_cast<ULONG_PTR>(control)));
    Print(L"rect=" + RectText(rect));
    Print(L"visible=" + std::wstring(IsWindowVisible(control) ? L"1" : L"0"));
    return 0;
}

// The screen rectangle of tab INDEX of a dialog's tab control, and the tab selected.
int TabRect(const std::vector<std::wstring>& args) {
    unsigned long long index = 0;
    // INDEX must parse as a number, or the call counts as a usage error.
    if (args.size() != 3 || !ParseNumber(args[2], index)) return Usage();
    HWND tabs = DialogItem(args[0], args[1]);
    if (!tabs) return Fail(L"no control " + args[1]);
    ProcessHandle process(tabs);
    if (!process) return Fail(L"OpenProcess failed " + std::to_wstring(GetLastError()));
    RemoteBuffer buffer(process.Get(), sizeof(RECT));
    if (!buffer) return Fail(L"VirtualAllocEx failed");
    // The tab control fills the RECT in the remote buffer with client coordinates of the tab
    // control. A tab index out of range fails here.
    if (!SendMessageW(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(index), buffer.Address()))
        return Fail(L"no tab " + args[2]);
    RECT rect{};
    buffer.Read(rect);
    MapWindowPoints(tabs, nullptr, reinterpret_cast<POINT*>(&rect), 2);
    Print(L"rect=" + RectText(rect));
    // TCM_GETCURSEL answers -1 when no tab is selected.
    Print(L"selected=" + std::to_wstring(SendMessageW(tabs, TCM_GETCURSEL, 0, 0)));
    return 0;
}

// Chooses a combo box entry as a mouse pick from its list does: the selection,
// then the notifications of such a pick (dialogs act on one or the other).
int ComboSelect(const std::vector<std::wstring>& args) {
    if (args.size() != 3) return Usage();
    HWND combo = DialogItem(args[0], args[1]);
    unsigned long long index = 0;
    // A bad INDEX is reported as a missing combo box with status 1, not as a usage error.
    if (!combo || !ParseNumber(args[2], index)) return Fail(L"no combo box " + args[1]);
    DWORD_PTR result = 0;
    // CB_SETCURSEL itself sends the parent no notification.
    SendMessageTimeoutW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0, SMTO_ABORTIFHUNG, 10000, &result);
    // CB_SETCURSEL returns the new index, or CB_ERR when INDEX is out of range. Index 9 in a
    // three-entry box prints -1 through the signed cast.
    if (result != index) return Fail(L"CB_SETCURSEL gave " + std::to_wstring(static_cast<LONG_PTR>(result)));
    // These notifications go in the order a pick from the list produces. The parent's WM_COMMAND
    // gets the control id in wParam and the combo handle in lParam, and the answers are ignored.
    for (WORD code : {CBN_SELCHANGE, CBN_SELENDOK})
        SendMessageTimeoutW(GetParent(combo), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), code),
                            reinterpret_cast<LPARAM>(combo), SMTO_ABORTIFHUNG, 10000, &result);
    Print(L"selected=" + std::to_wstring(index));
    return 0;
}

// Picks item INDEX (0-based) of the open pop-up menu of a process by the keys
// a user would press. The menu loop reads its keys from the thread's queue,
// so posting them to the menu window works without the keyboard focus.
int MenuChoose(const std::vector<std::wstring>& args) {
    unsigned long long index = 0;
    if (args.size() != 2 || !ParseNumber(args[1], index)) return Usage();
    // Menus are matched to processes by process id, because the pop-up menu window has no owner to
    // look up.
    std::set<DWORD> pids = ProcessesNamed(args[0]);
    HWND menu = nullptr;
    // Only visible top-level windows of the pop-up menu class are looked at. When several belong
    // to the process, the last one enumerated is kept.
    for (HWND hwnd : WindowsOfClass(L"#32768", true))
        if (pids.count(ProcessOf(hwnd))) menu = hwnd;
    if (!menu) return Fail(L"no open menu");
    auto press = [menu](WORD vk) {
        // The lParam holds a repeat count of 1 in bit 0 and the scan code from bit 16, as a real
        // key message carries.
        const LPARAM data = 1 | (static_cast<LPARAM>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC)) << 16);
        PostMessageW(menu, WM_KEYDOWN, vk, data);
        // On key-up, bit 30 (previous state down) and bit 31 (transition) are set as well.
        PostMessageW(menu, WM_KEYUP, vk, data | static_cast<LPARAM>(0xC0000000u));
    };
    // With no item highlighted, the first Down selects item 0, so INDEX 2 sends three Downs and
    // then Enter.
    for (unsigned long long i = 0; i <= index; ++i) press(VK_DOWN);
    press(VK_RETURN);
    Print(L"menu=" + Hex(reinterpret_cast<ULONG_PTR>(menu)));
    return 0;
}

}  // namespace hsc::driver
