#include <gtest/gtest.h>

#include "editor/DeleteAllText.h"

using namespace hsc;

// The question keeps its words and tells the number of files that go.
TEST(DeleteAllQuestion, TellsHowManyFilesGo) {
    const std::pair<std::size_t, const wchar_t*> cases[] = {
        {0, L"Are you sure?\n\n0 capture files will be deleted."},
        {1, L"Are you sure?\n\n1 capture file will be deleted."},
        {4, L"Are you sure?\n\n4 capture files will be deleted."},
        {1234, L"Are you sure?\n\n1234 capture files will be deleted."},
    };
    for (const auto& [count, text] : cases) EXPECT_EQ(DeleteAllQuestion(count), text) << count;
}
