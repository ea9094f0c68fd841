#pragma once
#include <vector>

namespace hsc {

struct ToolbarButtonSize {
    int width = 0;
    int height = 0;
    bool visible = true;
};

struct ToolbarFit {
    int toolbarWidth = 0;
    int toolbarHeight = 0;
    int windowWidth = 0;
    int windowHeight = 0;
};

// Sizes a toolbar to its visible buttons and its window to the toolbar plus
// the window's frame: the toolbar is as high as its first button.
ToolbarFit FitToToolbar(const std::vector<ToolbarButtonSize>& buttons, int nonClientWidth, int nonClientHeight);

}  // namespace hsc
