/*
 * A modal colour-balance dialog. AskColorBalance stores the preview and runs the dialog, and
 * OnInitDialog builds five track-bar rows plus Before and After views. Every row change rebuilds
 * After by applying the current amounts to a fresh copy of before_. OK copies the amounts into
 * chosen_; any other exit leaves it zeroed.
 */
#include <windows.h>
#include <commctrl.h>

#include "editor/TColorForm.h"

namespace hsc {

namespace {

constexpr int kAmountLimit = 255;
// Row i uses ids starting at 100 + 3·i, so the five rows occupy 100..114 and stay clear of
// kResetId.
constexpr int kFirstRowId = 100;  // each row takes three ids
constexpr int kResetId = 200;
// Rows start at dialog y 20 and step by 20 units, so the fifth row sits at y 100, inside the
// 116-high group box.
constexpr int kRowPitch = 20;
// Alt and the underlined letter reach a row's track bar.
constexpr const wchar_t* kRowLabels[] = {L"&Brightness", L"&Contrast", L"&Red", L"&Green", L"B&lue"};
// The two preview cells hold a 120 x 120 preview with room to spare.
constexpr DialogRect kBeforeCell{200, 20, 84, 80};
constexpr DialogRect kAfterCell{289, 20, 84, 80};

}  // namespace

// chosen_ is cleared first so that Cancel, Esc or closing returns all zeros. The views are freed
// after the modal run, and the next run recreates them in OnInitDialog.
ColorBalance TColorForm::AskColorBalance(HWND owner, const Image& preview) {
    before_ = preview;
    chosen_ = {};
    RunModal(owner, L"Color balance", 384, 152);
    image1_.reset();
    image2_.reset();
    return chosen_;
}

HWND TColorForm::OnInitDialog() {
    AddControl(WC_BUTTONW, L"Amount", BS_GROUPBOX, {7, 7, 180, 116});
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
        const int y = 20 + i * kRowPitch;
        AddControl(WC_STATICW, kRowLabels[i], SS_LEFT, {14, y + 3, 38, 8});
        // Each row ranges from -255 to 255 and is laid out in dialog units converted to pixels.
        rows_[i].Create(Handle(), kFirstRowId + 3 * i, -kAmountLimit, kAmountLimit, ToPixels({52, y, 88, 14}),
                        ToPixels({142, y + 1, 38, 12}));
    }
    AddControl(WC_BUTTONW, L"Preview", BS_GROUPBOX, {193, 7, 184, 116});
    image1_ = std::make_unique<ImageView>(Handle(), ToPixels(kBeforeCell));
    image2_ = std::make_unique<ImageView>(Handle(), ToPixels(kAfterCell));
    AddControl(WC_STATICW, L"Before", SS_CENTER, {kBeforeCell.x, 104, kBeforeCell.width, 8});
    AddControl(WC_STATICW, L"After", SS_CENTER, {kAfterCell.x, 104, kAfterCell.width, 8});
    AddControl(WC_BUTTONW, L"Reset", WS_TABSTOP | BS_PUSHBUTTON, {7, 131, 50, 14}, kResetId);
    HWND ok = AddControl(WC_BUTTONW, L"OK", WS_TABSTOP | BS_DEFPUSHBUTTON, {270, 131, 50, 14}, IDOK);
    AddControl(WC_BUTTONW, L"Cancel", WS_TABSTOP | BS_PUSHBUTTON, {327, 131, 50, 14}, IDCANCEL);
    // Before is set once. The Reset handler then zeroes every row and draws After, so each opening
    // starts from zero.
    image1_->SetImage(before_);
    spSkinButton3Click();
    return ok;
}

ColorBalance TColorForm::Amounts() const {
    return {rows_[0].Value(), rows_[1].Value(), rows_[2].Value(), rows_[3].Value(), rows_[4].Value()};
}

void TColorForm::RedrawAfter() {
    // Always starts from the untouched preview, so amounts never pile up across changes.
    Image after = before_;
    ApplyColorBalance(after, Amounts());
    image2_->SetImage(std::move(after));
}

void TColorForm::spSkinButton3Click() {
    for (TrackSpin& row : rows_) row.SetValue(0);
    RedrawAfter();
}

INT_PTR TColorForm::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    for (TrackSpin& row : rows_) {
        // The first row that claims the message wins, and After is redrawn at once.
        if (row.Handle(msg, wp, lp)) {
            RedrawAfter();
            return TRUE;
        }
    }
    if (msg != WM_COMMAND) return FALSE;
    switch (LOWORD(wp)) {
        case IDOK:
            // The amounts are read while the rows still exist, before the dialog ends.
            chosen_ = Amounts();
            EndDialog(Handle(), IDOK);
            return TRUE;
        case IDCANCEL: EndDialog(Handle(), IDCANCEL); return TRUE;
        case kResetId: spSkinButton3Click(); return TRUE;
        default: return FALSE;
    }
}

}  // namespace hsc
