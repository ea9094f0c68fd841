/*
 * Checks SelectOnlyItem on a real list view control. The fixture creates a four-item icon list
 * inside a never-shown popup parent and selects every item. Each case then reselects all items,
 * calls SelectOnlyItem, and reads back which items are selected and which are focused.
 */
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <vector>

#include "editor/ListSelection.h"

namespace hsc {
namespace {

// A list view of four items in a window of its own, every item selected, as
// after Ctrl+A in the library.
class ListOfFour : public ::testing::Test {
protected:
    void SetUp() override {
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES};
        InitCommonControlsEx(&controls);
        // The parent lacks WS_VISIBLE and is never shown; the list still keeps its item states.
        parent_ = CreateWindowExW(0, L"STATIC", L"parent", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(parent_, nullptr);
        list_ = CreateWindowExW(0, WC_LISTVIEWW, nullptr, WS_CHILD | WS_VISIBLE | LVS_ICON | LVS_SHOWSELALWAYS, 0, 0,
                                300, 200, parent_, nullptr, nullptr, nullptr);
        ASSERT_NE(list_, nullptr);
        for (int i = 0; i < 4; ++i) {
            wchar_t caption[] = L"item";
            LVITEMW item{};
            item.mask = LVIF_TEXT;
            item.iItem = i;
            item.pszText = caption;
            ASSERT_EQ(ListView_InsertItem(list_, &item), i);
        }
        // Item index -1 applies the state to every item at once.
        ListView_SetItemState(list_, -1, LVIS_SELECTED, LVIS_SELECTED);
        ASSERT_EQ(ListView_GetSelectedCount(list_), 4u);
    }
    void TearDown() override { DestroyWindow(parent_); }

    // Returns, in ascending order, the indices whose state includes the given bit, so comparisons
    // with the expected vectors are order-exact.
    std::vector<int> ItemsIn(UINT state) const {
        std::vector<int> items;
        for (int i = 0; i < ListView_GetItemCount(list_); ++i)
            if (ListView_GetItemState(list_, i, state) & state) items.push_back(i);
        return items;
    }

    HWND parent_ = nullptr;
    HWND list_ = nullptr;
};

TEST_F(ListOfFour, SelectingAnItemSelectsItAloneAndNoItemSelectsNone) {
    // (index asked for, selected afterwards); -1 is "no current capture".
    const std::pair<int, std::vector<int>> cases[] = {{2, {2}}, {-1, {}}, {0, {0}}, {3, {3}}};
    for (const auto& [index, selected] : cases) {
        SCOPED_TRACE(index);
        // Every case starts from the all-selected state, whatever the previous case left.
        ListView_SetItemState(list_, -1, LVIS_SELECTED, LVIS_SELECTED);
        SelectOnlyItem(list_, index);
        EXPECT_EQ(ItemsIn(LVIS_SELECTED), selected);
        // Focus follows the selection: only the requested item is focused, and -1 leaves no item
        // focused.
        EXPECT_EQ(ItemsIn(LVIS_FOCUSED), selected);
    }
}

}  // namespace
}  // namespace hsc
