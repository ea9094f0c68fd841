/*
 * The Options dialog: a modeless window with five tab pages, whose controls all lie on the dialog
 * and are shown or hidden by page. ShowCurrentSettings copies the application's current settings
 * and hot keys into values_ and hotKeys_, the controls show them, and OkClick gathers them through
 * ControlValues, saves them with SaveSettings and copies them back to the application; Cancel
 * loads them again. Button size, captions, the output action and the arrangement of capture
 * buttons, dragged between the shown and hidden bars, reach the application and main window at
 * once. The bars and hot-key edits are subclassed through SubclassProc, and the main window's hot
 * keys are suspended while the dialog shows.
 */
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>
#include <windowsx.h>

#include "settings/TConfig.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>

#include "app/AppSettingsEnvironment.h"
#include "app/Application.h"
#include "app/KeyName.h"
#include "app/TzForm.h"
#include "editor/TEditor.h"
#include "settings/HotKeyRules.h"
#include "settings/OptionsHelp.h"
#include "settings/TConfigIds.h"
#include "settings/TempFolder.h"
#include "settings/UserData.h"
#include "ui/AppIcons.h"
#include "ui/HelpFile.h"
#include "ui/Ui.h"

namespace hsc {

namespace {

using namespace config_ids;

// WM_HELP indexes kOptionsHelpTopics by the current tab, so there must be exactly one topic per
// page.
static_assert(std::size(kOptionsHelpTopics) == TConfig::kPageCount);
// Index is the tab index and page number that ShowPage compares with each control's page.
constexpr const wchar_t* kPageNames[TConfig::kPageCount] = {L"Interface", L"Hot Keys", L"Output", L"Video",
                                                             L"Audio"};
// The captions of the capture buttons on the two bars, by tag.
constexpr const wchar_t* kCaptureCaptions[kHotKeySlots] = {L" Full Screen ", L"   Window   ", L"   Scroll   ",
                                                           L"   Shape   ",   L"   Video   ",  L"   Audio   "};
constexpr int kVolumePicture = 15;  // in list 4

// SliderChanged finds a label only through this table, so a slider left out of it would leave its
// label showing a stale number.
constexpr std::pair<int, int> kSliderLabels[] = {
    {kJpgSlider, kJpgLabel}, {kQualitySlider, kQualityLabel}, {kFpsSlider, kFpsLabel}};

// Button `index` of one of the two bars of capture buttons, where it shows.
BarButton CaptureButtonOf(HWND bar, int index) {
    // The tag comes back as the command id minus kCaptureButtonBase, the reverse of how
    // FillCaptureBars sets idCommand. The width is the button's item rectangle, which
    // DropInsertIndex uses.
    TBBUTTON button{};
    SendMessageW(bar, TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&button));
    RECT rect{};
    SendMessageW(bar, TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rect));
    return {button.idCommand - kCaptureButtonBase, static_cast<int>(rect.left), static_cast<int>(rect.right - rect.left)};
}

// GetWindowRect gives screen coordinates, so the point must be in screen coordinates too. A hidden
// bar never counts, even when the point lies in its rectangle.
bool ContainsPoint(HWND window, POINT screen) {
    RECT rect;
    GetWindowRect(window, &rect);
    return IsWindowVisible(window) && PtInRect(&rect, screen);
}

}  // namespace

TConfig::TConfig(HWND owner) {
    // About the 658 x 514 pixels of the dialog in the system font's units.
    CreateModeless(owner, L"Options", 440, 300);
    // No close box: Esc, OK and Cancel close the dialog.
    SetWindowLongPtrW(Handle(), GWL_STYLE, GetWindowLongPtrW(Handle(), GWL_STYLE) & ~WS_SYSMENU);
    // SWP_FRAMECHANGED makes the frame drawn again, so that the removed WS_SYSMENU takes effect on
    // a window that already exists.
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
}

HWND TConfig::OnInitDialog() {
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(Handle(), WM_GETFONT, 0, 0)), sizeof(font), &font);
    font.lfWeight = FW_BOLD;
    // A bold copy of the dialog's own font, held in a UniqueFont that lives as long as the dialog.
    boldFont_ = UniqueFont(CreateFontIndirectW(&font));
    actionPictures_ = MakeImageList(2);

    // The tabs alone: the pages lie on the dialog's own face, as their controls'
    // backgrounds do, whatever colour the tab control gives its body.
    tabs_ = AddControl(WC_TABCONTROLW, nullptr, WS_TABSTOP, {4, 4, 432, 14}, kTabs);
    // Tabs are inserted in the order of kPageNames, so tab index and page number agree.
    for (int page = 0; page < kPageCount; ++page) {
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<wchar_t*>(kPageNames[page]);
        TabCtrl_InsertItem(tabs_, page, &item);
    }
    CreateInterfacePage();
    CreateHotKeysPage();
    CreateOutputPage();
    CreateVideoPage();
    CreateAudioPage();
    HWND ok = AddControl(WC_BUTTONW, L"OK", WS_TABSTOP | BS_DEFPUSHBUTTON, {326, 280, 52, 14}, kOk);
    AddControl(WC_BUTTONW, L"Cancel", WS_TABSTOP | BS_PUSHBUTTON, {384, 280, 52, 14}, kCancel);
    // Called only after every page has been created, so that each control not on the Interface
    // page is hidden from the start.
    ShowPage(kInterfacePage);
    return ok;
}

// The tab selection is set here too, so that a page chosen in code (ShowOnPage) and the
// highlighted tab agree.
void TConfig::ShowPage(int page) {
    TabCtrl_SetCurSel(tabs_, page);
    for (const auto& [control, controlPage] : pageControls_) ShowWindow(control, controlPage == page ? SW_SHOW : SW_HIDE);
}

// When loading throws, the values read before the failure are still put into the controls, and
// then the exception passes on to the caller.
void TConfig::LoadSettings() {
    try {
        App().LoadSettings();
    } catch (...) {
        // What was read before the bad value is current: the controls show it too.
        ShowCurrentSettings();
        throw;
    }
    ShowCurrentSettings();
}

void TConfig::ShowCurrentSettings() {
    Application& app = App();
    // Copies: edits to values_ and hotKeys_ do not reach the application until OkClick.
    values_ = app.CurrentSettings;
    hotKeys_ = app.HotKeys;
    app.ChooseCaptureFolder(values_.tempFolder);

    hsc::ArrangeCaptureButtons(bars_, values_.toolbar);
    CheckDlgButton(Handle(), kShowCaption, values_.showCaption ? BST_CHECKED : BST_UNCHECKED);
    SetButtonSize(values_.buttonSize);
    CheckDlgButton(Handle(), kAutostart, values_.autostart ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(Handle(), kShowToolsBar, values_.showToolsBar ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(Handle(), kPlaySound, values_.playSound ? BST_CHECKED : BST_UNCHECKED);

    // Each slot's entry is rebuilt from the table with its key name. SetSlot also refreshes every
    // slot's Not used mark.
    for (int slot = 0; slot < kHotKeySlots; ++slot) SetSlot(slot, HotKeyEntryOf(hotKeys_, slot, KeyName));
    ShowUnusedSlotNote();

    // Tags run kAsk..kTools, which is 0..7. Only the button whose tag equals outputAction is
    // checked; the rest are cleared.
    for (int tag = 0; tag < static_cast<int>(output::kTools) + 1; ++tag)
        SendMessageW(outputBar_, TB_CHECKBUTTON, kOutputBase + tag, tag == values_.outputAction);
    SetDlgItemTextW(Handle(), kTempFolder, values_.tempFolder.c_str());
    SendDlgItemMessageW(Handle(), kSaveDays, CB_SETCURSEL, static_cast<WPARAM>(values_.saveDays), 0);
    SendDlgItemMessageW(Handle(), kFullScreen, CB_SETCURSEL, static_cast<WPARAM>(values_.fullScreen), 0);
    // formatChoice 1..4 maps to the radios kFormatBase..kFormatBase+3; for example 3 (Png) checks
    // kFormatBase+2.
    CheckRadioButton(Handle(), kFormatBase, kFormatBase + 3, kFormatBase + values_.formatChoice - 1);
    SetSliderValue(kJpgSlider, kJpgLabel, values_.jpgQuality);
    SetDlgItemInt(Handle(), kScrollTime, static_cast<UINT>(values_.scrollTime), FALSE);

    SetSliderValue(kQualitySlider, kQualityLabel, values_.videoQuality);
    SetSliderValue(kFpsSlider, kFpsLabel, values_.fps);
    SetDlgItemTextW(Handle(), kKeyFrames, values_.keyFrames.c_str());
    CheckDlgButton(Handle(), kRecordAudio, values_.recordAudio ? BST_CHECKED : BST_UNCHECKED);

    SendDlgItemMessageW(Handle(), kSampleRate, CB_SETCURSEL, static_cast<WPARAM>(values_.sampleRate), 0);
    SendDlgItemMessageW(Handle(), kSampleSize, CB_SETCURSEL, static_cast<WPARAM>(values_.sampleSize), 0);
    SendDlgItemMessageW(Handle(), kTrack, CB_SETCURSEL, static_cast<WPARAM>(values_.channels), 0);
}

Settings TConfig::ControlValues() const {
    // Starting from values_ keeps fields that have no control here, such as defaultFormat and
    // buttonSize.
    Settings values = values_;
    auto slider = [this](int id) { return static_cast<int>(SendDlgItemMessageW(Handle(), id, TBM_GETPOS, 0, 0)); };
    auto listPosition = [this](int id, int kept) {
        const auto position = static_cast<int>(SendDlgItemMessageW(Handle(), id, CB_GETCURSEL, 0, 0));
        // With no list selection (CB_ERR), the earlier value stays.
        return position == CB_ERR ? kept : position;
    };
    auto checked = [this](int id) { return Checked(GetDlgItem(Handle(), id)); };

    values.toolbar = PlacementsOf(bars_);
    values.showCaption = checked(kShowCaption);
    values.autostart = checked(kAutostart);
    values.showToolsBar = checked(kShowToolsBar);
    values.playSound = checked(kPlaySound);

    // When no button is checked, outputAction keeps the value from values_; when several are, the
    // highest tag wins.
    for (int tag = 0; tag <= static_cast<int>(output::kTools); ++tag)
        if (SendMessageW(outputBar_, TB_ISBUTTONCHECKED, kOutputBase + tag, 0)) values.outputAction = tag;
    values.tempFolder = ControlText(GetDlgItem(Handle(), kTempFolder));
    values.saveDays = listPosition(kSaveDays, values.saveDays);
    values.fullScreen = listPosition(kFullScreen, values.fullScreen);
    // Only formatChoice follows the radios; defaultFormat is left as read.
    for (int format = 1; format <= 4; ++format)
        if (checked(kFormatBase + format - 1)) values.formatChoice = format;
    values.jpgQuality = slider(kJpgSlider);
    const std::optional<int> scrollTime = ControlInt(GetDlgItem(Handle(), kScrollTime));
    // Text that is not a number keeps the earlier value, and any number is clamped, so a number
    // below kMinScrollTime is stored as kMinScrollTime.
    values.scrollTime = std::clamp(scrollTime.value_or(values.scrollTime), kMinScrollTime, kMaxScrollTime);

    values.videoQuality = slider(kQualitySlider);
    values.fps = slider(kFpsSlider);
    // Kept as text here; OkClick parses it and SaveSettings converts it.
    values.keyFrames = ControlText(GetDlgItem(Handle(), kKeyFrames));
    values.recordAudio = checked(kRecordAudio);

    values.sampleRate = listPosition(kSampleRate, values.sampleRate);
    values.sampleSize = listPosition(kSampleSize, values.sampleSize);
    values.channels = listPosition(kTrack, values.channels);
    return values;
}

void TConfig::SetSliderValue(int sliderId, int labelId, int value) {
    SendDlgItemMessageW(Handle(), sliderId, TBM_SETPOS, TRUE, value);
    // A trackbar keeps its position inside its range, so the label shows the position read back
    // rather than the raw value. For example, a value above the maximum shows the maximum.
    const auto shown = static_cast<int>(SendDlgItemMessageW(Handle(), sliderId, TBM_GETPOS, 0, 0));
    SetDlgItemInt(Handle(), labelId, static_cast<UINT>(shown), FALSE);
}

void TConfig::SliderChanged(HWND slider) {
    const int id = GetDlgCtrlID(slider);
    // WM_HSCROLL comes for every horizontal slider, so the control id chooses the label.
    for (const auto& [sliderId, labelId] : kSliderLabels)
        if (sliderId == id)
            SetDlgItemInt(Handle(), labelId, static_cast<UINT>(SendMessageW(slider, TBM_GETPOS, 0, 0)), FALSE);
}

void TConfig::FillCaptureBars() {
    // Bar 0 gets the shown tags and bar 1 the hidden ones. DropTargetAt relies on the same order
    // of captureBars_.
    const std::vector<int>* tags[] = {&bars_.shown, &bars_.hidden};
    for (std::size_t i = 0; i < captureBars_.size(); ++i) {
        HWND bar = captureBars_[i];
        // Redraw stays off while every button is deleted and added again, and the whole bar is
        // repainted once at the end.
        SendMessageW(bar, WM_SETREDRAW, FALSE, 0);
        while (SendMessageW(bar, TB_BUTTONCOUNT, 0, 0) > 0) SendMessageW(bar, TB_DELETEBUTTON, 0, 0);
        for (int tag : *tags[i]) {
            TBBUTTON button{};
            // The picture index is the tag, so each tag keeps its own picture on either bar. A
            // string index of -1 gives a button with no caption.
            button.iBitmap = tag;
            button.idCommand = kCaptureButtonBase + tag;
            button.fsState = TBSTATE_ENABLED;
            button.fsStyle = BTNS_BUTTON;
            button.iString = values_.showCaption ? reinterpret_cast<INT_PTR>(kCaptureCaptions[tag]) : -1;
            SendMessageW(bar, TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&button));
        }
        SendMessageW(bar, TB_AUTOSIZE, 0, 0);
        SendMessageW(bar, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(bar, nullptr, TRUE);
    }
}

void TConfig::SetButtonSize(int size) {
    values_.buttonSize = size;
    CheckRadioButton(Handle(), kSizeBase, kSizeBase + 2, kSizeBase + size - 1);
    // Lists 1, 2 and 3 of the main window are its pictures at 24, 32 and 48
    // pixels, drawn at the dialog's scale.
    const ImageListContents contents = MainImageList(size);
    UniqueImageList images = MakeImageList(ScaleForWindow(Handle(), contents.size), contents.icons);
    // The new list is set on both bars before barImages_ takes it over, so the old list is
    // destroyed only once no bar uses it. Refilling then resizes the buttons to the new pictures.
    for (HWND bar : captureBars_) SendMessageW(bar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images.Get()));
    barImages_ = std::move(images);
    FillCaptureBars();
}

void TConfig::SetShowCaption(bool show) {
    values_.showCaption = show;
    FillCaptureBars();
}

void TConfig::ApplyToolbarLayout() {
    Application& app = App();
    // Written straight into the application's settings and the main window, so the arrangement
    // takes effect before OK.
    app.CurrentSettings.toolbar = PlacementsOf(bars_);
    app.MainForm().ArrangeCaptureButtons(app.CurrentSettings.toolbar);
}

LRESULT CALLBACK TConfig::SubclassProc(HWND control, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR /*id*/,
                                        DWORD_PTR self) {
    // self is the dialog pointer passed when the control was subclassed. The removal uses subclass
    // id 0, which must therefore be the id used when subclassing.
    auto* dialog = reinterpret_cast<TConfig*>(self);
    if (msg == WM_NCDESTROY) RemoveWindowSubclass(control, &TConfig::SubclassProc, 0);
    const int id = GetDlgCtrlID(control);
    LRESULT result = 0;
    // Control ids in the hot-key edit range go to HotKeyEditMessage with their slot; every other
    // subclassed control is handled as a capture bar.
    const bool handled = GuardedDispatch(dialog->Handle(), [&]() -> LRESULT {
        if (id >= kHotKeyEditBase && id < kHotKeyEditBase + kHotKeySlots) {
            result = dialog->HotKeyEditMessage(control, id - kHotKeyEditBase, msg, wp, lp);
        } else {
            result = dialog->BarMessage(control, msg, wp, lp);
        }
        return 1;
    });
    // When GuardedDispatch reports no handling, 0 is returned in place of the handler's result.
    return handled ? result : 0;
}

// A press on a capture button starts a drag; the bar keeps the mouse until the
// release drops the button on a bar or one of its buttons (anywhere else: nothing).
LRESULT TConfig::BarMessage(HWND bar, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            POINT point{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
            const auto index = static_cast<int>(SendMessageW(bar, TB_HITTEST, 0, reinterpret_cast<LPARAM>(&point)));
            // A press that misses every button (negative hit test) gets the default handling.
            if (index < 0) break;
            const BarButton pressed = CaptureButtonOf(bar, index);
            dragTag_ = pressed.tag;
            dragWidth_ = pressed.width;
            dragging_ = true;
            // Capture sends the moves and the release to this bar even when they happen over the
            // other bar or outside the dialog.
            SetCapture(bar);
            return 0;
        }
        case WM_MOUSEMOVE:
            if (!dragging_) break;
            {
                POINT screen{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
                ClientToScreen(bar, &screen);
                HWND target = nullptr;
                CaptureBar side{};
                // The cursor shows beforehand whether a release at this point would drop the
                // button.
                SetCursor(LoadCursorW(nullptr, DropTargetAt(screen, target, side) ? IDC_SIZEALL : IDC_NO));
            }
            return 0;
        case WM_LBUTTONUP:
            if (!dragging_) break;
            {
                POINT screen{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
                ClientToScreen(bar, &screen);
                // ReleaseCapture sends WM_CAPTURECHANGED, which clears dragging_; the point is
                // already converted, so the drop still takes place.
                ReleaseCapture();
                DropCaptureButton(screen);
            }
            return 0;
        // Capture lost in any other way ends the drag with no drop.
        case WM_CAPTURECHANGED: dragging_ = false; break;
        default: break;
    }
    return DefSubclassProc(bar, msg, wp, lp);
}

bool TConfig::DropTargetAt(POINT screen, HWND& bar, CaptureBar& target) const {
    // The first bar that contains the point wins; index 0 is the bar of shown buttons.
    for (std::size_t i = 0; i < captureBars_.size(); ++i) {
        if (!ContainsPoint(captureBars_[i], screen)) continue;
        bar = captureBars_[i];
        target = i == 0 ? CaptureBar::Shown : CaptureBar::Hidden;
        return true;
    }
    return false;
}

void TConfig::DropCaptureButton(POINT screen) {
    dragging_ = false;
    HWND bar = nullptr;
    CaptureBar target{};
    if (!DropTargetAt(screen, bar, target)) return;
    // A drop on a button is at that button's left plus the point within it:
    // in the bar's coordinates, the same point.
    POINT point = screen;
    // The buttons of the target bar are read in its client coordinates, where point.x and each
    // button's left compare directly.
    ScreenToClient(bar, &point);
    std::vector<BarButton> buttons;
    const auto count = static_cast<int>(SendMessageW(bar, TB_BUTTONCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) buttons.push_back(CaptureButtonOf(bar, i));
    // bars_ changes first, then both bars are refilled from it and the main toolbar follows at
    // once.
    hsc::DropCaptureButton(bars_, dragTag_, target, DropInsertIndex(buttons, dragTag_, dragWidth_, point.x));
    FillCaptureBars();
    ApplyToolbarLayout();
}

LRESULT TConfig::HotKeyEditMessage(HWND edit, int slot, UINT msg, WPARAM wp, LPARAM lp) {
    const auto index = static_cast<std::size_t>(slot);
    switch (msg) {
        case WM_GETDLGCODE: {
            // Every key is the hot key's, but Tab and Esc, which leave the edit and the dialog.
            const auto* message = reinterpret_cast<const MSG*>(lp);
            const bool leaving = message && message->message == WM_KEYDOWN &&
                                 (message->wParam == VK_TAB || message->wParam == VK_ESCAPE);
            const LRESULT code = DefSubclassProc(edit, msg, wp, lp);
            // DLGC_WANTALLKEYS gives the edit keys such as Enter and the arrows that the dialog
            // would otherwise take.
            return leaving ? code : code | DLGC_WANTALLKEYS;
        }
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN: {
            HeldKeys held;
            // A negative GetKeyState value means the key is down at the time of this message.
            held.ctrl = GetKeyState(VK_CONTROL) < 0;
            held.alt = GetKeyState(VK_MENU) < 0;
            held.shift = GetKeyState(VK_SHIFT) < 0;
            const HotKeySlotEntry next = OnHotKeyDown(entries_[index], static_cast<std::uint8_t>(wp), held, KeyName);
            // Only a whole combination is checked: modifiers alone end in a blank.
            const bool whole = !next.shown.empty() && next.shown.back() != L' ';
            const std::wstring refusal =
                whole ? EntryRefusal(hotKeys_, slot, next.key, next.modifiers, next.shown) : std::wstring();
            // A refused combination puts the slot back to its last whole entry and shows why in
            // the note.
            if (!refusal.empty()) {
                SetSlot(slot, settledEntries_[index]);
                SetDlgItemTextW(Handle(), kHotKeyNote, refusal.c_str());
                return 0;
            }
            SetSlot(slot, next);
            // A whole combination taken: the last refusal no longer applies.
            if (whole) ShowUnusedSlotNote();
            return 0;
        }
        case WM_KEYUP:
        // Releasing a key can turn a pending entry back into a settled one, which SetSlot then
        // records.
        case WM_SYSKEYUP: SetSlot(slot, OnHotKeyUp(entries_[index])); return 0;
        case WM_KILLFOCUS:
            // Modifiers held while the focus leaves: their release comes elsewhere.
            SetSlot(slot, OnHotKeyUp(entries_[index]));
            break;
        // No characters and no menu: the keys only name the hot key.
        case WM_CHAR:
        case WM_SYSCHAR:
        case WM_DEADCHAR:
        case WM_SYSDEADCHAR: return 0;
        default: break;
    }
    return DefSubclassProc(edit, msg, wp, lp);
}

void TConfig::SetSlot(int slot, const HotKeySlotEntry& entry) {
    const auto index = static_cast<std::size_t>(slot);
    entries_[index] = entry;
    // settledEntries_ takes only empty or whole entries; modifiers alone end in a blank and do not
    // replace the last whole combination.
    if (entry.shown.empty() || entry.shown.back() != L' ') settledEntries_[index] = entry;
    StoreHotKeyEntry(hotKeys_, slot, entry);
    HWND edit = hotKeyEdits_[index];
    // The edit's text is set only when it differs from the entry's text.
    if (ControlText(edit) != entry.shown) SetWindowTextW(edit, entry.shown.c_str());
    // UnusedSlotReason reads the whole table, so a change to one slot can change the mark of every
    // slot.
    for (int other = 0; other < kHotKeySlots; ++other)
        SetDlgItemTextW(Handle(), kHotKeyMarkBase + other, UnusedSlotReason(other).empty() ? L"" : L"Not used");
}

std::wstring TConfig::UnusedSlotReason(int slot) const {
    return SlotRefusal(hotKeys_, slot, settledEntries_[static_cast<std::size_t>(slot)].shown);
}

void TConfig::ShowUnusedSlotNote() {
    std::wstring note;
    // Only the first slot that is not used is named; with none, the note is cleared.
    for (int slot = 0; slot < kHotKeySlots && note.empty(); ++slot) {
        const std::wstring why = UnusedSlotReason(slot);
        if (!why.empty()) note = HotKeyActionName(slot) + L" is not used: " + why;
    }
    SetDlgItemTextW(Handle(), kHotKeyNote, note.c_str());
}

void TConfig::BrowseTempFolder() {
    BROWSEINFOW info{};
    info.hwndOwner = Handle();
    info.lpszTitle = L"Please choose directory";
    info.ulFlags = BIF_NEWDIALOGSTYLE | BIF_EDITBOX | BIF_RETURNONLYFSDIRS;
    PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&info);
    if (!chosen) return;
    wchar_t path[MAX_PATH] = {};
    // When no path can be had, an empty path is passed on with the field's current text to
    // BrowsedTempFolder.
    if (!SHGetPathFromIDListW(chosen, path)) path[0] = L'\0';
    // The item list from SHBrowseForFolderW is freed with CoTaskMemFree.
    CoTaskMemFree(chosen);
    HWND field = GetDlgItem(Handle(), kTempFolder);
    SetWindowTextW(field, BrowsedTempFolder(ControlText(field), path).c_str());
}

void TConfig::DefaultTempFolder() {
    Application& app = App();
    const std::wstring userData = GetUserDataFolder();
    EnsureTempFolder(userData);
    // The application's setting changes now, before OK, and not only the field.
    app.CurrentSettings.tempFolder = userData + L"Temp\\";
    app.ChooseCaptureFolder(app.CurrentSettings.tempFolder, true);
    SetDlgItemTextW(Handle(), kTempFolder, app.TempFolderPath.c_str());
}

void TConfig::DefaultScrollTime() {
    App().CurrentSettings.scrollTime = kDefaultScrollTime;
    SetDlgItemInt(Handle(), kScrollTime, kDefaultScrollTime, FALSE);
}

void TConfig::OpenRecordSettings() {
    // The volume control of older systems, else of newer ones; none is no error.
    for (const wchar_t* program : {L"sndvol32", L"sndvol"}) {
        SHELLEXECUTEINFOW info{};
        info.cbSize = sizeof(info);
        // SEE_MASK_FLAG_NO_UI keeps an error box from showing when a program is missing, so the
        // loop can try the next one.
        info.fMask = SEE_MASK_FLAG_NO_UI;
        info.hwnd = Handle();
        info.lpVerb = L"open";
        info.lpFile = program;
        info.lpParameters = L"/r";
        info.nShow = SW_SHOWNORMAL;
        if (ShellExecuteExW(&info)) return;
    }
}

void TConfig::OkClick() {
    Settings values = ControlValues();
    // A key-frames text that is no number stops OK before anything is written.
    ParseSettingInt(values.keyFrames);
    ApplyToolbarLayout();
    Application& app = App();
    const std::wstring chosen = ConfiguredTempFolder(app.UserDataFolder, values.tempFolder);
    // chosen is normalised first, so a folder typed differently but naming the current one is not
    // new.
    const bool newFolder = chosen != app.CurrentSettings.tempFolder;
    // Declining leaves the dialog open with nothing saved.
    if (newFolder && !KeepFolderOfPictures(chosen)) return;
    AppSettingsEnvironment environment(app.MainForm());
    SaveSettings(environment, values, hotKeys_);
    // Reached only after SaveSettings returns, so a save that throws leaves the application's
    // settings as they were.
    app.CurrentSettings = values;
    app.HotKeys = hotKeys_;
    // SaveSettings made sure of a newly chosen folder.
    app.ChooseCaptureFolder(values.tempFolder, newFolder);
    values_ = values;
    // SaveSettings normalises values.tempFolder in place, and the field shows that form.
    SetDlgItemTextW(Handle(), kTempFolder, values.tempFolder.c_str());
    app.Editor().SetDefaultFormat(values.defaultFormat);
    Close();
}

bool TConfig::KeepFolderOfPictures(const std::wstring& folder) {
    // The library lists every .bmp of its folder, and Delete All deletes them.
    const int pictures = CountOtherPictures(folder);
    if (pictures == 0) return true;
    // Example: 1 picture gives the singular wording, and 3 gives "3 pictures (.bmp files)".
    const std::wstring text = L"The folder " + folder + L" already holds " + std::to_wstring(pictures) +
                              (pictures == 1 ? L" picture (.bmp file) that this program did not make"
                                             : L" pictures (.bmp files) that this program did not make") +
                              L". The capture library lists every .bmp file of the capture folder, and its "
                              L"Delete All deletes them.\n\nKeep this folder for captures?";
    // MB_DEFBUTTON2 makes Enter answer No.
    return MessageBoxW(Handle(), text.c_str(), L"Options", MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

void TConfig::CancelClick() {
    // Reset first, so the next opening starts on the Interface page.
    ShowPage(kInterfacePage);
    Close();
    // Hidden before reloading; the controls then show the values loaded again, not the cancelled
    // edits.
    LoadSettings();
}

// Hiding keeps the window and its controls, so they survive until the next load.
void TConfig::Close() { ShowWindow(Handle(), SW_HIDE); }

void TConfig::OnShown(bool shown) {
    Application& app = App();
    app.OptionsShowing = shown;
    // While the dialog shows, the hook library keeps no key: the hot-key edits get them.
    if (shown)
        app.MainForm().SuspendHotKeys();
    else
        app.MainForm().ResumeHotKeys();
}

void TConfig::ShowFromMainWindow() {
    // Already visible: no reload and no move, so the edits made so far stay; the dialog only comes
    // to the front.
    if (!IsWindowVisible(Handle())) {
        LoadSettings();
        BringOntoMonitor(Handle(), App().Monitors(), PointerPosition());
        ShowWindow(Handle(), SW_SHOW);
    }
    BringToForeground(Handle());
}

void TConfig::ShowOnPage(int page) {
    // Open already (from the main window): the edits so far stay.
    if (!IsWindowVisible(Handle())) {
        LoadSettings();
        BringOntoMonitor(Handle(), App().Monitors(), PointerPosition());
    }
    ShowPage(page);
    ShowModal(Handle());
}

void TConfig::ShowAsLeft() { ShowModal(Handle()); }

void TConfig::DrawPictureButton(const DRAWITEMSTRUCT& item) const {
    RECT rect = item.rcItem;
    // A pressed button is drawn sunken, with picture and caption moved 1 pixel right and down.
    const bool pushed = (item.itemState & ODS_SELECTED) != 0;
    FillRect(item.hDC, &rect, GetSysColorBrush(COLOR_BTNFACE));
    if (pushed) DrawEdge(item.hDC, &rect, BDR_SUNKENOUTER, BF_RECT);
    // Every owner-drawn button except kRecordSettings is an action button whose picture index is
    // its id minus kActionBase.
    const bool action = item.CtlID != kRecordSettings;
    HIMAGELIST pictures = action ? actionPictures_.Get() : App().MainForm().ImageList4();
    const int picture = action ? static_cast<int>(item.CtlID) - kActionBase : kVolumePicture;
    int width = 0, height = 0;
    ImageList_GetIconSize(pictures, &width, &height);
    const int offset = pushed ? 1 : 0;
    ImageList_Draw(pictures, picture, item.hDC, (rect.left + rect.right - width) / 2 + offset, rect.top + 3 + offset,
                   ILD_TRANSPARENT);
    const std::wstring caption = ControlText(item.hwndItem);
    RECT text = rect;
    text.top += height + 4 + offset;
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, GetSysColor(COLOR_BTNTEXT));
    DrawTextW(item.hDC, caption.c_str(), -1, &text, DT_CENTER | DT_TOP | DT_SINGLELINE);
    if (item.itemState & ODS_FOCUS) {
        InflateRect(&rect, -2, -2);
        DrawFocusRect(item.hDC, &rect);
    }
}

void TConfig::OnCommand(int id, int code, HWND control) {
    // The ranges are checked before the switch. A size button updates the application's settings,
    // this dialog's bars and the main toolbar at once.
    if (id >= kSizeBase && id < kSizeBase + 3 && code == BN_CLICKED) {
        const int size = id - kSizeBase + 1;
        App().CurrentSettings.buttonSize = size;
        SetButtonSize(size);
        App().MainForm().SetButtonSize(size);
        return;
    }
    if (id >= kActionBase && id < kActionBase + kHotKeySlots) {
        // An action button moves the focus to its slot's edit and selects all its text.
        HWND edit = hotKeyEdits_[static_cast<std::size_t>(id - kActionBase)];
        SetFocus(edit);
        SendMessageW(edit, EM_SETSEL, 0, -1);
        return;
    }
    if (id >= kDeleteBase && id < kDeleteBase + kHotKeySlots) {
        SetSlot(id - kDeleteBase, DeletedHotKeyEntry());
        ShowUnusedSlotNote();
        return;
    }
    if (id >= kDefaultBase && id < kDefaultBase + kHotKeySlots) {
        SetSlot(id - kDefaultBase, DefaultHotKeyEntry(id - kDefaultBase, KeyName));
        ShowUnusedSlotNote();
        return;
    }
    // Inclusive of kTools, so all eight tags 0..7 are caught.
    if (id >= kOutputBase && id <= kOutputBase + static_cast<int>(output::kTools)) {
        // The output action takes effect at once.
        App().CurrentSettings.outputAction = id - kOutputBase;
        return;
    }
    switch (id) {
        case kOk: OkClick(); break;
        case kCancel: CancelClick(); break;
        case IDCANCEL: Close(); break;  // Esc
        case kShowCaption: {
            const bool show = Checked(control);
            App().CurrentSettings.showCaption = show;
            SetShowCaption(show);
            App().MainForm().SetShowCaption(show);
            break;
        }
        case kDefaultAll:
            for (int slot = 0; slot < kHotKeySlots; ++slot) SetSlot(slot, DefaultHotKeyEntry(slot, KeyName));
            ShowUnusedSlotNote();
            break;
        case kBrowse: BrowseTempFolder(); break;
        case kTempDefault: DefaultTempFolder(); break;
        case kScrollDefault: DefaultScrollTime(); break;
        case kRecordSettings: OpenRecordSettings(); break;
        default: break;
    }
}

void TConfig::OnScaleChanged(int /*fromDpi*/) {
    // The bars' pictures and the size buttons' drawn again at the new scale;
    // the controls' places and fonts have been scaled already.
    for (HWND bar : captureBars_)
        SendMessageW(bar, TB_SETBUTTONWIDTH, 0, MAKELPARAM(ScaleForWindow(Handle(), 66), ScaleForWindow(Handle(), 90)));
    // SetButtonSize rebuilds the capture bars' pictures at the new scale.
    SetButtonSize(values_.buttonSize);
    UniqueImageList output = MakeImageList(ScaleForWindow(Handle(), MainImageList(4).size), MainImageList(4).icons);
    SendMessageW(outputBar_, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(output.Get()));
    SendMessageW(outputBar_, TB_SETBUTTONWIDTH, 0,
                 MAKELPARAM(ScaleForWindow(Handle(), 50), ScaleForWindow(Handle(), 90)));
    SendMessageW(outputBar_, TB_AUTOSIZE, 0, 0);
    InvalidateRect(outputBar_, nullptr, TRUE);
    // As in SetButtonSize, the old output list is released only after the bar holds the new one.
    outputImages_ = std::move(output);
    MakeSizeIcons();
}

INT_PTR TConfig::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_COMMAND:
            OnCommand(LOWORD(wp), HIWORD(wp), reinterpret_cast<HWND>(lp));
            return TRUE;
        case WM_NOTIFY: {
            const auto& header = *reinterpret_cast<const NMHDR*>(lp);
            // Any other notification is left to default handling.
            if (header.hwndFrom != tabs_ || header.code != TCN_SELCHANGE) return FALSE;
            ShowPage(TabCtrl_GetCurSel(tabs_));
            return TRUE;
        }
        case WM_HSCROLL:
            if (lp) SliderChanged(reinterpret_cast<HWND>(lp));
            return TRUE;
        case WM_DRAWITEM: DrawPictureButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(lp)); return TRUE;
        case WM_HELP:
            // F1: the topic of the page on show.
            OpenHelpTopic(Handle(), ProgramFolder() + kHelpFileName, kOptionsHelpTopics[TabCtrl_GetCurSel(tabs_)]);
            return TRUE;
        case WM_SHOWWINDOW:
            // Shown or hidden itself, not with its owner.
            if (lp == 0) OnShown(wp != 0);
            // FALSE lets the default dialog handling carry on for this message.
            return FALSE;
        default: return FALSE;
    }
}

}  // namespace hsc
