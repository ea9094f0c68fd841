/*
 * Checks that FormatSizeMB shows bytes in units of 1048576 with two decimals, rounding 5243 bytes
 * (0.0050001 MB) up and 5242 bytes down.
 */
#include <gtest/gtest.h>

#include "editor/SizeText.h"

using namespace hsc;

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
    // The second argument sets the decimal separator.
    EXPECT_EQ(FormatSizeMB(1048576, L','), L"1,00 MB");
}
