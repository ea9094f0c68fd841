/*
 * Pure sizing arithmetic: visible widths summed, height from the first button, frame sizes added
 * for the window.
 */
#include "ui/ToolbarFit.h"

namespace hsc {

ToolbarFit FitToToolbar(const std::vector<ToolbarButtonSize>& buttons, int nonClientWidth, int nonClientHeight) {
    ToolbarFit fit;
    for (const auto& button : buttons)
        if (button.visible) fit.toolbarWidth += button.width;
    fit.toolbarHeight = buttons.empty() ? 0 : buttons.front().height;
    fit.windowWidth = fit.toolbarWidth + nonClientWidth;
    fit.windowHeight = fit.toolbarHeight + nonClientHeight;
    return fit;
}

}  // namespace hsc
