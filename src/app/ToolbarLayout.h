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

struct MainToolbarButton {
    int tag = 0;
    bool visible = true;
};

// The main toolbar after the bars are applied: the shown capture buttons in
// order, then the hidden ones (invisible), then the fixed buttons in their old order.
std::vector<MainToolbarButton> LayOutMainToolbar(const CaptureButtonBars& bars, const std::vector<int>& currentOrder);

}  // namespace hsc
