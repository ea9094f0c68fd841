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

MainToolbarLook MainToolbarLookOf(int buttonSize, bool showCaption, int captionHeight, int captionWidth) {
    static constexpr MainToolbarLook kLooks[] = {{24, 41, 26}, {32, 49, 44}, {48, 58, 55}};
    // Room around a picture, and around a picture with its caption, as the
    // platform's toolbars leave.
    constexpr int kMargin = 8;
    constexpr int kCaptionMargin = 10;
    MainToolbarLook look = kLooks[buttonSize >= 1 && buttonSize <= 3 ? buttonSize - 1 : 1];
    // Room beside a caption: the toolbar's own padding and edges.
    constexpr int kCaptionSideRoom = 12;
    if (showCaption) {
        look.buttonHeight = std::max(look.buttonHeight, look.imageSize + captionHeight + kCaptionMargin);
        look.buttonWidth = std::max(look.buttonWidth, captionWidth + kCaptionSideRoom);
    }
    else
        look.buttonWidth = look.buttonHeight = look.imageSize + kMargin;
    return look;
}

std::array<ButtonPlacement, kHotKeySlots> PlacementsOf(const CaptureButtonBars& bars) {
    std::array<ButtonPlacement, kHotKeySlots> placements{};
    std::size_t i = 0;
    for (int tag : bars.shown)
        if (i < placements.size()) placements[i++] = {tag, true};
    for (int tag : bars.hidden)
        if (i < placements.size()) placements[i++] = {tag, false};
    return placements;
}

void DropCaptureButton(CaptureButtonBars& bars, int tag, CaptureBar target, int insertIndex) {
    std::erase(bars.shown, tag);
    std::erase(bars.hidden, tag);
    std::vector<int>& bar = target == CaptureBar::Shown ? bars.shown : bars.hidden;
    const auto index = std::clamp(insertIndex, 0, static_cast<int>(bar.size()));
    bar.insert(bar.begin() + index, tag);
}

int DropInsertIndex(const std::vector<BarButton>& targetBar, int draggedTag, int draggedWidth, int x) {
    const bool sameBar =
        std::any_of(targetBar.begin(), targetBar.end(), [&](const BarButton& b) { return b.tag == draggedTag; });
    // A button that changes bars joins the end of its new bar first, so an
    // empty bar's first button is the dragged one.
    const int firstWidth = targetBar.empty() ? draggedWidth : targetBar.front().width;
    const int left = sameBar ? x - draggedWidth / 2 : x + firstWidth / 2;
    const auto before = std::count_if(targetBar.begin(), targetBar.end(),
                                      [&](const BarButton& b) { return b.tag != draggedTag && b.left < left; });
    return static_cast<int>(before);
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
