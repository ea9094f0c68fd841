// The program's side of the undo benchmark: undo and redo of an edit of a
// 1920 x 1080 capture against writing its BMP, in the same process. It creates
// the program's windows as the program does (so it runs from the program
// folder), shows the library over the TempFolder of Config.ini, stores a
// capture there as a capture does and edits it (the edit to undo: EDIT is
// invert, text (a 400 x 120 box drawn over it), color (brightness of the
// whole picture) or crop (10 pixels off each side)), then per run times, in turn,
//   write: EncodeBmp + WriteFileAtomically of the picture to another file of
//          the folder, what every stored edit costs;
//   undo:  the library's Undo (the earlier file made, written back, read, thumbnail,
//          list row, status bar, picture area);
//   redo:  the library's Redo.
//   undo_bench [RUNS] [EDIT]
// Prints one line per run "write_ms=T undo_ms=T redo_ms=T ..."; the first run,
// which warms the caches, is not printed.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "app/Application.h"
#include "editor/EditCanvas.h"
#include "editor/TEditor.h"
#include "image/BmpFile.h"
#include "image/GdiImage.h"
#include "image/ImageFiles.h"
#include "image/Thumbnail.h"
#include "image/Transforms.h"

#include "BenchProgram.h"

namespace {

using hsc::bench::PrintLine;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// A picture a screen might show: smooth runs and sharp edges, no two rows alike.
hsc::Image Picture() {
    hsc::Image picture(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            picture.At(x, y) =
                (static_cast<std::uint32_t>(x & 255) << 16) | ((y & 255) << 8) | ((x / 64 + y / 32) & 1 ? 0xC0 : 0x20);
    return picture;
}

template <typename Step>
double TimedMs(Step step) {
    LARGE_INTEGER frequency{}, start{}, end{};
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    step();
    QueryPerformanceCounter(&end);
    return 1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
}

std::vector<std::uint8_t> FileBytes(const std::wstring& path) {
    hsc::FileByteSource source(path);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(source.Size()));
    source.Read(0, bytes.size(), bytes.data());
    return bytes;
}

// The edit made before the runs, as the library's commands make it.
bool Edit(hsc::TEditor& library, const std::wstring& edit) {
    if (edit == L"invert") {
        library.ToolButton25Click();
        return true;
    }
    hsc::Image picture = library.Picture();
    bool sizeTexts = false;
    if (edit == L"text") {
        hsc::Image box(400, 120, 0xFFFFE1);
        for (int y = 10; y < 110; y += 20)
            for (int x = 10; x < 390; ++x)
                if ((x / 7 + y) % 3) box.At(x, y) = 0x202020;
        hsc::PasteArea(picture, box, {700, 400});
    } else if (edit == L"color") {
        hsc::ApplyColorBalance(picture, {20, 0, 0, 0, 0});
    } else if (edit == L"crop") {
        picture = hsc::CopyArea(picture, {10, 10, kWidth - 10, kHeight - 10});
        sizeTexts = true;
    } else {
        return false;
    }
    library.SetPicture(std::move(picture));
    return library.StoreEditedCapture(sizeTexts);
}

// The edit the command line names (RunAsTheProgram passes the runs alone).
std::wstring edit = L"invert";

int Run(int runs) {
    hsc::Application application;
    application.CreateWindows();
    hsc::TEditor& library = application.Editor();
    library.ShowLibrary();
    const std::wstring path = application.TempFolderPath + L"0.bmp";
    const std::wstring writePath = application.TempFolderPath + L"write.bmp";
    hsc::Image picture = Picture();
    hsc::WriteFileAtomically(path, [&](const hsc::ByteSink& sink) { hsc::EncodeBmp(picture, 24, sink); });
    library.SetPicture(std::move(picture));
    library.AppendCapture(path, library.Picture());
    const std::vector<std::uint8_t> original = FileBytes(path);
    if (!Edit(library, edit)) {
        PrintLine("error=unknown edit or the edit was not stored");
        return 1;
    }
    const std::vector<std::uint8_t> edited = FileBytes(path);

    for (int run = 0; run <= runs; ++run) {
        const double writeMs = TimedMs([&] {
            hsc::WriteFileAtomically(writePath,
                                     [&](const hsc::ByteSink& sink) { hsc::EncodeBmp(library.Picture(), 24, sink); });
        });
        const double undoMs = TimedMs([&] { library.Undo1Click(); });
        const bool undone = FileBytes(path) == original;
        const double redoMs = TimedMs([&] { library.Redo1Click(); });
        if (!undone || FileBytes(path) != edited) {
            PrintLine("error=undo and redo did not write the capture as it was");
            return 1;
        }
        if (run == 0) continue;
        // Where a step's time goes: its parts alone, on the edited file.
        std::vector<std::uint8_t> bytes;
        hsc::Image decoded;
        const double readMs = TimedMs([&] { bytes = FileBytes(path); });
        const double decodeMs = TimedMs([&] { decoded = hsc::DecodeBmp(bytes); });
        // Written elsewhere: a write over the capture would make its next step read it back.
        const double rewriteMs = TimedMs([&] { hsc::WriteFileAtomically(writePath, bytes); });
        const double thumbnailMs = TimedMs([&] { hsc::BitmapFromImage(hsc::MakeThumbnail(decoded)); });
        char line[256];
        std::snprintf(line, sizeof line,
                      "write_ms=%.2f undo_ms=%.2f redo_ms=%.2f read_ms=%.2f decode_ms=%.2f rewrite_ms=%.2f "
                      "thumbnail_ms=%.2f",
                      writeMs, undoMs, redoMs, readMs, decodeMs, rewriteMs, thumbnailMs);
        PrintLine(line);
    }
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc > 2) edit = argv[2];
    return hsc::bench::RunAsTheProgram(argc, argv, Run);
}
