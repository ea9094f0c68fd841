// Test driver run under Wine beside the program: injects input, posts messages,
// reports window state and finds and dismisses the program's message boxes.
// Output is "key=value" lines (UTF-8; backslashes and line breaks in values
// escaped as in C); exit status 0 on success, 1 when the looked-for thing is
// not there (or a wait timed out), 2 on a usage error.
#include <windows.h>

#include <string>
#include <vector>

#include "driver/Commands.h"
#include "driver/DriverCore.h"

namespace hsc::driver {
namespace {

// Kept to plain ASCII, because Usage narrows each wide character to a single byte and any other
// character would print wrongly.
constexpr wchar_t kUsage[] =
    L"usage: driver COMMAND ...\n"
    L"  key [--down|--up] KEY[+KEY...]      SendInput; KEY: F1..F24, ctrl, alt, shift, win, esc,\n"
    L"                                      enter, tab, space, a letter or digit, or vk<number>\n"
    L"  post CLASS|HWND MSG WPARAM LPARAM   PostMessage to the window (first of CLASS)\n"
    L"  hook-key VK [--up] [CLASS]          post 1124 as the hook library reports a key\n"
    L"  click X Y [COUNT]                   SendInput: move there, COUNT left clicks (default 1)\n"
    L"  drag X1 Y1 X2 Y2 [STEPS]            press the left button at X1 Y1, move to X2 Y2 in STEPS, release\n"
    L"  child-rect CLASS CHILDCLASS         screen client rectangle of the window's first visible child of CHILDCLASS\n"
    L"  watch-pointer X Y TIMEOUT_MS        print ready=1, then wait until the input carries a pointer move to X Y\n"
    L"  window CLASS                        state of the top-level window of CLASS\n"
    L"  wait-window CLASS [--visible|--hidden|--gone] TIMEOUT_MS\n"
    L"  find-class CLASS [--visible]        top-level windows of CLASS (any process)\n"
    L"  dialogs EXE                         message boxes (#32770) of processes named EXE\n"
    L"  wait-dialog EXE TIMEOUT_MS          wait for one, then list them\n"
    L"  press EXE|HWND BUTTON               click a dialog button by id or caption\n"
    L"  close CLASS                         WM_SYSCOMMAND SC_CLOSE, as the title-bar button\n"
    L"  toolbar CLASS|HWND [N]              buttons of its Nth visible toolbar (0 the first):\n"
    L"                                      index|id|hidden|enabled|rect|text\n"
    L"  move CLASS X Y                      move the window (screen coordinates)\n"
    L"  focus CLASS                         bring the window to the foreground\n"
    L"  wait-screen WIDTH HEIGHT TIMEOUT_MS wait until the primary screen has that size\n"
    L"  pids EXE                            Windows process ids of processes named EXE\n"
    L"  launch-time EXE CLASS [--quit-msg N] [--timeout MS]\n"
    L"                                      start EXE, print ms until a visible window of CLASS\n"
    L"                                      exists, then post N (default WM_CLOSE) and wait\n"
    L"  listview CLASS                      list view items: index|selected|texts...|rect\n"
    L"  lv-select CLASS [INDEX...]          select exactly these list view items\n"
    L"  statusbar CLASS                     status bar panels: index|text\n"
    L"  set-text DIALOG ID TEXT             WM_SETTEXT to a dialog control\n"
    L"  get-text DIALOG ID                  WM_GETTEXT of a dialog control\n"
    L"  combo-select DIALOG ID INDEX        choose a combo box entry as a pick from its list\n"
    L"  control-rect DIALOG ID              handle, screen rectangle of a dialog control, shown or not\n"
    L"  tab-rect DIALOG ID INDEX            screen rectangle of a tab of a tab control, and the one selected\n"
    L"  menu-choose EXE INDEX               pick an item of the open pop-up menu of EXE\n"
    L"  key-cycle KEY CLASS TIMEOUT_MS      send KEY, wait for CLASS to hide and show again\n"
    L"  answer-time KEY CLASS TIMEOUT_MS    send KEY, wait for CLASS to hide, time its answer to a sent message\n"
    L"  show-time CLASS MSG WPARAM LPARAM TARGET [--unix-pid N] [--idle MS] [--timeout MS]\n"
    L"                                      post MSG, time TARGET visible, painted, process idle\n"
    L"  hit-test X Y                        the window at a screen point and its WM_NCHITTEST answer\n"
    L"  clipboard-clear                     empty the clipboard\n"
    L"  clipboard-dib FILE                  write the clipboard's CF_DIB to FILE as a bitmap file\n";

}  // namespace

// Writes the usage text to stderr and returns 2, the usage-error status, so a command can end with
// return Usage() on bad arguments while stdout carries only key=value output.
int Usage() {
    DWORD written = 0;
    std::string text;
    // This is a per-character cast rather than a code-page conversion, and it is exact only
    // because kUsage holds ASCII.
    for (const wchar_t* p = kUsage; *p; ++p) text.push_back(static_cast<char>(*p));
    // The raw stderr handle is written directly, so the text does not wait in a stdio buffer.
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    return 2;
}

}  // namespace hsc::driver

namespace {

using namespace hsc::driver;

// One entry of the dispatch table: the command word as typed, and the function that takes the
// arguments after it and returns the exit status.
struct Command {
    const wchar_t* name;
    int (*run)(const std::vector<std::wstring>&);
};

// wmain searches this table in order and compares names exactly and case-sensitively. The first
// match runs, so a repeated name would never reach its later entry. A command declared in
// Commands.h can only be run from the command line if it has an entry here.
constexpr Command kCommands[] = {
    {L"key", Key},
    {L"post", Post},
    {L"hook-key", HookKey},
    {L"click", Click},
    {L"drag", Drag},
    {L"child-rect", ChildRect},
    {L"watch-pointer", WatchPointer},
    {L"window", Window},
    {L"wait-window", WaitWindow},
    {L"find-class", FindClass},
    {L"wait-screen", WaitScreen},
    {L"dialogs", Dialogs},
    {L"wait-dialog", WaitDialog},
    {L"press", Press},
    {L"close", Close},
    {L"move", Move},
    {L"toolbar", Toolbar},
    {L"focus", Focus},
    {L"launch-time", LaunchTime},
    {L"pids", Pids},
    {L"listview", ListView},
    {L"lv-select", ListViewSelect},
    {L"statusbar", StatusBar},
    {L"set-text", SetText},
    {L"get-text", GetText},
    {L"combo-select", ComboSelect},
    {L"control-rect", ControlRect},
    {L"tab-rect", TabRect},
    {L"menu-choose", MenuChoose},
    {L"key-cycle", KeyCycle},
    {L"answer-time", AnswerTime},
    {L"show-time", ShowTime},
    {L"hit-test", HitTest},
    {L"clipboard-clear", ClipboardClear},
    {L"clipboard-dib", ClipboardDib},
};

}  // namespace

// argv[1] picks the command and argv[2] onward become its arguments. For "driver click 10 20",
// Click receives the vector {"10", "20"}.
int wmain(int argc, wchar_t** argv) {
    // A missing command word counts as a usage error, exit status 2.
    if (argc < 2) return Usage();
    // The vector is built even when empty; each command checks the count itself and returns
    // Usage() on a mismatch.
    std::vector<std::wstring> args(argv + 2, argv + argc);
    for (const auto& command : kCommands)
        if (command.name == std::wstring(argv[1])) return command.run(args);
    // An unknown command word gives the usage text and status 2 rather than 1, so a mistyped
    // command can be told apart from a thing not found.
    return Usage();
}
