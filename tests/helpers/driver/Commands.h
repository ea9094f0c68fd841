#pragma once
// The driver's commands: each takes the arguments after its name and returns the
// exit status (0 done, 1 not there or timed out, 2 usage error).
#include <string>
#include <vector>

namespace hsc::driver {

using Arguments = std::vector<std::wstring>;

// InputCommands.cpp: SendInput and posted messages.
int Key(const Arguments& args);
int Click(const Arguments& args);
int Post(const Arguments& args);
int HookKey(const Arguments& args);

// WindowCommands.cpp: top-level windows, message boxes, toolbars.
int Window(const Arguments& args);
int WaitWindow(const Arguments& args);
int FindClass(const Arguments& args);
int Dialogs(const Arguments& args);
int WaitDialog(const Arguments& args);
int Press(const Arguments& args);
int Close(const Arguments& args);
int Move(const Arguments& args);
int Toolbar(const Arguments& args);
int HitTest(const Arguments& args);

// ControlCommands.cpp: list view, status bar, dialog controls, pop-up menus.
int ListView(const Arguments& args);
int ListViewSelect(const Arguments& args);
int StatusBar(const Arguments& args);
int SetText(const Arguments& args);
int GetText(const Arguments& args);
int ComboSelect(const Arguments& args);
int MenuChoose(const Arguments& args);
int ControlRect(const Arguments& args);
int TabRect(const Arguments& args);

// TimingCommands.cpp: timing and process state.
int KeyCycle(const Arguments& args);
int AnswerTime(const Arguments& args);
int ShowTime(const Arguments& args);
int Focus(const Arguments& args);
int WaitScreen(const Arguments& args);
int Pids(const Arguments& args);
int LaunchTime(const Arguments& args);

// PointerCommands.cpp: drags, the screen rectangles they aim at, and pointer moves as input.
int Drag(const Arguments& args);
int ChildRect(const Arguments& args);
int WatchPointer(const Arguments& args);

// ClipboardCommands.cpp: the clipboard the processes of the prefix share.
int ClipboardClear(const Arguments& args);
int ClipboardDib(const Arguments& args);

}  // namespace hsc::driver
