/*
 * Builds the controls of the Options dialog's five pages. Each Add helper creates one control
 * through AddControl and records it with its page number in pageControls_, which is how a control
 * is hidden while another tab shows. Toolbars made directly with CreateToolbar are recorded by
 * hand in the same list. Every control gets an id from config_ids, by which the dialog finds it
 * again. The capture bars and hot-key edits are subclassed with this dialog as reference data, so
 * SubclassProc can send their messages back to this object. All places are in dialog units.
 */
#include <windows.h>
#include <commctrl.h>

#include "settings/TConfig.h"
#include "settings/TConfigIds.h"

#include "app/Application.h"
#include "app/TzForm.h"
#include "ui/AppIcons.h"
#include "ui/Toolbar.h"
#include "ui/Ui.h"

#include <utility>

namespace hsc {

// The five pages' controls, each shown while its tab is selected.

namespace {

using namespace config_ids;

// Left margin and width of a full-width group, in dialog units: 12 + 416 puts the right edge at
// 428, where the other right-hand controls also end.
constexpr int kLeft = 12;
constexpr int kWidth = 416;

// The Output buttons with their pictures of the main window's list 4, by tag.
constexpr ToolButtonDef kOutputButtons[] = {
    {kOutputBase + 0, L"Ask", 6, BTNS_CHECKGROUP},      {kOutputBase + 1, L"Save", 4, BTNS_CHECKGROUP},
    {kOutputBase + 2, L"Print", 1, BTNS_CHECKGROUP},    {kOutputBase + 3, L"Clipboard", 2, BTNS_CHECKGROUP},
    {kOutputBase + 4, L"Mail", 5, BTNS_CHECKGROUP},     {kOutputBase + 5, L"Editor", 0, BTNS_CHECKGROUP},
    {kOutputBase + 6, L"Temp", 12, BTNS_CHECKGROUP},    {kOutputBase + 7, L"Tools", 11, BTNS_CHECKGROUP},
};

// One caption per hot-key slot, in slot order. The slot's action button and edit use the same
// index.
constexpr const wchar_t* kActionCaptions[kHotKeySlots] = {L"Full Screen", L"Window", L"Scroll",
                                                          L"Shape",       L"Video",  L"Audio"};

}  // namespace

HWND TConfig::AddPageControl(int page, const wchar_t* className, const wchar_t* text, DWORD style, DialogRect place,
                             int id, DWORD exStyle) {
    // The pairing of the control with its page is what page switching reads. A control created any
    // other way must be added to pageControls_ by hand, or it stays visible on every tab.
    HWND control = AddControl(className, text, style, place, id, exStyle);
    pageControls_.emplace_back(control, page);
    return control;
}

HWND TConfig::AddGroup(int page, const wchar_t* title, DialogRect place) {
    HWND group = AddPageControl(page, WC_BUTTONW, title, BS_GROUPBOX, place);
    // The font handle is taken as it is now. boldFont_ therefore has to be made before the pages
    // are built, or the group titles keep the default font.
    SendMessageW(group, WM_SETFONT, reinterpret_cast<WPARAM>(boldFont_.Get()), FALSE);
    return group;
}

HWND TConfig::AddLabel(int page, const wchar_t* text, DialogRect place, int id) {
    return AddPageControl(page, WC_STATICW, text, SS_LEFT, place, id);
}

HWND TConfig::AddCheck(int page, const wchar_t* text, DialogRect place, int id) {
    return AddPageControl(page, WC_BUTTONW, text, WS_TABSTOP | BS_AUTOCHECKBOX, place, id);
}

HWND TConfig::AddList(int page, DialogRect place, int id, std::initializer_list<const wchar_t*> items) {
    HWND list = AddPageControl(page, WC_COMBOBOXW, nullptr, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, place, id);
    for (const wchar_t* item : items) SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    return list;
}

HWND TConfig::AddSlider(int page, DialogRect place, int id, int minimum, int maximum, bool ticks) {
    HWND slider = AddPageControl(page, TRACKBAR_CLASSW, nullptr,
                                 WS_TABSTOP | TBS_HORZ | (ticks ? TBS_AUTOTICKS : TBS_NOTICKS), place, id);
    SendMessageW(slider, TBM_SETRANGEMIN, FALSE, minimum);
    SendMessageW(slider, TBM_SETRANGEMAX, FALSE, maximum);
    // A page size of 1 makes Page Up and Page Down move the thumb by one step, the same as the
    // arrow keys.
    SendMessageW(slider, TBM_SETPAGESIZE, 0, 1);
    // Tick marks come every 10 units. On the 0 to 100 Jpg slider that gives 11 marks: 0, 10, …,
    // 100.
    if (ticks) SendMessageW(slider, TBM_SETTICFREQ, 10, 0);
    return slider;
}

void TConfig::CreateInterfacePage() {
    constexpr int page = kInterfacePage;
    const DialogRect bars[] = {{kLeft, 24, kWidth, 66}, {kLeft, 94, kWidth, 66}};
    const wchar_t* titles[] = {L"Tools Bar:", L"Hide Button:"};
    for (std::size_t i = 0; i < captureBars_.size(); ++i) {
        AddGroup(page, titles[i], bars[i]);
        HWND bar = CreateToolbar(Handle(), nullptr, 66, {});
        // The bar sits inside its group box, 6 units in from each side and 11 units below the
        // title. For the first group {12, 24, 416, 66} the bar is {18, 35, 404, 51}, which is then
        // converted to pixels.
        const RECT place = ToPixels({bars[i].x + 6, bars[i].y + 11, bars[i].width - 12, bars[i].height - 15});
        SetWindowPos(bar, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        // Ids 110 and 111 tell the two bars apart when a dragged button is dropped.
        SetWindowLongPtrW(bar, GWLP_ID, kCaptureBarBase + static_cast<int>(i));
        SetWindowSubclass(bar, &TConfig::SubclassProc, 0, reinterpret_cast<DWORD_PTR>(this));
        captureBars_[i] = bar;
        // The bar is not made through AddPageControl, so it is added to the page list here.
        pageControls_.emplace_back(bar, page);
    }

    AddGroup(page, L"Button Size:", {kLeft, 166, 200, 62});
    const DialogRect sizes[] = {{22, 186, 27, 22}, {56, 182, 33, 27}, {96, 180, 39, 34}};
    const wchar_t* sizeNames[] = {L"Small", L"Medium", L"Large"};
    for (int i = 0; i < 3; ++i) {
        // Push-like auto radio buttons with icons. WS_GROUP on the first one makes the three a
        // single group, so choosing one clears the others. Their ids are 130 to 132.
        AddPageControl(page, WC_BUTTONW, sizeNames[i],
                       WS_TABSTOP | BS_AUTORADIOBUTTON | BS_PUSHLIKE | BS_ICON | (i == 0 ? WS_GROUP : 0), sizes[i],
                       kSizeBase + i);
    }
    // Must come after the loop, because MakeSizeIcons finds the buttons by id.
    MakeSizeIcons();

    AddCheck(page, L"Show Caption", {224, 170, 200, 10}, kShowCaption);
    AddCheck(page, L"Auto Start when windows startup", {224, 186, 200, 10}, kAutostart);
    AddCheck(page, L"Show the Tools Bar after capture", {224, 202, 200, 10}, kShowToolsBar);
    AddCheck(page, L"Play Sound after capture", {224, 218, 200, 10}, kPlaySound);
}

void TConfig::MakeSizeIcons() {
    constexpr int kIconSizes[] = {24, 32, 48};
    for (int i = 0; i < 3; ++i) {
        auto& icon = sizeIcons_[static_cast<std::size_t>(i)];
        // Icons of 24, 32 and 48 pixels, scaled to the window's DPI, so the same routine can
        // rebuild them when the scale changes.
        UniqueIcon made = MakeIcon(IconId::FullScreen, ScaleForWindow(Handle(), kIconSizes[i]));
        SendMessageW(GetDlgItem(Handle(), kSizeBase + i), BM_SETIMAGE, IMAGE_ICON,
                     reinterpret_cast<LPARAM>(made.Get()));
        // The icon stored for the button is replaced only after the button has been handed the new
        // one.
        icon = std::move(made);
    }
}

void TConfig::CreateHotKeysPage() {
    constexpr int page = kHotKeysPage;
    HWND title = AddLabel(page, L"Keyboard Hot Keys:", {kLeft, 24, 200, 9});
    SendMessageW(title, WM_SETFONT, reinterpret_cast<WPARAM>(boldFont_.Get()), FALSE);
    for (int slot = 0; slot < kHotKeySlots; ++slot) {
        // Rows are 37 units apart: slot 0 starts at 36 and slot 5 at 221, which leaves the note at
        // 256 below the last row.
        const int top = 36 + slot * 37;
        AddPageControl(page, WC_BUTTONW, kActionCaptions[slot], WS_TABSTOP | BS_OWNERDRAW, {kLeft, top, 64, 35},
                       kActionBase + slot);
        // The edit is read-only, so typed characters never become its text. Key entry goes through
        // the subclass installed next.
        HWND edit = AddPageControl(page, WC_EDITW, nullptr, WS_TABSTOP | ES_READONLY | ES_AUTOHSCROLL,
                                   {84, top + 11, 180, 13}, kHotKeyEditBase + slot, WS_EX_CLIENTEDGE);
        SetWindowSubclass(edit, &TConfig::SubclassProc, 0, reinterpret_cast<DWORD_PTR>(this));
        hotKeyEdits_[static_cast<std::size_t>(slot)] = edit;
        AddPageControl(page, WC_BUTTONW, L"Delete", WS_TABSTOP | BS_PUSHBUTTON, {272, top + 10, 50, 14},
                       kDeleteBase + slot);
        AddPageControl(page, WC_BUTTONW, L"Default", WS_TABSTOP | BS_PUSHBUTTON, {328, top + 10, 50, 14},
                       kDefaultBase + slot);
        // An empty label at id 191 + slot, filled in when the slot is not used.
        AddLabel(page, nullptr, {384, top + 12, 46, 9}, kHotKeyMarkBase + slot);
    }
    AddLabel(page, nullptr, {kLeft, 256, 424, 18}, kHotKeyNote);
    AddPageControl(page, WC_BUTTONW, L"Default All", WS_TABSTOP | BS_PUSHBUTTON, {374, 24, 54, 14}, kDefaultAll);
}

void TConfig::CreateOutputPage() {
    constexpr int page = kOutputPage;
    AddGroup(page, L"Output:", {kLeft, 24, kWidth, 50});
    // The output buttons take their pictures from the main form's image list. BTNS_CHECKGROUP
    // keeps exactly one of them pressed at a time.
    outputBar_ = CreateToolbar(Handle(), App().MainForm().ImageList4(), 50, kOutputButtons);
    const RECT place = ToPixels({kLeft + 6, 35, kWidth - 12, 36});
    SetWindowPos(outputBar_, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    pageControls_.emplace_back(outputBar_, page);

    AddGroup(page, L"Temp Folder:", {kLeft, 80, kWidth, 32});
    AddPageControl(page, WC_EDITW, nullptr, WS_TABSTOP | ES_AUTOHSCROLL, {18, 93, 286, 13}, kTempFolder,
                   WS_EX_CLIENTEDGE);
    AddPageControl(page, WC_BUTTONW, L"Browse", WS_TABSTOP | BS_PUSHBUTTON, {312, 92, 52, 14}, kBrowse);
    AddPageControl(page, WC_BUTTONW, L"Default", WS_TABSTOP | BS_PUSHBUTTON, {370, 92, 52, 14}, kTempDefault);

    AddLabel(page, L"Save days:", {kLeft, 122, 44, 9});
    // The stored value is the position in this list, for example 7 for "15" and 11 for "No limit".
    // The order of the items must therefore stay as it is.
    AddList(page, {58, 120, 60, 140}, kSaveDays,
            {L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"15", L"30", L"60", L"90", L"No limit"});

    AddGroup(page, L"Output Default Format:", {kLeft, 140, 200, 30});
    const wchar_t* formats[] = {L"Bmp", L"Jpg", L"Png", L"Gif"};
    // The four radios are one group (WS_GROUP on the first), at x = 20, 66, 112 and 158, with ids
    // 220 to 223.
    for (int i = 0; i < 4; ++i)
        AddPageControl(page, WC_BUTTONW, formats[i], WS_TABSTOP | BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP : 0),
                       {20 + i * 46, 154, 40, 10}, kFormatBase + i);

    AddGroup(page, L"Jpg file compression:", {220, 140, 208, 30});
    AddSlider(page, {226, 151, 166, 16}, kJpgSlider, 0, 100, true);
    AddLabel(page, nullptr, {396, 155, 28, 9}, kJpgLabel);

    AddGroup(page, L"Auto Scroll", {kLeft, 176, kWidth, 32});
    AddLabel(page, L"Auto-scroll refresh time:", {18, 191, 88, 9});
    HWND scroll = AddPageControl(page, WC_EDITW, nullptr, WS_TABSTOP | ES_NUMBER | ES_RIGHT, {108, 189, 44, 13},
                                 kScrollTime, WS_EX_CLIENTEDGE);
    // The up-down control is given an empty place: UDS_ALIGNRIGHT moves it to the buddy's right
    // edge once the buddy is set below.
    HWND arrows = AddPageControl(page, UPDOWN_CLASSW, nullptr,
                                 UDS_ALIGNRIGHT | UDS_SETBUDDYINT | UDS_ARROWKEYS | UDS_NOTHOUSANDS, {}, kScrollArrows);
    SendMessageW(arrows, UDM_SETBUDDY, reinterpret_cast<WPARAM>(scroll), 0);
    // Arrow clicks and arrow keys keep the value between 50 and 2000 ms.
    SendMessageW(arrows, UDM_SETRANGE32, kMinScrollTime, kMaxScrollTime);
    // nSec 0 with an increment of 50, so every click moves by 50 from the start, for example 200
    // becomes 250.
    UDACCEL step{0, kScrollStep};
    SendMessageW(arrows, UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(&step));
    AddLabel(page, L"milliseconds", {158, 191, 50, 9});
    AddPageControl(page, WC_BUTTONW, L"Default", WS_TABSTOP | BS_PUSHBUTTON, {370, 188, 52, 14}, kScrollDefault);

    AddLabel(page, L"Full screen captures:", {kLeft, 218, 80, 9});
    AddList(page, {88, 216, 130, 60}, kFullScreen,
            {L"The primary screen", L"The screen under the pointer", L"All screens"});
}

void TConfig::CreateVideoPage() {
    constexpr int page = kVideoPage;
    AddGroup(page, L"Compress", {kLeft, 24, kWidth, 56});
    AddLabel(page, L"Quality:", {18, 39, 40, 9});
    AddSlider(page, {60, 36, 300, 16}, kQualitySlider, 0, 100, false);
    AddLabel(page, nullptr, {366, 39, 30, 9}, kQualityLabel);
    AddLabel(page, L"Set key frames every", {18, 62, 76, 9});
    AddPageControl(page, WC_EDITW, nullptr, WS_TABSTOP | ES_AUTOHSCROLL, {96, 60, 40, 13}, kKeyFrames,
                   WS_EX_CLIENTEDGE);
    AddLabel(page, L"frames", {142, 62, 40, 9});

    AddGroup(page, L"Frames Per Second", {kLeft, 86, kWidth, 32});
    AddLabel(page, L"1 fps", {18, 101, 22, 9});
    // Frames per second from 1 to 50, matching the two end labels. The current value is written to
    // kFpsLabel beside them.
    AddSlider(page, {42, 98, 300, 16}, kFpsSlider, 1, 50, false);
    AddLabel(page, L"50 fps", {346, 101, 26, 9});
    AddLabel(page, nullptr, {378, 101, 30, 9}, kFpsLabel);

    AddGroup(page, L"Audio", {kLeft, 124, kWidth, 30});
    AddCheck(page, L"Record Audio", {18, 138, 120, 10}, kRecordAudio);
}

void TConfig::CreateAudioPage() {
    constexpr int page = kAudioPage;
    AddLabel(page, L"Sample rate:", {18, 30, 56, 9});
    AddList(page, {76, 28, 100, 100}, kSampleRate,
            {L"44.100K/HZ", L"32.000K/HZ", L"24.000K/HZ", L"22.050K/HZ", L"16.000K/HZ"});
    AddLabel(page, L"Sample size:", {18, 50, 56, 9});
    AddList(page, {76, 48, 100, 60}, kSampleSize, {L"16 bit", L"8 bit"});
    AddLabel(page, L"Track:", {18, 70, 56, 9});
    AddList(page, {76, 68, 100, 60}, kTrack, {L"Stereo", L"Mono"});

    AddGroup(page, L"Audio Setting", {kLeft, 92, 200, 58});
    // Owner-drawn like the Hot Keys page's action buttons.
    AddPageControl(page, WC_BUTTONW, L"Record setting:", WS_TABSTOP | BS_OWNERDRAW, {18, 105, 80, 38},
                   kRecordSettings);
}

}  // namespace hsc
