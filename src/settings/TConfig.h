#pragma once
#include <windows.h>

#include <array>
#include <utility>
#include <vector>

#include "app/ToolbarLayout.h"
#include "settings/HotKeyEntry.h"
#include "settings/HotKeys.h"
#include "settings/Settings.h"
#include "ui/Dialog.h"
#include "ui/Handles.h"

namespace hsc {

// The Options dialog: every setting on five pages (Interface, Hot Keys,
// Output, Video, Audio). It lives hidden for the whole run; its controls hold
// the values between a load and a save. The toolbar arrangement, button size,
// captions, output action and the two Default buttons of the Output page take
// effect at once; OK saves everything, Cancel reloads what is stored, Esc
// closes and keeps the controls as they are, unsaved.
class TConfig : public ModelessDialog {
public:
    enum Page : int { kInterfacePage, kHotKeysPage, kOutputPage, kVideoPage, kAudioPage, kPageCount };

    explicit TConfig(HWND owner);

    // The stored settings into the program's current settings, the main
    // toolbar and these controls (old captures are purged on the way). A bad
    // value raises at its key; the values read before it show.
    void LoadSettings();
    // The main window's Options: the stored settings, shown without blocking.
    void ShowFromMainWindow();
    // The recording bars' Options: the stored settings on that page, modally.
    void ShowOnPage(int page);
    // The capture library's Options: modally, the controls as they were left.
    void ShowAsLeft();

private:
    HWND OnInitDialog() override;
    INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    void OnScaleChanged(int fromDpi) override;
    // The size buttons' pictures at the dialog's scale.
    void MakeSizeIcons();

    // Controls of one page: hidden while another page shows.
    HWND AddPageControl(int page, const wchar_t* className, const wchar_t* text, DWORD style, DialogRect place,
                        int id = 0, DWORD exStyle = 0);
    HWND AddGroup(int page, const wchar_t* title, DialogRect place);
    HWND AddLabel(int page, const wchar_t* text, DialogRect place, int id = 0);
    HWND AddCheck(int page, const wchar_t* text, DialogRect place, int id);
    HWND AddList(int page, DialogRect place, int id, std::initializer_list<const wchar_t*> items);
    HWND AddSlider(int page, DialogRect place, int id, int minimum, int maximum, bool ticks);
    void CreateInterfacePage();
    void CreateHotKeysPage();
    void CreateOutputPage();
    void CreateVideoPage();
    void CreateAudioPage();
    void ShowPage(int page);

    // App().CurrentSettings and App().HotKeys into the controls.
    void ShowCurrentSettings();
    // The values the controls hold now.
    Settings ControlValues() const;
    void SetSliderValue(int sliderId, int labelId, int value);
    void SliderChanged(HWND slider);

    // The two bars of capture buttons, from bars_, at the current size and captions.
    void FillCaptureBars();
    void SetButtonSize(int size);
    void SetShowCaption(bool show);
    // The main toolbar rebuilt from the two bars.
    void ApplyToolbarLayout();

    // Dragging a capture button between and within the two bars.
    static LRESULT CALLBACK SubclassProc(HWND control, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR self);
    LRESULT BarMessage(HWND bar, UINT msg, WPARAM wp, LPARAM lp);
    bool DropTargetAt(POINT screen, HWND& bar, CaptureBar& target) const;
    void DropCaptureButton(POINT screen);

    // Key entry in the six hot-key edits.
    LRESULT HotKeyEditMessage(HWND edit, int slot, UINT msg, WPARAM wp, LPARAM lp);
    void SetSlot(int slot, const HotKeySlotEntry& entry);
    // Why the hook library is not given slot's key ("Not used" beside it); empty when it is.
    std::wstring UnusedSlotReason(int slot) const;
    // Below the slots: why the first slot that is not used is not.
    void ShowUnusedSlotNote();
    // True when the folder holds no pictures of the user's, or the user keeps it all the same.
    bool KeepFolderOfPictures(const std::wstring& folder);

    void OnCommand(int id, int code, HWND control);
    void BrowseTempFolder();
    void DefaultTempFolder();
    void DefaultScrollTime();
    void OpenRecordSettings();
    void OkClick();
    void CancelClick();
    void Close();
    void OnShown(bool shown);
    void DrawPictureButton(const DRAWITEMSTRUCT& item) const;

    Settings values_;          // as last loaded or saved, with the size and captions chosen since
    HotKeyTable hotKeys_;      // the hot keys as edited; App().HotKeys changes at OK
    std::array<HotKeySlotEntry, kHotKeySlots> entries_;
    // Each slot as it was before the keys now held went down: a refused key puts it back.
    std::array<HotKeySlotEntry, kHotKeySlots> settledEntries_;
    CaptureButtonBars bars_;

    HWND tabs_ = nullptr;
    std::vector<std::pair<HWND, int>> pageControls_;  // control, page
    std::array<HWND, 2> captureBars_{};               // "Tools Bar:", "Hide Button:"
    HWND outputBar_ = nullptr;
    std::array<HWND, kHotKeySlots> hotKeyEdits_{};
    UniqueImageList barImages_;      // the capture buttons at the chosen size
    UniqueImageList actionPictures_;  // 32 x 32: the Hot Keys page's action buttons
    std::array<UniqueIcon, 3> sizeIcons_;  // pictures of the three size buttons
    UniqueImageList outputImages_;         // the output bar's pictures after a change of scale
    UniqueFont boldFont_;

    // A button being dragged: its tag, width and bar.
    bool dragging_ = false;
    int dragTag_ = 0;
    int dragWidth_ = 0;
};

}  // namespace hsc
