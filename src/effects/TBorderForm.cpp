/*
 * Runs the border dialog and frames a picture with what the user picks. The defaults are loaded
 * from the frame ini, and four sizes and three colours can be changed, with a hatch preview
 * redrawn after each change. OnMessage sends size messages to the TrackSpin rows, paints the
 * owner-drawn colour buttons and handles OK, Cancel, Reset and the colour picks. colours_ holds
 * the picked colours until ControlSettings reads them. BorderSettingsReady holds back preview
 * redraws while the controls are being created or filled.
 */
#include <windows.h>
#include <commctrl.h>

#include "effects/TBorderForm.h"

#include "settings/IniProfileStore.h"
#include "settings/UserData.h"
#include "ui/Errors.h"
#include "ui/Handles.h"
#include "ui/Ui.h"

namespace hsc {

namespace {

constexpr int kFirstSizeId = 100;  // each size row takes three ids
constexpr int kFirstColourId = 200;
constexpr int kResetId = 300;
constexpr int kSaveDefaultsId = 301;
constexpr int kEffectRow = 3;
// Group tops are 7, 58, 109 and 160; a group with a colour row is 48 high, which leaves 3 between
// groups.
constexpr int kGroupPitch = 51;

IniProfileStore FrameIni() {
    return IniProfileStore(GetUserDataFolder() + kFrameFileName);
}

}  // namespace

bool TBorderForm::ApplyBorderEffect(HWND owner, Image& picture) {
    // settings_ and PreviewPattern are set before RunModal because the dialog's setup reads them.
    // settings_ changes only when OK is pressed.
    settings_ = LoadBorderSettings(FrameIni());
    PreviewPattern = MakePreviewPattern();
    saveChecked_ = false;
    // The size fits the layout: the Cancel button ends at 398 and the button row at 210, each plus
    // a margin of 7.
    const INT_PTR result = RunModal(owner, L"BorderForm", 405, 217);
    image1_.reset();
    if (result != IDOK) return false;
    picture = ApplyBorder(picture, settings_);
    if (saveChecked_) {
        // The border the user accepted applies even when its defaults cannot be kept.
        try {
            IniProfileStore frameIni = FrameIni();
            SaveBorderSettings(frameIni, settings_);
        } catch (const UserError& e) {
            ShowErrorBox(owner, e.Message());
        }
    }
    return true;
}

void TBorderForm::AddGroup(const wchar_t* title, int top, const wchar_t* sizeLabel, int row,
                           const wchar_t* colourLabel) {
    // A group with a colour row is 48 high, one without is 30. Without a size label the bar starts
    // at 14 and is 150 wide; with one it starts at 80 and is 84 wide. Only the effect row's bar
    // starts at kMinEffectSize.
    AddControl(WC_BUTTONW, title, BS_GROUPBOX, {7, top, 210, colourLabel ? 48 : 30});
    if (sizeLabel) AddControl(WC_STATICW, sizeLabel, SS_LEFT, {14, top + 14, 64, 8});
    const int barLeft = sizeLabel ? 80 : 14;
    sizes_[row].Create(Handle(), kFirstSizeId + 3 * row, row == kEffectRow ? kMinEffectSize : 0, kMaxBorderSize,
                       ToPixels({barLeft, top + 12, 164 - barLeft, 14}), ToPixels({166, top + 13, 44, 12}));
    if (!colourLabel) return;
    AddControl(WC_STATICW, colourLabel, SS_LEFT, {14, top + 32, 64, 8});
    colourButtons_[row] =
        AddControl(WC_BUTTONW, nullptr, WS_TABSTOP | BS_OWNERDRAW, {80, top + 30, 60, 14}, kFirstColourId + row);
}

HWND TBorderForm::OnInitDialog() {
    // The flag stays false until image1_ exists, because spSkinTrackBar1Change dereferences it.
    // The one redraw at the end draws the first preview.
    BorderSettingsReady = false;
    AddGroup(L"Shadow", 7, L"Shadow Size:", kShadow, L"Shadow Color:");
    AddGroup(L"Background", 7 + kGroupPitch, L"Background Size:", kBack, L"Background Color:");
    AddGroup(L"OutLine", 7 + 2 * kGroupPitch, L"Outline Size:", kOutline, L"Outline Color:");
    AddGroup(L"Effect Size", 7 + 3 * kGroupPitch, nullptr, kEffectRow, nullptr);
    AddControl(WC_BUTTONW, L"Border", BS_GROUPBOX, {224, 7, 174, 183});
    image1_ = std::make_unique<ImageView>(Handle(), ToPixels({231, 19, 160, 165}));
    saveDefaults_ = AddControl(WC_BUTTONW, L"&Save these settings as the defaults", WS_TABSTOP | BS_AUTOCHECKBOX,
                               {7, 198, 160, 10}, kSaveDefaultsId);
    AddControl(WC_BUTTONW, L"Reset", WS_TABSTOP | BS_PUSHBUTTON, {238, 196, 50, 14}, kResetId);
    HWND ok = AddControl(WC_BUTTONW, L"OK", WS_TABSTOP | BS_DEFPUSHBUTTON, {293, 196, 50, 14}, IDOK);
    AddControl(WC_BUTTONW, L"Cancel", WS_TABSTOP | BS_PUSHBUTTON, {348, 196, 50, 14}, IDCANCEL);
    SetControls();
    BorderSettingsReady = true;
    spSkinTrackBar1Change();
    return ok;
}

void TBorderForm::SetControls() {
    BorderSettingsReady = false;
    sizes_[kShadow].SetValue(settings_.shadowSize);
    sizes_[kBack].SetValue(settings_.backSize);
    sizes_[kOutline].SetValue(settings_.outlineSize);
    sizes_[kEffectRow].SetValue(settings_.effectSize);
    colours_ = {settings_.shadowColor, settings_.backColor, settings_.outlineColor};
    // The owner-drawn buttons repaint from colours_.
    for (HWND button : colourButtons_) InvalidateRect(button, nullptr, FALSE);
    BorderSettingsReady = true;
}

// Reads the live controls and colours_, not settings_; out-of-range values are left for
// ApplyBorder to hold.
BorderSettings TBorderForm::ControlSettings() const {
    BorderSettings settings;
    settings.shadowSize = sizes_[kShadow].Value();
    settings.shadowColor = colours_[kShadow];
    settings.backSize = sizes_[kBack].Value();
    settings.backColor = colours_[kBack];
    settings.outlineSize = sizes_[kOutline].Value();
    settings.outlineColor = colours_[kOutline];
    settings.effectSize = sizes_[kEffectRow].Value();
    return settings;
}

void TBorderForm::spSkinTrackBar1Change() {
    // The unseeded ApplyBorder tears the preview anew on every redraw.
    if (BorderSettingsReady) image1_->SetImage(ApplyBorder(PreviewPattern, ControlSettings()));
}

void TBorderForm::spSkinButton1Click() {
    // Reset reloads Frame.ini, so it restores the saved defaults, not BorderSettings' initial
    // values.
    settings_ = LoadBorderSettings(FrameIni());
    SetControls();
    spSkinTrackBar1Change();
}

void TBorderForm::PickColour(int which) {
    // Cancelling the colour dialog changes nothing. customColours_ keeps the user's custom row
    // between picks for as long as this form object lives.
    const std::optional<COLORREF> chosen = ChooseColour(Handle(), colours_[which], customColours_);
    if (!chosen) return;
    colours_[which] = *chosen;
    InvalidateRect(colourButtons_[which], nullptr, FALSE);
    spSkinTrackBar1Change();
}

void TBorderForm::DrawColourButton(const DRAWITEMSTRUCT& item) const {
    RECT rect = item.rcItem;
    const bool pushed = (item.itemState & ODS_SELECTED) != 0;
    DrawFrameControl(item.hDC, &rect, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0));
    InflateRect(&rect, -4, -4);
    // CtlID 200..202 maps onto colours_ 0..2. The swatch sits 4 inside the frame, and the focus
    // rectangle sits 2 outside the swatch.
    UniqueBrush swatch(CreateSolidBrush(colours_[item.CtlID - kFirstColourId]));
    FillRect(item.hDC, &rect, swatch.Get());
    FrameRect(item.hDC, &rect, GetSysColorBrush(COLOR_BTNTEXT));
    if (item.itemState & ODS_FOCUS) {
        InflateRect(&rect, 2, 2);
        DrawFocusRect(item.hDC, &rect);
    }
}

INT_PTR TBorderForm::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    // Each TrackSpin sees the message first; the one that takes it has changed a size, so the
    // preview redraws.
    for (TrackSpin& row : sizes_) {
        if (row.Handle(msg, wp, lp)) {
            spSkinTrackBar1Change();
            return TRUE;
        }
    }
    if (msg == WM_DRAWITEM) {
        // The three colour buttons are the only owner-drawn controls this dialog creates.
        DrawColourButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(lp));
        return TRUE;
    }
    if (msg != WM_COMMAND) return FALSE;
    const int id = LOWORD(wp);
    switch (id) {
        case IDOK:
            // The controls are read before EndDialog, while they still exist.
            settings_ = ControlSettings();
            saveChecked_ = Checked(saveDefaults_);
            EndDialog(Handle(), IDOK);
            return TRUE;
        case IDCANCEL: EndDialog(Handle(), IDCANCEL); return TRUE;
        case kResetId: spSkinButton1Click(); return TRUE;
        default: break;
    }
    if (id >= kFirstColourId && id < kFirstColourId + 3 && HIWORD(wp) == BN_CLICKED) {
        PickColour(id - kFirstColourId);
        return TRUE;
    }
    return FALSE;
}

}  // namespace hsc
