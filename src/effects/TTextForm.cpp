/*
 * A modeless, topmost tool window that sets how a text box is drawn: its figure, roundness,
 * background and shadow opacity, three colours, alignment, font and text. The pressed figure and
 * alignment live in figureDown_ and alignDown_, the colours in colours_ and the font in font_. The
 * owner-drawn buttons and swatches paint from these, and ControlSettings gathers them with the
 * controls' states. Most changes end in RefreshTextFigure, which updates the percent labels and,
 * once TextSettingsLoaded is set, asks the editor to redraw the box. DrawTextFigure renders a box
 * from the same settings and the memo's text.
 */
#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>

#include "effects/TTextForm.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "app/Application.h"
#include "editor/TEditor.h"
#include "effects/TextDefaults.h"
#include "effects/TextGeometry.h"
#include "effects/TextPlacement.h"
#include "effects/TextRenderer.h"
#include "settings/IniProfileStore.h"
#include "settings/UserData.h"
#include "ui/AppIcons.h"

namespace hsc {

namespace {

constexpr int kFirstFigureId = 100;  // + figure code 0..8
constexpr int kRoundId = 110;
constexpr int kBackBarId = 111;
constexpr int kShadowBarId = 112;
constexpr int kFirstSwatchId = 120;  // background, shadow, outline
constexpr int kFontId = 130;
constexpr int kFirstAlignId = 140;  // left, centre, right
constexpr int kFirstStyleId = 150;  // B, I, U
constexpr int kMemoId = 160;
constexpr int kSaveDefaultsId = 161;
constexpr int kCloseId = 162;

constexpr wchar_t kInitialText[] = L"Double Click to edit";

// Cells of the figure buttons on a 4 x 4 grid: a ring of eight around the
// plain box in the middle two by two, each callout's button on the side its
// tail starts from. Index: figure code.
struct FigureCell {
    int column, row, span;
};
constexpr FigureCell kFigureCells[kTextFigureCount] = {
    {1, 1, 2},             // plain box
    {1, 0, 1}, {2, 0, 1},  // top row: left, right
    {1, 3, 1}, {2, 3, 1},  // bottom row: left, right
    {0, 1, 1}, {0, 2, 1},  // left column: upper, lower
    {3, 1, 1}, {3, 2, 1},  // right column: upper, lower
};
// A figure button's rectangle is left 14 + 16 * column, top 19 + 13 * row, and span cells less
// one, which leaves a one-unit gap. The plain box gets left 30, top 32, size 31 x 25.
constexpr int kCellLeft = 14;
constexpr int kCellTop = 19;
constexpr int kCellWidth = 16;
constexpr int kCellHeight = 13;
constexpr int kRightColumn = 92;  // the controls right of the figure group

constexpr IconId kAlignIcons[] = {IconId::AlignLeft, IconId::AlignCenter, IconId::AlignRight};
constexpr int kAlignIconSize = 16;

int BarPosition(HWND bar) {
    return static_cast<int>(SendMessageW(bar, TBM_GETPOS, 0, 0));
}

// The frame of a glyph button, sunk while it is down or pressed; returns the
// place for its picture.
RECT DrawGlyphFrame(const DRAWITEMSTRUCT& item, bool down) {
    RECT rect = item.rcItem;
    const bool sunk = down || (item.itemState & ODS_SELECTED);
    DrawFrameControl(item.hDC, &rect, DFC_BUTTON, DFCS_BUTTONPUSH | (sunk ? DFCS_PUSHED : 0));
    if (down && !(item.itemState & ODS_SELECTED)) {
        // A button that stays down shows the lighter checked face, as a toggle does.
        RECT face = rect;
        InflateRect(&face, -2, -2);
        FillRect(item.hDC, &face, GetSysColorBrush(COLOR_3DLIGHT));
    }
    if (item.itemState & ODS_FOCUS) {
        RECT focus = rect;
        InflateRect(&focus, -3, -3);
        DrawFocusRect(item.hDC, &focus);
    }
    InflateRect(&rect, -4, -4);
    if (sunk) OffsetRect(&rect, 1, 1);
    return rect;
}

IniProfileStore TextIni() {
    return IniProfileStore(GetUserDataFolder() + kTextIniName);
}

}  // namespace

TTextForm::TTextForm(HWND owner) {
    font_.color = GetSysColor(COLOR_WINDOWTEXT);
    // LoadTextDefaults reads and sets the controls, so it runs only after CreateModeless.
    CreateModeless(owner, L"Text", 166, 236, WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
    // A missing user data folder or a bad number is reported; the window keeps
    // what it has and works all the same.
    GuardedDispatch(Handle(), [this] {
        LoadTextDefaults();
        return 0;
    });
}

HWND TTextForm::OnInitDialog() {
    AddFigureButtons();
    round_ = AddControl(WC_BUTTONW, L"&Round", WS_TABSTOP | BS_AUTOCHECKBOX, {kRightColumn, 10, 60, 10}, kRoundId);
    SetChecked(round_, true);
    AddControl(WC_BUTTONW, L"&Font", WS_TABSTOP | BS_PUSHBUTTON, {kRightColumn, 26, 50, 14}, kFontId);
    for (int i = 0; i < 3; ++i) {
        alignButtons_[i] = AddControl(WC_BUTTONW, nullptr, WS_TABSTOP | BS_OWNERDRAW,
                                      {kRightColumn + 16 * i, 45, 15, 13}, kFirstAlignId + i);
    }
    MakeAlignIcons();
    AddStyleButtons();

    AddControl(WC_STATICW, L"Background Opacity:", SS_LEFT, {7, 85, 100, 8});
    backBar_ = AddControl(TRACKBAR_CLASSW, nullptr, WS_TABSTOP | TBS_HORZ | TBS_AUTOTICKS, {4, 95, 92, 16}, kBackBarId);
    backLabel_ = AddControl(WC_STATICW, L"0%", SS_RIGHT, {97, 98, 24, 8});
    AddControl(WC_STATICW, L"Shadow Opacity:", SS_LEFT, {7, 114, 100, 8});
    shadowBar_ =
        AddControl(TRACKBAR_CLASSW, nullptr, WS_TABSTOP | TBS_HORZ | TBS_AUTOTICKS, {4, 124, 92, 16}, kShadowBarId);
    shadowLabel_ = AddControl(WC_STATICW, L"0%", SS_RIGHT, {97, 127, 24, 8});
    AddControl(WC_STATICW, L"Outline Color:", SS_LEFT, {7, 146, 60, 8});
    // The background and shadow swatches sit at 126 beside their bars; the outline one sits at 68
    // beside its label.
    const int swatchTops[] = {96, 125, 144};
    for (int i = 0; i < 3; ++i)
        swatches_[i] = AddControl(WC_BUTTONW, nullptr, WS_TABSTOP | BS_OWNERDRAW,
                                  {i == kOutlineColour ? 68 : 126, swatchTops[i], 33, 12}, kFirstSwatchId + i);
    // Both bars run 0..kTextMaxOpacityStep with a tick and a page every 5, starting at 10 for the
    // background and 5 for the shadow.
    for (auto [bar, position] : {std::pair{backBar_, 10}, std::pair{shadowBar_, 5}}) {
        SendMessageW(bar, TBM_SETRANGE, FALSE, MAKELPARAM(0, kTextMaxOpacityStep));
        SendMessageW(bar, TBM_SETTICFREQ, 5, 0);
        SendMessageW(bar, TBM_SETPAGESIZE, 0, 5);
        SendMessageW(bar, TBM_SETPOS, TRUE, position);
    }

    memo_ = AddControl(
        WC_EDITW, kInitialText,
        WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_WANTRETURN,
        {7, 162, 152, 48}, kMemoId, WS_EX_CLIENTEDGE);
    saveDefaults_ = AddControl(WC_BUTTONW, L"&Save as the defaults", WS_TABSTOP | BS_AUTOCHECKBOX, {7, 217, 96, 10},
                               kSaveDefaultsId);
    AddControl(WC_BUTTONW, L"Close", WS_TABSTOP | BS_PUSHBUTTON, {109, 215, 50, 14}, kCloseId);
    return memo_;
}

void TTextForm::MakeAlignIcons() {
    // Drawn at the window's scale, pixel for pixel.
    for (std::size_t i = 0; i < alignIcons_.size(); ++i)
        alignIcons_[i] = MakeIcon(kAlignIcons[i], ScaleForWindow(Handle(), kAlignIconSize));
}

// fromDpi is not needed: the icons are remade at the new scale, and the align buttons repaint with
// them.
void TTextForm::OnScaleChanged(int /*fromDpi*/) {
    MakeAlignIcons();
    for (HWND button : alignButtons_) InvalidateRect(button, nullptr, TRUE);
}

void TTextForm::AddFigureButtons() {
    // The group box is 78 wide (7 + 64 + 7) and 70 high (12 + 52 + 6), around the 4 x 4 grid of
    // cells.
    AddControl(WC_BUTTONW, L"Figure:", BS_GROUPBOX,
               {7, 7, kCellLeft - 7 + 4 * kCellWidth + 7, kCellTop - 7 + 4 * kCellHeight + 6});
    for (int code = 0; code < kTextFigureCount; ++code) {
        const FigureCell& cell = kFigureCells[code];
        figureButtons_[code] = AddControl(WC_BUTTONW, nullptr, WS_TABSTOP | BS_OWNERDRAW,
                                          {kCellLeft + cell.column * kCellWidth, kCellTop + cell.row * kCellHeight,
                                           cell.span * kCellWidth - 1, cell.span * kCellHeight - 1},
                                          kFirstFigureId + code);
    }
}

void TTextForm::AddStyleButtons() {
    LOGFONTW dialogFont{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(Handle(), WM_GETFONT, 0, 0)), sizeof(dialogFont), &dialogFont);
    const wchar_t* captions[] = {L"B", L"I", L"U"};
    for (int i = 0; i < 3; ++i) {
        LOGFONTW styled = dialogFont;
        if (i == 0) styled.lfWeight = FW_BOLD;
        if (i == 1) styled.lfItalic = TRUE;
        if (i == 2) styled.lfUnderline = TRUE;
        styleFonts_[i].Reset(CreateFontIndirectW(&styled));
        styleButtons_[i] = AddControl(WC_BUTTONW, captions[i], WS_TABSTOP | BS_AUTOCHECKBOX | BS_PUSHLIKE,
                                      {kRightColumn + 16 * i, 61, 15, 13}, kFirstStyleId + i);
        SendMessageW(styleButtons_[i], WM_SETFONT, reinterpret_cast<WPARAM>(styleFonts_[i].Get()), FALSE);
    }
}

TextSettings TTextForm::ControlSettings() const {
    // alignDown_ 0..2 becomes left, centre or right. The font comes from font_, which the B, I, U
    // clicks and the font dialog keep current.
    TextSettings settings;
    settings.figureButton = figureDown_;
    TextStyle& style = settings.style;
    style.round = Checked(round_);
    style.backOpacity = BarPosition(backBar_);
    style.backColor = colours_[kBackColour];
    style.shadowOpacity = BarPosition(shadowBar_);
    style.shadowColor = colours_[kShadowColour];
    style.outlineColor = colours_[kOutlineColour];
    style.align = static_cast<TextAlign>(alignDown_);
    style.font = font_;
    return settings;
}

void TTextForm::SetControls(const TextSettings& settings) {
    const TextStyle& style = settings.style;
    // PressFigureButton and PressAlignButton ignore a stored code that is out of range, leaving
    // the current button down.
    PressFigureButton(settings.figureButton);
    SetChecked(round_, style.round);
    SendMessageW(backBar_, TBM_SETPOS, TRUE, style.backOpacity);
    SendMessageW(shadowBar_, TBM_SETPOS, TRUE, style.shadowOpacity);
    // The colours are set before the swatches repaint from them; the background one also repaints
    // the figure buttons.
    colours_ = {style.backColor, style.shadowColor, style.outlineColor};
    for (Colour which : {kBackColour, kShadowColour, kOutlineColour}) RepaintColour(which);
    PressAlignButton(static_cast<int>(style.align));
    font_ = style.font;
    ShowFontStyle();
    UpdateLabels();
}

void TTextForm::ShowFontStyle() {
    // Only a style of bold, italic and underline alone shows on the buttons: a
    // strike-out leaves all three up and stays until one of them is pressed.
    const bool styles[] = {font_.bold, font_.italic, font_.underline};
    for (int i = 0; i < 3; ++i) SetChecked(styleButtons_[i], styles[i] && !font_.strikeOut);
}

void TTextForm::UpdateLabels() {
    SetWindowTextW(backLabel_, OpacityPercentText(BarPosition(backBar_)).c_str());
    SetWindowTextW(shadowLabel_, OpacityPercentText(BarPosition(shadowBar_)).c_str());
}

void TTextForm::RepaintColour(Colour which) const {
    InvalidateRect(swatches_[which], nullptr, FALSE);
    // The figure buttons show the figures in the background colour.
    if (which == kBackColour)
        for (HWND button : figureButtons_) InvalidateRect(button, nullptr, FALSE);
}

void TTextForm::PressFigureButton(int code) {
    // Both the old and the new button are invalidated, so one redraws raised and the other sunk.
    // The same code, or one out of range, does nothing.
    if (code < 0 || code >= kTextFigureCount || code == figureDown_) return;
    InvalidateRect(figureButtons_[figureDown_], nullptr, FALSE);
    figureDown_ = code;
    InvalidateRect(figureButtons_[figureDown_], nullptr, FALSE);
}

void TTextForm::PressAlignButton(int align) {
    if (align < 0 || align >= 3 || align == alignDown_) return;
    InvalidateRect(alignButtons_[alignDown_], nullptr, FALSE);
    alignDown_ = align;
    InvalidateRect(alignButtons_[alignDown_], nullptr, FALSE);
}

void TTextForm::DrawTextFigure(Image& target, int figure, int left, int top, int right, int bottom) {
    // FigureCode keeps the last valid figure, so a figure out of range draws the previous one.
    // Codes 1 to 4, the top- and bottom-row callouts, also press their button; the side callouts
    // and the plain box leave the buttons as they are.
    if (figure >= 0 && figure < kTextFigureCount) {
        FigureCode = figure;
        // A new box's drag direction shows on the buttons.
        if (figure >= 1 && figure <= 4) PressFigureButton(figure);
    }
    RenderTextFigure(target, FigureCode, ControlSettings().style, ControlText(memo_), {left, top, right, bottom});
}

void TTextForm::ShowBeside(const Rect& box) {
    RECT frame;
    // The window keeps its size and moves to where PlaceTextWindow puts it, within the work area
    // of the monitor nearest the box. The memo gets focus with its whole text selected, so typing
    // replaces it. The box then redraws with the current settings.
    GetWindowRect(Handle(), &frame);
    const RECT boxRect{box.left, box.top, box.right, box.bottom};
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromRect(&boxRect, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    const Point at = PlaceTextWindow(box, {frame.right - frame.left, frame.bottom - frame.top},
                                     {work.left, work.top, work.right, work.bottom});
    SetWindowPos(Handle(), HWND_TOPMOST, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    SetFocus(memo_);
    SendMessageW(memo_, EM_SETSEL, 0, -1);
    RefreshTextFigure();
}

void TTextForm::Close() {
    // The window is hidden, not destroyed; ShowBeside shows it again with SWP_SHOWWINDOW.
    ShowWindow(Handle(), SW_HIDE);
    // The box is being applied or discarded (or asked about): the renderer's
    // buffers go, and a box still pending makes them anew at its next redraw.
    ReleaseTextWork();
}

void TTextForm::RefreshTextFigure() {
    // The labels follow the bars even before loading; the editor's redraw waits for
    // TextSettingsLoaded. FigureCode takes the pressed button, so the redraw uses the user's
    // choice over the last drawn figure.
    UpdateLabels();
    if (!TextSettingsLoaded) return;
    FigureCode = figureDown_;
    App().Editor().RedrawTextBox();
}

void TTextForm::LoadTextDefaults() {
    const IniProfileStore textIni = TextIni();
    // settings starts as the current controls, and the loader writes into it. TextSettingsLoaded
    // is false while loading, so redraws wait until SetControls has put the result into the
    // controls.
    TextSettings settings = ControlSettings();
    TextSettingsLoaded = false;
    // The keys read before a bad number stay applied, and the box redraws
    // again whichever way loading ends.
    const auto apply = [&] {
        SetControls(settings);
        TextSettingsLoaded = true;
    };
    try {
        hsc::LoadTextDefaults(textIni, settings);
    } catch (...) {
        apply();
        throw;
    }
    apply();
}

void TTextForm::SaveTextDefaults() const {
    TextSettings settings = ControlSettings();
    // The style is stored as the B, I and U buttons show it.
    TextFont& font = settings.style.font;
    // Under a strike-out font all three buttons are up, so a bold strike-out font is saved as
    // strike-out without bold.
    font.bold = Checked(styleButtons_[0]);
    font.italic = Checked(styleButtons_[1]);
    font.underline = Checked(styleButtons_[2]);
    IniProfileStore textIni = TextIni();
    hsc::SaveTextDefaults(textIni, settings);
}

void TTextForm::SpeedButton1Click() {
    LOGFONTW logFont{};
    {
        WindowDC screen(nullptr);
        // The point size becomes a logical height for the dialog: 12 points at 96 dots per inch
        // gives -MulDiv(12, 96, 72) = -16.
        logFont.lfHeight = -MulDiv(font_.size, GetDeviceCaps(screen.Get(), LOGPIXELSY), 72);
    }
    logFont.lfWeight = font_.bold ? FW_BOLD : FW_NORMAL;
    logFont.lfItalic = font_.italic;
    logFont.lfUnderline = font_.underline;
    logFont.lfStrikeOut = font_.strikeOut;
    logFont.lfCharSet = DEFAULT_CHARSET;
    // The face name is cut to LF_FACESIZE - 1 characters, leaving the zeroed last character as its
    // end.
    font_.face.copy(logFont.lfFaceName, LF_FACESIZE - 1);
    CHOOSEFONTW choose{};
    choose.lStructSize = sizeof(choose);
    choose.hwndOwner = Handle();
    choose.lpLogFont = &logFont;
    choose.rgbColors = font_.color;
    choose.Flags = CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT;
    if (!ChooseFontW(&choose)) return;
    font_.face = logFont.lfFaceName;
    // iPointSize is in tenths of a point and is rounded to whole points: 115 gives 12, 114 gives
    // 11.
    font_.size = (choose.iPointSize + 5) / 10;
    font_.color = choose.rgbColors;
    // Weights below FW_BOLD, such as a semibold 600, count as not bold.
    font_.bold = logFont.lfWeight >= FW_BOLD;
    font_.italic = logFont.lfItalic != 0;
    font_.underline = logFont.lfUnderline != 0;
    font_.strikeOut = logFont.lfStrikeOut != 0;
    ShowFontStyle();
    RefreshTextFigure();
}

void TTextForm::SpeedButton5Click() {
    // The style is rebuilt from the three buttons and strike-out is dropped, matching
    // ShowFontStyle, which shows no button down under a strike-out.
    font_.bold = Checked(styleButtons_[0]);
    font_.italic = Checked(styleButtons_[1]);
    font_.underline = Checked(styleButtons_[2]);
    font_.strikeOut = false;
    RefreshTextFigure();
}

void TTextForm::PanelClick(Colour which) {
    // The chooser opens at the colour last picked through it for this swatch. That colour is kept
    // in dialogColours_, apart from colours_, which loading also sets. Cancelling changes nothing.
    const std::optional<COLORREF> chosen = ChooseColour(Handle(), dialogColours_[which], customColours_);
    if (!chosen) return;
    dialogColours_[which] = colours_[which] = *chosen;
    RepaintColour(which);
    RefreshTextFigure();
}

void TTextForm::Button1Click() {
    // A failed save (no user data folder) is raised here: the window stays open.
    if (Checked(saveDefaults_)) SaveTextDefaults();
    // Reached only when the save did not throw.
    Close();
}

void TTextForm::DrawFigureButton(const DRAWITEMSTRUCT& item, int code) const {
    const RECT place = DrawGlyphFrame(item, code == figureDown_);
    // The figure of a box four units by three, scaled into the button.
    constexpr int kWidth = 120;
    constexpr int kHeight = 90;
    const TextFigureGeometry figure =
        ComputeTextFigure(code, false, 0, 0, kWidth + 2 * kTextFigureInset, kHeight + 2 * kTextFigureInset);
    // The picture keeps 4:3 and is centred: a place of 20 x 16 gives width min(20, 21) = 20 and
    // height 15.
    const int width = std::min(place.right - place.left, (place.bottom - place.top) * 4 / 3);
    const int height = width * 3 / 4;
    const int left = (place.left + place.right - width) / 2;
    const int top = (place.top + place.bottom - height) / 2;
    std::vector<POINT> points;
    // Each outline point loses the inset and is scaled from the 120 x 90 box into width x height.
    for (const Point& p : figure.outline)
        points.push_back(
            {left + (p.x - kTextFigureInset) * width / kWidth, top + (p.y - kTextFigureInset) * height / kHeight});
    ScopedSelect pen(item.hDC, GetStockObject(BLACK_PEN));
    // The figure is filled in the background colour, which is why a background change repaints
    // these buttons.
    UniqueBrush fill(CreateSolidBrush(colours_[kBackColour]));
    ScopedSelect brush(item.hDC, fill.Get());
    Polygon(item.hDC, points.data(), static_cast<int>(points.size()));
}

void TTextForm::DrawAlignButton(const DRAWITEMSTRUCT& item, int align) const {
    const RECT place = DrawGlyphFrame(item, align == alignDown_);
    // The icon is centred at the same scaled size MakeAlignIcons drew it at.
    const int size = ScaleForWindow(Handle(), kAlignIconSize);
    DrawIconEx(item.hDC, (place.left + place.right - size) / 2, (place.top + place.bottom - size) / 2,
               alignIcons_[align].Get(), size, size, 0, nullptr, DI_NORMAL);
}

void TTextForm::DrawSwatch(const DRAWITEMSTRUCT& item, Colour which) const {
    RECT rect = item.rcItem;
    // BF_ADJUST shrinks rect to the inside of the edge, so the fill keeps the border. A pressed
    // swatch shows the deeper EDGE_SUNKEN.
    DrawEdge(item.hDC, &rect, (item.itemState & ODS_SELECTED) ? EDGE_SUNKEN : BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    UniqueBrush swatch(CreateSolidBrush(colours_[which]));
    FillRect(item.hDC, &rect, swatch.Get());
    if (item.itemState & ODS_FOCUS) {
        InflateRect(&rect, -2, -2);
        DrawFocusRect(item.hDC, &rect);
    }
}

INT_PTR TTextForm::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    // Both opacity bars send WM_HSCROLL, and any other position change redraws the box.
    if (msg == WM_HSCROLL) {
        // The end of a drag repeats the last position.
        if (LOWORD(wp) != TB_ENDTRACK) RefreshTextFigure();
        return TRUE;
    }
    if (msg == WM_DRAWITEM) {
        const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
        const int id = static_cast<int>(item.CtlID);
        // Only ids in the three owner-drawn ranges are painted; the message is claimed either way.
        if (id >= kFirstFigureId && id < kFirstFigureId + kTextFigureCount)
            DrawFigureButton(item, id - kFirstFigureId);
        else if (id >= kFirstAlignId && id < kFirstAlignId + 3)
            DrawAlignButton(item, id - kFirstAlignId);
        else if (id >= kFirstSwatchId && id < kFirstSwatchId + 3)
            DrawSwatch(item, static_cast<Colour>(id - kFirstSwatchId));
        return TRUE;
    }
    if (msg != WM_COMMAND) return FALSE;
    const int id = LOWORD(wp);
    const int code = HIWORD(wp);
    if (id == kMemoId) {
        // Each edit of the text redraws the box.
        if (code == EN_CHANGE) RefreshTextFigure();
        return TRUE;
    }
    // Notifications other than clicks are not claimed.
    if (code != BN_CLICKED) return FALSE;
    if (id >= kFirstFigureId && id < kFirstFigureId + kTextFigureCount) {
        PressFigureButton(id - kFirstFigureId);
        RefreshTextFigure();
    } else if (id >= kFirstAlignId && id < kFirstAlignId + 3) {
        PressAlignButton(id - kFirstAlignId);
        RefreshTextFigure();
    } else if (id >= kFirstStyleId && id < kFirstStyleId + 3) {
        SpeedButton5Click();
    } else if (id >= kFirstSwatchId && id < kFirstSwatchId + 3) {
        PanelClick(static_cast<Colour>(id - kFirstSwatchId));
    } else {
        switch (id) {
            case kRoundId: RefreshTextFigure(); break;
            case kFontId: SpeedButton1Click(); break;
            case kCloseId: Button1Click(); break;
            case IDCANCEL: Close(); break;  // Esc and the close box: nothing is saved
            case IDOK: break;               // Enter outside the memo
            default: return FALSE;
        }
    }
    return TRUE;
}

}  // namespace hsc
