// The program's side of the deletion benchmark: the library's Delete with one
// capture selected, then with every capture selected, in the same process. It
// creates the program's windows as the program does (so it runs from the
// program folder), shows the library over the TempFolder of Config.ini, lets
// the thumbnails finish, then times
//   one: the first item selected (every other item is numbered anew), Delete;
//   all: every item left selected, Delete.
//   delete_bench
// Prints "listed=N one_ms=T left=N-1 all_ms=T left_after=0".
#include <windows.h>
#include <commctrl.h>

#include <cstdio>

#include "app/Application.h"
#include "editor/TEditor.h"
#include "ui/Ui.h"

#include "BenchProgram.h"

namespace {

using hsc::bench::PrintLine;

double CpuMs() {
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    auto value = [](const FILETIME& t) {
        return static_cast<double>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
    };
    return (value(kernel) + value(user)) / 10000.0;
}

// Lets the thumbnails finish: messages keep running until the process has used
// less than 5 % of a core for a whole second.
void AwaitQuiet() {
    double last = CpuMs();
    for (int quiet = 0; quiet < 5;) {
        hsc::WaitWithMessages(200);
        const double now = CpuMs();
        quiet = now - last < 10 ? quiet + 1 : 0;
        last = now;
    }
}

int Run(int) {
    hsc::Application application;
    application.CreateWindows();
    hsc::TEditor& library = application.Editor();
    library.ShowLibrary();
    HWND list = FindWindowExW(library.Handle(), nullptr, WC_LISTVIEWW, nullptr);
    if (!list) {
        PrintLine("error=no list view in the library");
        return 1;
    }
    AwaitQuiet();
    const int listed = ListView_GetItemCount(list);
    if (listed < 2) {
        PrintLine("error=fewer than 2 captures listed");
        return 1;
    }

    LARGE_INTEGER frequency{}, start{}, end{};
    QueryPerformanceFrequency(&frequency);
    auto timedDelete = [&] {
        QueryPerformanceCounter(&start);
        library.ToolButton8Click();
        QueryPerformanceCounter(&end);
        return 1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
    };

    ListView_SetItemState(list, -1, 0, LVIS_SELECTED);
    ListView_SetItemState(list, 0, LVIS_SELECTED, LVIS_SELECTED);
    const double oneMs = timedDelete();
    const int left = ListView_GetItemCount(list);
    AwaitQuiet();

    ListView_SetItemState(list, -1, LVIS_SELECTED, LVIS_SELECTED);
    const double allMs = timedDelete();
    const int leftAfter = ListView_GetItemCount(list);

    char line[160];
    std::snprintf(line, sizeof line, "listed=%d one_ms=%.2f left=%d all_ms=%.2f left_after=%d", listed, oneMs, left,
                  allMs, leftAfter);
    PrintLine(line);
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    return hsc::bench::RunAsTheProgram(argc, argv, Run);
}
