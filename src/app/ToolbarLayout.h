#pragma once
#include <array>
#include <vector>

#include "settings/HotKeys.h"
#include "settings/Settings.h"
#include "ui/ToolbarFit.h"

namespace hsc {

// The two bars of the six capture buttons (by tag): those shown on the main
// toolbar and those hidden, each in its order.
struct CaptureButtonBars {
    std::vector<int> shown{0, 1, 2, 3, 4, 5};
    std::vector<int> hidden;
};

// Rearranges the bars from the stored positions (Button<i>, IsShow<i>).
void ArrangeCaptureButtons(CaptureButtonBars& bars, const std::array<ButtonPlacement, kHotKeySlots>& placements);

// The stored positions of the bars: the shown buttons in order, then the hidden ones.
std::array<ButtonPlacement, kHotKeySlots> PlacementsOf(const CaptureButtonBars& bars);

enum class CaptureBar { Shown, Hidden };

// Moves the button with that tag to position insertIndex of the target bar
// (clamped to the bar; counted without the button itself).
void DropCaptureButton(CaptureButtonBars& bars, int tag, CaptureBar target, int insertIndex);

// A button of a bar as the screen shows it, in the bar's client coordinates.
struct BarButton {
    int tag = 0;
    int left = 0;
    int width = 0;
};

// Where a dragged button lands when dropped at x on a bar whose buttons are
// targetBar, in their order (x in the bar's client coordinates: a drop on a
// button gives that button's left plus the drop's x within it). Staying on its
// bar its left becomes x - its width / 2, coming from the other bar x + the
// width of the bar's first button / 2; the bar then orders its buttons by left.
// The result is the index for DropCaptureButton.
int DropInsertIndex(const std::vector<BarButton>& targetBar, int draggedTag, int draggedWidth, int x);

// The main toolbar at ButtonSize 1 small, 2 medium, 3 large (another value
// reads as medium): its picture size and its buttons' size in 96-DPI pixels.
// With captions a button is 41 x 26, 49 x 44 or 58 x 55 at least, and high
// enough for the picture with a caption line of captionHeight under it (a
// longer caption widens it on the toolbar); without, it is the picture with a
// small margin. Every button is as wide as the widest caption (captionWidth,
// the widest caption's width in the toolbar's font) with room beside it needs,
// so no caption is cut short.
struct MainToolbarLook {
    int imageSize = 32;
    int buttonWidth = 49;
    int buttonHeight = 44;
};
MainToolbarLook MainToolbarLookOf(int buttonSize, bool showCaption, int captionHeight, int captionWidth = 0);

struct MainToolbarButton {
    int tag = 0;
    bool visible = true;
    bool operator==(const MainToolbarButton&) const = default;
};

// The main toolbar after the bars are applied: the shown capture buttons in
// order, then the hidden ones (invisible), then the fixed buttons in their old order.
std::vector<MainToolbarButton> LayOutMainToolbar(const CaptureButtonBars& bars, const std::vector<int>& currentOrder);

}  // namespace hsc
