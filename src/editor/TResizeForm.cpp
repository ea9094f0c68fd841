/*
 * Runs a modal resize dialog that offers either a percent of the starting size or a typed width
 * and height, keeping the other side in step when the aspect box is checked. AskNewSize records
 * the starting size; RunModal then builds the controls through OnInitDialog, and OnMessage routes
 * the combo box, the edits and the buttons. ready_ is cleared whenever code writes into the edits,
 * so the EN_CHANGE those writes cause is not taken for typing. OK accepts a size only after
 * CheckNewSize has no objection.
 */
#include <windows.h>
#include <commctrl.h>

#include "editor/TResizeForm.h"

#include <iterator>
#include <string>

#include "image/Transforms.h"

namespace hsc {

namespace {

// Control ids start at 100, so kWidth is 101, kHeight 102 and kAspect 103.
enum ControlId : int { kPercent = 100, kWidth, kHeight, kAspect };
constexpr int kPercents[] = {10, 25, 50, 100, 200, 300, 400};
// The index of 100 in kPercents, selected at start.
constexpr int kHundredPercent = 3;

std::wstring DefaultText(int size) {
    return L"pixel   Default " + std::to_wstring(size);
}

}  // namespace

// The start size must be set before RunModal, because OnInitDialog reads it. width and height are
// written only after IDOK.
bool TResizeForm::AskNewSize(HWND owner, int& width, int& height) {
    StartWidth = width;
    StartHeight = height;
    if (RunModal(owner, L"ResizeForm", 200, 112) != IDOK) return false;
    width = newWidth_;
    height = newHeight_;
    return true;
}

HWND TResizeForm::OnInitDialog() {
    // Keeps the EN_CHANGE notifications caused by filling the edits from reaching SizeTyped.
    ready_ = false;
    AddControl(WC_BUTTONW, L"Resize", BS_GROUPBOX, {7, 7, 186, 78});
    AddControl(WC_STATICW, L"&Percent:", SS_LEFT, {14, 20, 36, 8});
    percent_ =
        AddControl(WC_COMBOBOXW, nullptr, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, {52, 18, 60, 100}, kPercent);
    for (int percent : kPercents)
        SendMessageW(percent_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>((std::to_wstring(percent) + L"%").c_str()));
    SendMessageW(percent_, CB_SETCURSEL, kHundredPercent, 0);
    AddControl(WC_STATICW, L"&Width:", SS_LEFT, {14, 38, 36, 8});
    width_ = AddControl(WC_EDITW, nullptr, WS_TABSTOP | ES_NUMBER | ES_AUTOHSCROLL, {52, 36, 50, 12}, kWidth,
                        WS_EX_CLIENTEDGE);
    AddControl(WC_STATICW, DefaultText(StartWidth).c_str(), SS_LEFT, {106, 38, 84, 8});
    AddControl(WC_STATICW, L"&Height", SS_LEFT, {14, 54, 36, 8});
    height_ = AddControl(WC_EDITW, nullptr, WS_TABSTOP | ES_NUMBER | ES_AUTOHSCROLL, {52, 52, 50, 12}, kHeight,
                         WS_EX_CLIENTEDGE);
    AddControl(WC_STATICW, DefaultText(StartHeight).c_str(), SS_LEFT, {106, 54, 84, 8});
    aspect_ =
        AddControl(WC_BUTTONW, L"&Maintain aspect ratio", WS_TABSTOP | BS_AUTOCHECKBOX, {14, 69, 120, 10}, kAspect);
    // keepAspect_ carries the box's state from the last time the dialog closed.
    SetChecked(aspect_, keepAspect_);
    AddControl(WC_BUTTONW, L"OK", WS_TABSTOP | BS_DEFPUSHBUTTON, {89, 91, 50, 14}, IDOK);
    AddControl(WC_BUTTONW, L"Cancel", WS_TABSTOP | BS_PUSHBUTTON, {143, 91, 50, 14}, IDCANCEL);
    SetSize(StartWidth, StartHeight);
    ready_ = true;
    return percent_;
}

bool TResizeForm::KeepsAspect() const {
    return Checked(aspect_);
}

// ready_ is restored to its previous value, not simply set, so this works during OnInitDialog,
// where it must stay false.
void TResizeForm::SetSize(int width, int height) {
    const bool wasReady = ready_;
    ready_ = false;
    SetControlInt(width_, width);
    SetControlInt(height_, height);
    ready_ = wasReady;
}

// A percent always applies to the start size and checks the aspect box, because both sides are
// scaled together.
void TResizeForm::spSkinComboBox1Change() {
    const auto index = static_cast<int>(SendMessageW(percent_, CB_GETCURSEL, 0, 0));
    // CB_GETCURSEL returns CB_ERR (-1) when nothing is selected.
    if (index < 0 || index >= static_cast<int>(std::size(kPercents))) return;
    SetChecked(aspect_, true);
    const Size size = PercentSize(StartWidth, StartHeight, kPercents[index]);
    SetSize(size.width, size.height);
}

void TResizeForm::SizeTyped(HWND typed) {
    // A typed size is no longer a percent of the start.
    SendMessageW(percent_, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    const std::optional<int> value = ControlInt(typed);
    // An empty or non-numeric edit leaves the other edit unchanged.
    if (!KeepsAspect() || !value) return;
    // Only the other edit is set: rewriting the typed one would put its caret back at the start.
    ready_ = false;
    if (typed == width_)
        SetControlInt(height_, KeepAspect(*value, StartWidth, StartHeight));
    else
        SetControlInt(width_, KeepAspect(*value, StartHeight, StartWidth));
    ready_ = true;
}

void TResizeForm::OkClick() {
    // An empty edit is no size at all.
    const int width = ControlInt(width_).value_or(0);
    const int height = ControlInt(height_).value_or(0);
    const std::wstring refusal = CheckNewSize(width, height);
    if (!refusal.empty()) {
        MessageBoxW(Handle(), refusal.c_str(), L"Resize", MB_OK | MB_ICONWARNING);
        // After a refusal, the whole width is selected so it can be retyped at once.
        SetFocus(width_);
        SendMessageW(width_, EM_SETSEL, 0, -1);
        return;
    }
    newWidth_ = width;
    newHeight_ = height;
    EndDialog(Handle(), IDOK);
}

INT_PTR TResizeForm::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg != WM_COMMAND) return FALSE;
    const int id = LOWORD(wp);
    const int code = HIWORD(wp);
    // The box's state is remembered on both OK and Cancel, even when OK is then refused.
    if (id == IDOK || id == IDCANCEL) keepAspect_ = KeepsAspect();
    if (id == IDOK) {
        OkClick();
    } else if (id == IDCANCEL) {
        EndDialog(Handle(), IDCANCEL);
    } else if (id == kPercent && code == CBN_SELCHANGE) {
        spSkinComboBox1Change();
    } else if ((id == kWidth || id == kHeight) && code == EN_CHANGE && ready_) {
        SizeTyped(reinterpret_cast<HWND>(lp));
    } else {
        return FALSE;
    }
    return TRUE;
}

}  // namespace hsc
