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

namespace {
// A bar whose buttons sit side by side from x = 0, each `width` wide.
std::vector<BarButton> Bar(const std::vector<int>& tags, int width) {
    std::vector<BarButton> bar;
    for (std::size_t i = 0; i < tags.size(); ++i) bar.push_back({tags[i], static_cast<int>(i) * width, width});
    return bar;
}
}  // namespace

TEST(ToolbarDrag, DropPositionGivesTheInsertIndex) {
    // The dialog's Tools Bar has buttons 66 wide, the Hide Button bar 40.
    const auto shown = Bar({0, 1, 2, 3}, 66);
    const auto hidden = Bar({4, 5}, 40);
    struct Case {
        const char* what;
        const std::vector<BarButton>* bar;
        int tag;
        int width;
        int x;
        int index;
    } cases[] = {
        // Staying on its bar the button's left becomes x - 33.
        {"same bar, over its own place", &shown, 1, 66, 99, 1},
        {"same bar, right half of the next button", &shown, 0, 66, 100, 1},
        {"same bar, left of the next button's left", &shown, 0, 66, 98, 0},
        {"same bar, to the end", &shown, 0, 66, 260, 3},
        {"same bar, to the front", &shown, 3, 66, 5, 0},
        // From the other bar its left becomes x + half the first button's width.
        {"other bar, at the left edge", &shown, 4, 40, 0, 1},
        {"other bar, middle", &shown, 4, 40, 140, 3},
        {"other bar, past the end", &shown, 4, 40, 400, 4},
        {"into the hidden bar", &hidden, 2, 66, 30, 2},
        // A drop on a button gives that button's left plus the x within it.
        {"on button 2 from its own bar", &shown, 0, 66, 132 + 10, 1},
        {"on button 2 from the other bar", &shown, 5, 40, 132 + 10, 3},
    };
    for (const auto& c : cases) EXPECT_EQ(DropInsertIndex(*c.bar, c.tag, c.width, c.x), c.index) << c.what;
    EXPECT_EQ(DropInsertIndex({}, 3, 66, 17), 0) << "empty bar";
}

TEST(ToolbarDrag, DropsMoveButtonsAndPlacementsFollow) {
    CaptureButtonBars bars;
    // Video into the hidden bar, then Full Screen after it, Audio to the front.
    DropCaptureButton(bars, 4, CaptureBar::Hidden, 0);
    DropCaptureButton(bars, 0, CaptureBar::Hidden, 1);
    DropCaptureButton(bars, 5, CaptureBar::Shown, 0);
    EXPECT_EQ(bars.shown, (std::vector<int>{5, 1, 2, 3}));
    EXPECT_EQ(bars.hidden, (std::vector<int>{4, 0}));
    // An index beyond the bar puts it at the end.
    DropCaptureButton(bars, 1, CaptureBar::Shown, 99);
    EXPECT_EQ(bars.shown, (std::vector<int>{5, 2, 3, 1}));

    const auto placements = PlacementsOf(bars);
    const ButtonPlacement expected[] = {{5, true}, {2, true}, {3, true}, {1, true}, {4, false}, {0, false}};
    for (std::size_t i = 0; i < placements.size(); ++i) {
        EXPECT_EQ(placements[i].tag, expected[i].tag) << i;
        EXPECT_EQ(placements[i].shown, expected[i].shown) << i;
    }
    // The placements bring the same bars back.
    CaptureButtonBars again;
    ArrangeCaptureButtons(again, placements);
    EXPECT_EQ(again.shown, bars.shown);
    EXPECT_EQ(again.hidden, bars.hidden);
}

TEST(ToolbarDrag, HidingAllSix) {
    CaptureButtonBars bars;
    for (int tag : {3, 0, 5, 1, 4, 2}) DropCaptureButton(bars, tag, CaptureBar::Hidden, 6);
    EXPECT_TRUE(bars.shown.empty());
    EXPECT_EQ(bars.hidden, (std::vector<int>{3, 0, 5, 1, 4, 2}));
    for (const auto& p : PlacementsOf(bars)) EXPECT_FALSE(p.shown);
    EXPECT_EQ(Tags(LayOutMainToolbar(bars, kMainOrder), true), (std::vector<int>{6, 7, 8}));
}

TEST(ToolbarLook, ButtonSizes) {
    struct Case {
        int size;
        bool caption;
        int captionHeight;
        MainToolbarLook look;
    } cases[] = {
        // The least sizes with captions, raised where the caption would be cut.
        {1, true, 13, {24, 41, 47}},  {2, true, 0, {32, 49, 44}},  {2, true, 13, {32, 49, 55}},
        {3, true, 13, {48, 58, 71}},  {3, true, -100, {48, 58, 55}},
        {1, false, 13, {24, 32, 32}}, {2, false, 13, {32, 40, 40}}, {3, false, 13, {48, 56, 56}},
        // Another size reads as medium.
        {0, true, 0, {32, 49, 44}},   {4, false, 13, {32, 40, 40}},
    };
    for (const auto& c : cases) {
        const MainToolbarLook look = MainToolbarLookOf(c.size, c.caption, c.captionHeight);
        EXPECT_EQ(look.imageSize, c.look.imageSize) << c.size << c.caption;
        EXPECT_EQ(look.buttonWidth, c.look.buttonWidth) << c.size << c.caption;
        EXPECT_EQ(look.buttonHeight, c.look.buttonHeight) << c.size << c.caption;
    }
}

TEST(ToolbarLook, EveryButtonHoldsTheWidestCaption) {
    struct Case {
        int size;
        bool caption;
        int captionWidth;
        int buttonWidth;
    } cases[] = {
        {2, true, 30, 49},  // short captions: the size's least width
        {2, true, 37, 49},  {2, true, 38, 50},  // from here the caption widens every button
        {2, true, 57, 69},  {1, true, 57, 69},  {3, true, 57, 69}, {3, true, 40, 58},
        {2, false, 57, 40},  // no captions: the picture alone
    };
    for (const auto& c : cases)
        EXPECT_EQ(MainToolbarLookOf(c.size, c.caption, 13, c.captionWidth).buttonWidth, c.buttonWidth)
            << c.size << " " << c.caption << " " << c.captionWidth;
}
