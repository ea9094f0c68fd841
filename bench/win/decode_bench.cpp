// The straightforward route of listing captures, as the baseline of the library
// benchmark: every BMP file of a folder read and fully decoded with the
// program's own decoder (LoadBmpFile), one after the other. For comparison it
// also times the program's thumbnail route (MakeThumbnailFromFile), which reads
// only the rows a thumbnail samples, and the header reads alone, which the
// library does for every file before it shows.
//   decode_bench FOLDER full|thumbnail|headers
// Prints "files=<n>" and "ms=<total>".
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "image/BmpFile.h"
#include "image/ImageFiles.h"

#include "BenchProgram.h"

namespace {

using hsc::bench::PrintLine;

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        PrintLine("usage: decode_bench FOLDER full|thumbnail|headers");
        return 2;
    }
    std::wstring folder = argv[1];
    if (folder.back() != L'\\') folder += L'\\';
    const std::wstring mode = argv[2];

    LARGE_INTEGER frequency{}, start{}, end{};
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    std::vector<std::wstring> paths;
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((folder + L"*.bmp").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) paths.push_back(folder + found.cFileName);
        } while (FindNextFileW(find, &found));
        FindClose(find);
    }
    unsigned long long pixels = 0;
    for (const auto& path : paths) {
        try {
            if (mode == L"headers") {
                hsc::FileByteSource source(path);
                const hsc::BmpReader header(source);
                pixels += static_cast<unsigned long long>(header.Width()) * header.Height();
            } else {
                const hsc::Image image = mode == L"full" ? hsc::LoadBmpFile(path) : hsc::MakeThumbnailFromFile(path);
                pixels += image.pixels.size();
            }
        } catch (const std::exception&) {
            PrintLine("error=cannot decode a file");
            return 1;
        }
    }
    QueryPerformanceCounter(&end);
    char line[128];
    std::snprintf(line, sizeof line, "files=%zu", paths.size());
    PrintLine(line);
    std::snprintf(line, sizeof line, "pixels=%llu", pixels);
    PrintLine(line);
    std::snprintf(
        line, sizeof line, "ms=%.1f",
        1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart));
    PrintLine(line);
    return 0;
}
