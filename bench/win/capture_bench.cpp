// The program's side of the still-capture benchmark: the steps of a full-screen
// capture after its settle, run by the program's own code. It creates the
// program's windows as the program does (so it must sit in the program folder,
// beside CapHook.dll and the default settings), then times, per run, the screen
// copy (CaptureScreenRect) and DeliverCapture, which with the output action
// Temp (OutPut=6) is the storing alone: BMP file written, list entry and
// thumbnail added, status bar updated.
//   capture_bench [RUNS]
// Prints per run "ms=<time of one capture> copy_ms=<screen copy> store_ms=<the
// rest>", then the main steps of the storing timed again one by one (encode_ms:
// the BMP encoding alone; write_ms: encoded and written as the capture is
// stored; thumbnail_ms). The captures are left in the temporary capture folder.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "app/Application.h"
#include "capture/CaptureCommands.h"
#include "editor/TEditor.h"
#include "image/BmpFile.h"
#include "image/GdiImage.h"
#include "image/ImageFiles.h"
#include "image/Thumbnail.h"
#include "ui/Ui.h"

#include "BenchProgram.h"

namespace {

using hsc::bench::PrintLine;

int Run(int runs) {
    hsc::Application application;
    application.CreateWindows();
    if (application.CurrentSettings.outputAction != 6) {
        PrintLine("error=set OutPut=6 (Temp) in Config.ini first");
        return 1;
    }
    hsc::ProcessMessages();
    RECT desktop;
    GetWindowRect(GetDesktopWindow(), &desktop);
    const int depth = hsc::CaptureBitsPerPixel();
    char line[128];
    std::snprintf(line, sizeof line, "screen=%ldx%ld depth=%d", desktop.right, desktop.bottom, depth);
    PrintLine(line);

    const std::wstring scratch = application.TempFolderPath + L"bench-scratch.bmp";
    LARGE_INTEGER frequency{}, start{}, copied{}, end{};
    QueryPerformanceFrequency(&frequency);
    auto ms = [&](const LARGE_INTEGER& from, const LARGE_INTEGER& to) {
        return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
    };
    for (int run = 0; run < runs; ++run) {
        QueryPerformanceCounter(&start);
        hsc::Image capture = hsc::CaptureScreenRect({0, 0, desktop.right, desktop.bottom});
        QueryPerformanceCounter(&copied);
        application.Captures().DeliverCapture(std::move(capture), depth);
        QueryPerformanceCounter(&end);
        // Where the storing goes: its main steps again, one by one, off the clock.
        LARGE_INTEGER t0{}, t1{}, t2{}, t3{};
        const hsc::Image& stored = application.Editor().Picture();
        QueryPerformanceCounter(&t0);
        hsc::EncodeBmp(stored, depth, [](std::span<const std::uint8_t>) {});
        QueryPerformanceCounter(&t1);
        // Encoded again as it goes to the file, as the capture is stored.
        hsc::WriteFileAtomically(scratch, [&](const hsc::ByteSink& sink) { hsc::EncodeBmp(stored, depth, sink); });
        QueryPerformanceCounter(&t2);
        const hsc::Image thumbnail = hsc::MakeThumbnail(stored);
        QueryPerformanceCounter(&t3);
        // The whole and its two parts (the screen copy, the storing), then the steps.
        std::snprintf(line, sizeof line,
                      "ms=%.2f copy_ms=%.2f store_ms=%.2f encode_ms=%.2f write_ms=%.2f thumbnail_ms=%.2f",
                      ms(start, end), ms(start, copied), ms(copied, end), ms(t0, t1), ms(t1, t2), ms(t2, t3));
        PrintLine(line);
        // Paints and thumbnail messages run between captures, off the clock, as
        // they do after a capture in the program.
        hsc::ProcessMessages();
        Sleep(50);
        hsc::ProcessMessages();
    }
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    return hsc::bench::RunAsTheProgram(argc, argv, Run);
}
