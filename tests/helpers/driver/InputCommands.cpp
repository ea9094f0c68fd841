// Input: SendInput keys and clicks, and messages posted as the hook library posts them.
#include "Commands.h"

#include <windows.h>

#include <cwctype>
#include <string>
#include <vector>

#include "DriverCore.h"

namespace hsc::driver {
namespace {

// A key name accepted on the command line, paired with the virtual-key code it stands for.
struct NamedKey {
    const wchar_t* name;
    WORD vk;
};

// Several names share one code, such as ctrl and control or enter and return. ParseKey lowers the
// token before comparing, so names match in any case.
constexpr NamedKey kKeyNames[] = {
    {L"ctrl", VK_CONTROL},  {L"control", VK_CONTROL}, {L"alt", VK_MENU},      {L"shift", VK_SHIFT},
    {L"win", VK_LWIN},      {L"esc", VK_ESCAPE},      {L"escape", VK_ESCAPE}, {L"enter", VK_RETURN},
    {L"return", VK_RETURN}, {L"tab", VK_TAB},         {L"space", VK_SPACE},   {L"left", VK_LEFT},
    {L"right", VK_RIGHT},   {L"up", VK_UP},           {L"down", VK_DOWN},     {L"delete", VK_DELETE},
    {L"home", VK_HOME},     {L"end", VK_END},         {L"pageup", VK_PRIOR},  {L"pagedown", VK_NEXT},
};

// Tries each form in turn: a named key, F1 to F24, vkN with N from 1 to 255, then a single letter
// or digit. For example, "F5" becomes "f5", n = 5 and vk = VK_F1 + 4. Any other token returns
// false and leaves vk untouched.
bool ParseKey(const std::wstring& token, WORD& vk) {
    std::wstring name = Lower(token);
    for (const auto& k : kKeyNames)
        if (name == k.name) {
            vk = k.vk;
            return true;
        }
    if (name.size() >= 2 && name[0] == L'f' && iswdigit(name[1])) {
        int n = _wtoi(name.c_str() + 1);
        // "f0" and "f25" fall outside 1..24 and are rejected.
        if (n < 1 || n > 24) return false;
        vk = static_cast<WORD>(VK_F1 + n - 1);
        return true;
    }
    if (name.size() > 2 && name.compare(0, 2, L"vk") == 0) {
        unsigned long long value = 0;
        // "vk0" and anything above 255 fail, since neither fits a virtual-key code.
        if (!ParseNumber(name.substr(2), value) || value == 0 || value > 255) return false;
        vk = static_cast<WORD>(value);
        return true;
    }
    if (name.size() == 1 && (iswalpha(name[0]) || iswdigit(name[0]))) {
        // Letter and digit keys have virtual-key codes equal to their upper-case characters, so
        // "a" gives 0x41.
        vk = static_cast<WORD>(towupper(name[0]));
        return true;
    }
    return false;
}

INPUT KeyInput(WORD vk, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    // The scan code is sent along with the virtual key, so a receiver reading either one sees the
    // same key.
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return input;
}

}  // namespace

// --down only presses and --up only releases; the last other argument is the combo. Giving both
// flags would send nothing, so it is a usage error.
int Key(const std::vector<std::wstring>& args) {
    bool down = true, up = true;
    std::wstring combo;
    for (const auto& arg : args) {
        if (arg == L"--down")
            up = false;
        else if (arg == L"--up")
            down = false;
        else
            combo = arg;
    }
    if (combo.empty() || (!down && !up)) return Usage();
    std::vector<WORD> keys;
    // Splits the combo on '+'. The <= lets the piece after the last '+' be read, and start = size
    // + 1 ends the loop. For example, "ctrl+shift+s" gives VK_CONTROL, VK_SHIFT, 'S'. "ctrl+"
    // leaves an empty piece, which ParseKey rejects.
    for (size_t start = 0; start <= combo.size();) {
        size_t plus = combo.find(L'+', start);
        if (plus == std::wstring::npos) plus = combo.size();
        WORD vk = 0;
        if (!ParseKey(combo.substr(start, plus - start), vk)) return Fail(L"unknown key " + combo);
        keys.push_back(vk);
        start = plus + 1;
    }
    // Held keys go down in order and come up in reverse, as a person types a chord.
    std::vector<INPUT> inputs;
    if (down)
        for (WORD vk : keys) inputs.push_back(KeyInput(vk, false));
    if (up)
        for (auto it = keys.rbegin(); it != keys.rend(); ++it) inputs.push_back(KeyInput(*it, true));
    // SendInput returns how many events it inserted; fewer than all of them is reported as a
    // failure with that count.
    UINT sent = SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    if (sent != inputs.size()) return Fail(L"SendInput sent " + std::to_wstring(sent));
    Print(L"sent=" + std::to_wstring(sent));
    return 0;
}

// All in one SendInput, so each event is stamped when it is queued: two clicks
// make a double click however long the program takes over the first.
int Click(const std::vector<std::wstring>& args) {
    // count defaults to 1. Each click is a down and an up, so a count of 2 sends four events.
    unsigned long long x = 0, y = 0, count = 1;
    if (args.size() < 2 || args.size() > 3 || !ParseNumber(args[0], x) || !ParseNumber(args[1], y) ||
        (args.size() == 3 && (!ParseNumber(args[2], count) || count == 0)))
        return Usage();
    // The button events carry no coordinates, so they act wherever the cursor is set here.
    if (!SetCursorPos(static_cast<int>(x), static_cast<int>(y)))
        return Fail(L"SetCursorPos failed " + std::to_wstring(GetLastError()));
    std::vector<INPUT> inputs;
    for (unsigned long long i = 0; i < count; ++i)
        for (DWORD flag : {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP}) {
            INPUT button{};
            button.type = INPUT_MOUSE;
            button.mi.dwFlags = flag;
            inputs.push_back(button);
        }
    UINT sent = SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    if (sent != inputs.size()) return Fail(L"SendInput sent " + std::to_wstring(sent));
    Print(L"sent=" + std::to_wstring(sent));
    return 0;
}

// Takes a target (a class or a handle), then message, wParam and lParam as numbers. Prints the
// handle the message was posted to.
int Post(const std::vector<std::wstring>& args) {
    if (args.size() != 4) return Usage();
    unsigned long long msg = 0, wparam = 0, lparam = 0;
    if (!ParseNumber(args[1], msg) || !ParseNumber(args[2], wparam) || !ParseNumber(args[3], lparam)) return Usage();
    HWND hwnd = WindowByClassOrHandle(args[0]);
    if (!hwnd) return Fail(L"no window " + args[0]);
    if (!PostMessageW(hwnd, static_cast<UINT>(msg), static_cast<WPARAM>(wparam), static_cast<LPARAM>(lparam)))
        return Fail(L"PostMessage failed " + std::to_wstring(GetLastError()));
    Print(L"posted=" + Hex(reinterpret_cast<ULONG_PTR>(hwnd)));
    return 0;
}

// Key data as a keyboard message carries it: repeat count 1, scan code in
// bits 16..23, previous-state and transition bits set on a release.
int HookKey(const std::vector<std::wstring>& args) {
    unsigned long long vk = 0;
    bool release = false;
    std::wstring className = kMainClass;
    std::vector<std::wstring> rest;
    for (const auto& arg : args) {
        if (arg == L"--up")
            release = true;
        else
            rest.push_back(arg);
    }
    // vk must fit in a byte. An optional second argument replaces the main window class as the
    // target.
    if (rest.empty() || rest.size() > 2 || !ParseNumber(rest[0], vk) || vk > 255) return Usage();
    if (rest.size() == 2) className = rest[1];
    HWND hwnd = FirstWindowOfClass(className);
    if (!hwnd) return Fail(L"no window of class " + className);
    DWORD scan = MapVirtualKeyW(static_cast<UINT>(vk), MAPVK_VK_TO_VSC) & 0xFF;
    // Example: scan code 0x1E gives data 0x001E0001 on a press, and 0xC01E0001 on a release.
    DWORD data = 1 | (scan << 16);
    if (release) data |= 0xC0000000u;
    // The cast goes through LONG so that, on 64-bit, the set top bits sign-extend as they would in
    // a real keyboard lParam.
    if (!PostMessageW(hwnd, kMsgHookKey, static_cast<WPARAM>(vk), static_cast<LPARAM>(static_cast<LONG>(data))))
        return Fail(L"PostMessage failed");
    Print(L"lparam=" + Hex(data));
    return 0;
}

}  // namespace hsc::driver
