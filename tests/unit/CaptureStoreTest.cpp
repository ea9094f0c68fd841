#include <gtest/gtest.h>

#include <set>

#include "capture/CaptureStore.h"

using namespace hsc;

TEST(NextCaptureName, TakesTheSmallestFreeNumber) {
    std::set<std::wstring> files;
    auto exists = [&](const std::wstring& path) { return files.count(path) > 0; };
    EXPECT_EQ(NextCaptureName(L"C:\\t\\", exists), L"C:\\t\\0.bmp");
    files = {L"C:\\t\\0.bmp", L"C:\\t\\2.bmp"};
    EXPECT_EQ(NextCaptureName(L"C:\\t\\", exists), L"C:\\t\\1.bmp");
    files.clear();
    for (int n = 0; n < 998; ++n) files.insert(L"C:\\t\\" + std::to_wstring(n) + L".bmp");
    EXPECT_EQ(NextCaptureName(L"C:\\t\\", exists), L"C:\\t\\998.bmp");
    files.insert(L"C:\\t\\998.bmp");
    EXPECT_EQ(NextCaptureName(L"C:\\t\\", exists), L"") << "999 captures fill the folder";
}

TEST(FormatSizeMB, TwoDecimalsRounded) {
    struct Case {
        std::uint64_t bytes;
        const wchar_t* text;
    } cases[] = {
        {0, L"0.00 MB"},           {1048576, L"1.00 MB"},     {304087, L"0.29 MB"},
        {5242, L"0.00 MB"},        {5243, L"0.01 MB"},        {1048576ull * 1000, L"1000.00 MB"},
        {8294454, L"7.91 MB"},  // a 1920 x 1080 32-bit capture
    };
    for (const auto& c : cases) EXPECT_EQ(FormatSizeMB(c.bytes), c.text) << c.bytes;
    EXPECT_EQ(FormatSizeMB(1048576, L','), L"1,00 MB");
}
