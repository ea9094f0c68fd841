#include <gtest/gtest.h>

#include "app/ToolbarLayout.h"

using namespace hsc;

namespace {
const std::vector<int> kMainOrder{0, 1, 2, 3, 4, 5, 6, 7, 8};

std::vector<int> Tags(const std::vector<MainToolbarButton>& layout, bool visible) {
    std::vector<int> tags;
    for (const auto& b : layout)
        if (b.visible == visible) tags.push_back(b.tag);
    return tags;
}
}  // namespace

TEST(FitToToolbar, SumsVisibleWidthsAndAddsTheFrame) {
    ToolbarFit fit = FitToToolbar({{60, 52, true}, {60, 52, false}, {75, 52, true}}, 8, 30);
    EXPECT_EQ(fit.toolbarWidth, 135);
    EXPECT_EQ(fit.toolbarHeight, 52);
    EXPECT_EQ(fit.windowWidth, 143);
    EXPECT_EQ(fit.windowHeight, 82);
    // The height comes from the first button even when it is hidden.
    EXPECT_EQ(FitToToolbar({{41, 26, false}, {41, 36, true}}, 0, 0).toolbarHeight, 26);
    EXPECT_EQ(FitToToolbar({}, 6, 25).windowWidth, 6);
}

TEST(ToolbarArrangement, MissingSettingsHideFullScreenOnly) {
    // All six positions read as tag 0, hidden.
    CaptureButtonBars bars;
    ArrangeCaptureButtons(bars, {});
    EXPECT_EQ(bars.shown, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(bars.hidden, (std::vector<int>{0}));
    auto layout = LayOutMainToolbar(bars, kMainOrder);
    EXPECT_EQ(Tags(layout, true), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(Tags(layout, false), (std::vector<int>{0}));
    EXPECT_EQ(layout.front().tag, 1);
    EXPECT_EQ(layout[5].tag, 0) << "hidden buttons sit after the shown ones, before the fixed ones";
}

TEST(ToolbarArrangement, StoredOrderAndVisibilityAreRestored) {
    CaptureButtonBars bars;
    bars.shown = {2, 0};  // state left by an earlier arrangement
    bars.hidden = {5, 1, 3, 4};
    std::array<ButtonPlacement, kHotKeySlots> placements{{{4, true}, {0, false}, {3, true}, {1, true}, {5, false}, {2, true}}};
    ArrangeCaptureButtons(bars, placements);
    EXPECT_EQ(bars.shown, (std::vector<int>{4, 3, 1, 2}));
    EXPECT_EQ(bars.hidden, (std::vector<int>{0, 5}));

    auto layout = LayOutMainToolbar(bars, {6, 0, 1, 7, 2, 3, 8, 4, 5});
    std::vector<int> order;
    for (const auto& b : layout) order.push_back(b.tag);
    EXPECT_EQ(order, (std::vector<int>{4, 3, 1, 2, 0, 5, 6, 7, 8}));
    EXPECT_EQ(Tags(layout, false), (std::vector<int>{0, 5}));
}

TEST(ToolbarArrangement, AllHiddenLeavesOnlyFixedButtons) {
    CaptureButtonBars bars;
    std::array<ButtonPlacement, kHotKeySlots> placements{{{0, false}, {1, false}, {2, false}, {3, false}, {4, false}, {5, false}}};
    ArrangeCaptureButtons(bars, placements);
    EXPECT_TRUE(bars.shown.empty());
    EXPECT_EQ(Tags(LayOutMainToolbar(bars, kMainOrder), true), (std::vector<int>{6, 7, 8}));
}
