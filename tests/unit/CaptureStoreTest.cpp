/*
 * NextCaptureName appends "<n>.bmp" to the folder for the smallest n from 0 not reported by the
 * exists callback. When 0 to 998 are all taken it returns an empty name.
 */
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
