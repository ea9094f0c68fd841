#include "app/ToolbarLayout.h"

#include <algorithm>

namespace hsc {

void ArrangeCaptureButtons(CaptureButtonBars& bars, const std::array<ButtonPlacement, kHotKeySlots>& placements) {
    // Hidden buttons go back to the end of the shown bar, the last one first.
    bars.shown.insert(bars.shown.end(), bars.hidden.rbegin(), bars.hidden.rend());
    bars.hidden.clear();
    // Each handled position moves its button to the front of its bar, so going
    // from the last position to the first leaves both bars in position order.
    // A tag that is no longer on the shown bar (a repeated tag) changes nothing.
    for (int i = kHotKeySlots - 1; i >= 0; --i) {
        auto it = std::find(bars.shown.begin(), bars.shown.end(), placements[i].tag);
        if (it == bars.shown.end()) continue;
        const int tag = *it;
        bars.shown.erase(it);
        if (placements[i].shown)
            bars.shown.insert(bars.shown.begin(), tag);
        else
            bars.hidden.insert(bars.hidden.begin(), tag);
    }
}

std::vector<MainToolbarButton> LayOutMainToolbar(const CaptureButtonBars& bars, const std::vector<int>& currentOrder) {
    std::vector<MainToolbarButton> layout;
    auto onBar = [&](int tag) {
        return std::count(bars.shown.begin(), bars.shown.end(), tag) + std::count(bars.hidden.begin(), bars.hidden.end(), tag) > 0;
    };
    for (int tag : bars.shown)
        if (std::count(currentOrder.begin(), currentOrder.end(), tag)) layout.push_back({tag, true});
    for (int tag : bars.hidden)
        if (std::count(currentOrder.begin(), currentOrder.end(), tag)) layout.push_back({tag, false});
    for (int tag : currentOrder)
        if (!onBar(tag)) layout.push_back({tag, true});
    return layout;
}

}  // namespace hsc
