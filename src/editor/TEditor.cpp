/*
 * The capture library window. Its parts are a command toolbar, a list of the bitmap captures in
 * the temp folder with thumbnails, a draggable splitter, a two-row edit toolbar, a picture box for
 * editing the current capture, and a status bar. Menus, toolbars and preview keys reach the click
 * handlers through OnMessage, OnCommand, OnNotify and PreviewKeyDown. App().CaptureFiles, rows_,
 * the list items and imageList1_ are parallel by index: item i shows thumbnail i, is captioned i +
 * 1 and has path CaptureFiles[i]. currentIndex_ names the capture whose picture is loaded, and
 * SetCurrentIndex enables or greys the edit and history items to match.
 */
#include <windows.h>
#include <commctrl.h>
#include <windowsx.h>

#include "editor/TEditor.h"

#include <algorithm>
#include <utility>

#include "app/Application.h"
#include "app/TzForm.h"
#include "editor/SizeText.h"
#include "editor/ListSelection.h"
#include "editor/TPictureBox.h"
#include "editor/ShellActions.h"
#include "image/BmpFile.h"
#include "image/GdiImage.h"
#include "image/ImageFiles.h"
#include "image/Thumbnail.h"
#include "settings/IniProfileStore.h"
#include "settings/Settings.h"
#include "settings/TConfig.h"
#include "settings/UserData.h"
#include "ui/AppIcons.h"
#include "ui/Dialog.h"
#include "ui/Errors.h"
#include "ui/Menus.h"
#include "ui/Toolbar.h"

namespace hsc {

namespace {

// Registered and used to create the window in the constructor.
constexpr wchar_t kClassName[] = L"HarrowmedeCaptureLibrary";
// Arrives with wp and lp for thumbnails_.Take, where lp is the list index whose placeholder image
// is replaced.
constexpr UINT kThumbnailReady = WM_APP + 10;
// These are 96-DPI units scaled per window. LoadCaptureList resets the window to this size on
// every load.
constexpr int kWindowWidth = 760;
constexpr int kWindowHeight = 550;
// A band of unscaled pixels below the list, hit-tested by InSplitter for the resize cursor and for
// dragging.
constexpr int kSplitterHeight = 3;
// The smallest list height a splitter drag allows, in 96-DPI units.
constexpr int kMinListHeight = 50;
// SizeColumns widens any auto-sized column that comes out narrower than this many pixels.
constexpr int kMinColumnWidth = 40;

// Several ranges are tested by comparison rather than one by one: kMove..kBorder,
// kDrawFirst..kDrawLast, and the format, width and strength bases. Ids inside each range must
// therefore stay contiguous.
enum CommandId : UINT {
    kSave = 1001,
    kPrint,
    kClipboard,
    kMail,
    kEditor,
    kTemp,
    kViews,
    kDelete,
    kDeleteAll,
    kOptions = 1011,
    kHelp = 1013,
    // Edit tools; their commands come with the editing canvas.
    kMove = 1101,
    kCrop,
    kText,
    kResize,
    kRotateRight,
    kRotateLeft,
    kFlip,
    kMirror,
    kInvert,
    kColor,
    kBorder,
    kIconView = 1201,
    kListView,
    kHelpContents,
    kSubmitQuestion,
    kExit,
    // Menu ids kFormatBase + 0..3 reach Bmp1Click as 0..3. CheckFormatItem instead takes 1..4 and
    // maps it to kFormatBase + index - 1.
    kFormatBase = 1300,  // + tag 0..3
    kUndo = 1401,
    kRedo,
    // The drawing tools, in DrawTool order.
    kDrawFirst = 1121,
    // kDrawColor starts at 1131, which leaves room for ten drawing-tool ids above kDrawFirst.
    kDrawLast = kDrawFirst + kDrawToolCount - 1,
    // Their style.
    kDrawColor = 1131,
    kHighlightColor,
    kFill,
    kWidthBase = 1140,     // + index in kDrawWidths
    kStrengthBase = 1160,  // + index in kRedactStrengths
};

// A tool's command id is its DrawTool value plus 1121. For example, value 2 gives 1123.
constexpr UINT DrawCommand(DrawTool tool) {
    return kDrawFirst + static_cast<UINT>(tool);
}

// The third field is the image index into kToolBar1Icons; for example, Views uses 8, which is
// IconId::Views there. Entries with id 0 and no text are separators.
const ToolButtonDef kToolBar1[] = {
    {kSave, L"Save", 0},
    {kPrint, L"Print", 1},
    {kClipboard, L"Clipboard", 2},
    {kMail, L"Mail", 3, BTNS_DROPDOWN},
    {kEditor, L"Editor", 4},
    {kTemp, L"Temp", 5},
    {0, nullptr, 8},
    {kDelete, L"Delete", 6},
    {kDeleteAll, L"Del All", 7},
    {0, nullptr, 8},
    {kViews, L"Views", 8, BTNS_DROPDOWN},
    {0, nullptr, 8},
    {kOptions, L"Options", 9},
    {kHelp, L"Help", 10, BTNS_DROPDOWN},
};
// The order must match the image indices used by kToolBar1, with Delete at 6, DeleteAll at 7 and
// Views at 8.
constexpr IconId kToolBar1Icons[] = {IconId::Save,   IconId::Print,  IconId::Clipboard, IconId::Mail,
                                     IconId::Editor, IconId::Temp,   IconId::Delete,    IconId::DeleteAll,
                                     IconId::Views,  IconId::Options, IconId::Help};

// The modes and drawing tools make the first row; the image operations the second.
const ToolButtonDef kToolBar2[] = {
    {kMove, L"Move", 0, BTNS_CHECKGROUP}, {kCrop, L"Crop", 1, BTNS_CHECKGROUP}, {kText, L"Text", 2, BTNS_CHECKGROUP},
    {kDrawFirst + 0, L"Arrow", 11, BTNS_CHECKGROUP}, {kDrawFirst + 1, L"Line", 12, BTNS_CHECKGROUP},
    {kDrawFirst + 2, L"Box", 13, BTNS_CHECKGROUP}, {kDrawFirst + 3, L"Ellipse", 14, BTNS_CHECKGROUP},
    {kDrawFirst + 4, L"Pen", 15, BTNS_CHECKGROUP}, {kDrawFirst + 5, L"Highlight", 16, BTNS_CHECKGROUP},
    {kDrawFirst + 6, L"Blur", 17, BTNS_CHECKGROUP}, {kDrawFirst + 7, L"Pixelate", 18, BTNS_CHECKGROUP},
    {kDrawFirst + 8, L"Step", 19, BTNS_CHECKGROUP},
    {kResize, L"Resize", 3},
    {kRotateRight, L"  Rotate  ", 4}, {kRotateLeft, L"  Rotate  ", 5}, {kFlip, L"Flip", 6},
    {kMirror, L"Mirror", 7}, {kInvert, L"Invert", 8}, {kColor, L"Color", 9}, {kBorder, L"Border", 10},
};
// These are indexed by kToolBar2's image numbers: modes 0..2, image operations 3..10 and drawing
// tools 11..19. Undo and Redo are the last two, which CreateControls finds as size - 2 and size -
// 1 (20 and 21). At a DPI change, Discard and Apply are appended after them.
constexpr IconId kToolBar2Icons[] = {IconId::Move,   IconId::Crop,  IconId::Text,   IconId::Resize,
                                     IconId::RotateRight, IconId::RotateLeft, IconId::Flip, IconId::Mirror,
                                     IconId::Invert, IconId::Color, IconId::Border,
                                     IconId::DrawArrow, IconId::DrawLine, IconId::DrawBox, IconId::DrawEllipse,
                                     IconId::DrawPen, IconId::DrawHighlight, IconId::DrawBlur, IconId::DrawPixelate,
                                     IconId::DrawStep, IconId::Undo, IconId::Redo};

// Column 0 holds the item caption. Columns 1..4 hold a CaptureRow's date, size, dimensions and
// path.
constexpr const wchar_t* kColumns[] = {L"ID", L"Date", L"Size", L"Image Properties", L"Path"};
// Widths in 96-DPI units for the position, date, size and dimensions parts. FormResize adds them
// up into right edges.
constexpr int kStatusWidths[] = {50, 150, 100, 100};
constexpr int kZoomPartWidth = 70;

constexpr MenuEntry kFileMenu[] = {{L"Save as...", kSave}, {L"E-mail to", kMail}, {L"Temp Directory", kTemp},
                                   {L"Print...", kPrint},  {nullptr, 0},        {L"Exit", kExit}};
// The Ctrl+Z and Ctrl+Y texts are only labels. The keys themselves are handled in PreviewKeyDown.
constexpr MenuEntry kEditMenu[] = {{L"Undo\tCtrl+Z", kUndo},
                                   {L"Redo\tCtrl+Y", kRedo},
                                   {nullptr, 0},
                                   {L"Copy ", kClipboard},
                                   {L"Editor", kEditor},
                                   {nullptr, 0},
                                   {L"Delete", kDelete},
                                   {L"Delete All", kDeleteAll}};
// Item i selects kDrawWidths[i], so each label must be kept in step with the table's value by
// hand.
constexpr MenuEntry kWidthMenu[] = {{L"1 px", kWidthBase + 0},  {L"2 px", kWidthBase + 1},  {L"3 px", kWidthBase + 2},
                                    {L"4 px", kWidthBase + 3},  {L"6 px", kWidthBase + 4},  {L"8 px", kWidthBase + 5},
                                    {L"12 px", kWidthBase + 6}, {L"16 px", kWidthBase + 7}, {L"20 px", kWidthBase + 8}};
constexpr MenuEntry kStrengthMenu[] = {{L"2 px", kStrengthBase + 0},  {L"4 px", kStrengthBase + 1},
                                       {L"8 px", kStrengthBase + 2},  {L"12 px", kStrengthBase + 3},
                                       {L"16 px", kStrengthBase + 4}, {L"24 px", kStrengthBase + 5},
                                       {L"32 px", kStrengthBase + 6}, {L"50 px", kStrengthBase + 7}};
// This checks only that the menus and tables have the same number of entries, not that the labels
// match the values.
static_assert(std::size(kWidthMenu) == std::size(kDrawWidths) && std::size(kStrengthMenu) == std::size(kRedactStrengths));
constexpr MenuEntry kImageMenu[] = {{L"Move", kMove},           {L"Crop", kCrop},
                                    {nullptr, 0},               {L"Arrow", kDrawFirst + 0},  {L"Line", kDrawFirst + 1},
                                    {L"Box", kDrawFirst + 2},   {L"Ellipse", kDrawFirst + 3}, {L"Pen", kDrawFirst + 4},
                                    {L"Highlight", kDrawFirst + 5}, {L"Blur", kDrawFirst + 6},
                                    {L"Pixelate", kDrawFirst + 7}, {L"Step", kDrawFirst + 8},
                                    {L"Drawing Color...", kDrawColor}, {L"Highlight Color...", kHighlightColor},
                                    SubMenu(L"Line Width", kWidthMenu), {L"Fill Box and Ellipse", kFill},
                                    SubMenu(L"Blur and Pixelate Strength", kStrengthMenu),
                                    {nullptr, 0},               {L"Resize...", kResize},
                                    {nullptr, 0},               {L"Rotate Right", kRotateRight},
                                    {L"Rotate Left", kRotateLeft}, {L"Flip", kFlip},     {L"Mirror", kMirror},
                                    {nullptr, 0},               {L"Invert", kInvert},    {L"Color...", kColor},
                                    {L"Border...", kBorder}};
constexpr MenuEntry kViewMenu[] = {{L"Icon", kIconView}, {L"List", kListView}};
constexpr MenuEntry kHelpMenu[] = {{L"Help", kHelpContents}, {L"Submit Question/Bug", kSubmitQuestion}};
// View is the fourth submenu, which SetViewStyle reaches as GetSubMenu(..., 3).
constexpr MenuEntry kMainMenu[] = {SubMenu(L"&File", kFileMenu), SubMenu(L"&Edit", kEditMenu), SubMenu(L"&Image", kImageMenu),
                                   SubMenu(L"&View", kViewMenu), SubMenu(L"&Help", kHelpMenu)};

// The drop-down of the Mail toolbar button. Its choice is returned directly by DropDownFormatMenu.
constexpr MenuEntry kFormatMenu[] = {
    {L"Bmp", kFormatBase + 0}, {L"Jpg", kFormatBase + 1}, {L"Png", kFormatBase + 2}, {L"Gif", kFormatBase + 3}};
constexpr MenuEntry kHelpDropDown[] = {{L"Harrowmede Screen Capture Help", kHelpContents},
                                       {L"Submit My Question / Bug", kSubmitQuestion}};
constexpr MenuEntry kAdjustMenu[] = {{L"Border...", kBorder}, {L"Color...", kColor}, {L"Invert", kInvert}};
constexpr MenuEntry kRotateMenu[] = {
    {L"Rotate Right", kRotateRight}, {L"Rotate Left", kRotateLeft}, {L"Flip", kFlip}, {L"Mirror", kMirror}};
// Shown on a right click when exactly one item is selected. "Open Directory" sends the same kTemp
// command as the toolbar.
constexpr MenuEntry kContextMenu[] = {{L"Clipboard", kClipboard},   {L"Save as...", kSave},  {L"E-mail to", kMail},
                                      {L"Editor", kEditor},         {L"Open Directory", kTemp}, {nullptr, 0},
                                      SubMenu(L"Adjust", kAdjustMenu),  SubMenu(L"Rotate", kRotateMenu),
                                      {L"Crop", kCrop},             {L"Resize...", kResize}, {nullptr, 0},
                                      {L"Undo\tCtrl+Z", kUndo},     {L"Redo\tCtrl+Y", kRedo}, {nullptr, 0},
                                      {L"Delete", kDelete},         {L"Delete All", kDeleteAll}, {nullptr, 0},
                                      {L"Print...", kPrint}};

// The edit tools work on the current capture: greyed while there is none.
bool IsEditCommand(UINT id) {
    // For example, 1105 (kRotateRight) and 1121 (the first drawing tool) are edit commands, while
    // 1112..1120 are not.
    return (id >= kMove && id <= kBorder) || (id >= kDrawFirst && id <= kDrawLast);
}

// Walks every id from kMove to kDrawLast and skips the gaps. An id that the menu lacks is left
// untouched by EnableMenuItem.
void EnableEditItems(HMENU menu, bool enabled) {
    for (UINT id = kMove; id <= kDrawLast; ++id)
        if (IsEditCommand(id)) EnableMenuItem(menu, id, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

// Every popup starts with its edit items greyed, which matches a window with no current capture.
UniqueMenu MakePopup(std::span<const MenuEntry> entries) {
    UniqueMenu menu = MakePopupMenu(entries);
    EnableEditItems(menu.Get(), false);
    return menu;
}

// Converts the UTC write time to local time and formats the user's short date. The time is
// appended only when it is not exactly midnight, so a file written at 00:00:00 local time shows
// the date alone.
std::wstring DateText(const FILETIME& lastWrite) {
    FILETIME local;
    SYSTEMTIME time;
    FileTimeToLocalFileTime(&lastWrite, &local);
    FileTimeToSystemTime(&local, &time);
    wchar_t date[128] = {}, clock[128] = {};
    GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &time, nullptr, date, 128);
    std::wstring text = date;
    if (time.wHour || time.wMinute || time.wSecond) {
        GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &time, nullptr, clock, 128);
        text += L' ';
        text += clock;
    }
    return text;
}

// Uses the first character of the user's decimal separator, or '.' when the query fails.
wchar_t DecimalSeparator() {
    wchar_t separator[4] = {};
    return GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, 4) > 0 ? separator[0] : L'.';
}

// Compares case-insensitively and requires at least one character before the extension, so a name
// that is just ".bmp" is rejected.
bool HasBmpExtension(const std::wstring& name) {
    return name.size() > 4 && CompareStringOrdinal(name.c_str() + name.size() - 4, 4, L".bmp", 4, TRUE) == CSTR_EQUAL;
}

// The text is only read during the send, so a pointer into a temporary string is enough.
void SetItemText(HWND list, int item, int column, const std::wstring& text) {
    LVITEMW lv{};
    lv.iSubItem = column;
    lv.pszText = const_cast<wchar_t*>(text.c_str());
    SendMessageW(list, LVM_SETITEMTEXTW, item, reinterpret_cast<LPARAM>(&lv));
}

}  // namespace

// The order matters. CreateMenus must run before CreateControls, because the controls' setup and
// the later SetCurrentIndex calls touch the menus. FormCreate runs last, through GuardedDispatch,
// once the whole window exists.
TEditor::TEditor() {
    RegisterClass(kClassName, 0, nullptr);
    CreateHandle(0, kClassName, L"Image Editing Tools", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT,
                 CW_USEDEFAULT, ScaleForWindow(nullptr, kWindowWidth), ScaleForWindow(nullptr, kWindowHeight));
    thumbnails_.SetTarget(Handle(), kThumbnailReady);
    RegisterKeyPreview(this);
    CreateMenus();
    CreateControls();
    GuardedDispatch(Handle(), [this] {
        FormCreate();
        return 0;
    });
}

// Undoes the RegisterKeyPreview from the constructor.
TEditor::~TEditor() { UnregisterKeyPreview(this); }

// The main menu's edit items start greyed, as the popups' do, until a capture becomes current.
void TEditor::CreateMenus() {
    mainMenu1_.Reset(CreateMenu());
    FillMenu(mainMenu1_.Get(), kMainMenu);
    EnableEditItems(mainMenu1_.Get(), false);
    SetMenu(Handle(), mainMenu1_.Get());
    popupMenu1_ = MakePopup(kViewMenu);
    popupMenu2_ = MakePopup(kFormatMenu);
    popupMenu3_ = MakePopup(kHelpDropDown);
    popupMenu4_ = MakePopup(kContextMenu);
}

// Builds both toolbars, Panel1, the history buttons, the list view with its columns, the picture
// box and the status bar, then lays them out.
void TEditor::CreateControls() {
    toolImages_ = MakeImageList(ScaleForWindow(Handle(), 16), kToolBar1Icons);
    editToolImages_ = MakeImageList(ScaleForWindow(Handle(), 16), kToolBar2Icons);
    toolBar1_ = CreateToolbar(Handle(), toolImages_.Get(), 51, kToolBar1);
    toolBar2_ = CreateToolbar(Handle(), editToolImages_.Get(), 51, kToolBar2);
    // Every edit button starts disabled. EnableEditTools turns on the edit commands once a capture
    // is current, and EnableHistoryItems does the same for Undo and Redo.
    for (const ToolButtonDef& def : kToolBar2) SendMessageW(toolBar2_, TB_ENABLEBUTTON, def.id, FALSE);
    // The last drawing tool ends the first row.
    const LRESULT stepState = SendMessageW(toolBar2_, TB_GETSTATE, kDrawLast, 0);
    // The wrap flag on the last drawing tool breaks the toolbar after it, which produces the two
    // rows FormResize sizes for.
    SendMessageW(toolBar2_, TB_SETSTATE, kDrawLast, MAKELONG(stepState | TBSTATE_WRAP, 0));
    CreatePanel1();
    // Undo and Redo after the pending edit's buttons, which then push them
    // aside rather than off the window; narrower than the others, so all fit
    // the window's width. Disabled until the history says otherwise.
    TBBUTTON history[2]{};
    // This is 22 - 2 = 20, so Undo gets image 20 and Redo gets image 21.
    constexpr int kUndoImage = static_cast<int>(std::size(kToolBar2Icons)) - 2;
    // A state of 0 leaves the button disabled and unchecked. The text is given as a string pointer
    // in the last field.
    history[0] = {kUndoImage, kUndo, 0, BTNS_BUTTON, {}, 0, reinterpret_cast<INT_PTR>(L"Undo")};
    history[1] = {kUndoImage + 1, kRedo, 0, BTNS_BUTTON, {}, 0, reinterpret_cast<INT_PTR>(L"Redo")};
    SendMessageW(toolBar2_, TB_ADDBUTTONSW, 2, reinterpret_cast<LPARAM>(history));
    // Both history buttons are fixed at 38 units, scaled to the window. The DPI handler sets this
    // width again.
    for (UINT id : {kUndo, kRedo}) {
        TBBUTTONINFOW info{};
        info.cbSize = sizeof(info);
        info.dwMask = TBIF_SIZE;
        info.cx = static_cast<WORD>(ScaleForWindow(Handle(), 38));
        SendMessageW(toolBar2_, TB_SETBUTTONINFOW, id, reinterpret_cast<LPARAM>(&info));
    }
    // Any change in the history re-evaluates which Undo and Redo items are enabled.
    history_.OnChange([this] { EnableHistoryItems(); });

    // Grown in large steps: a library of hundreds of captures would otherwise be copied at every 16th.
    imageList1_.Reset(ImageList_Create(kThumbnailSize, kThumbnailSize, ILC_COLOR24, 16, 256));
    // Created with zero size; FormResize gives it its place.
    listView1_ = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, nullptr,
                                 WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_ICON | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER |
                                     LVS_AUTOARRANGE,
                                 0, 0, 0, 0, Handle(), nullptr, GetModuleHandleW(nullptr), nullptr);
    ListView_SetExtendedListViewStyle(listView1_, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
    ListView_SetImageList(listView1_, imageList1_.Get(), LVSIL_NORMAL);
    for (int i = 0; i < static_cast<int>(std::size(kColumns)); ++i) {
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.pszText = const_cast<wchar_t*>(kColumns[i]);
        column.cx = 80;
        ListView_InsertColumn(listView1_, i, &column);
    }

    scrollBox1_ = std::make_unique<TPictureBox>(Handle(), static_cast<PictureEvents&>(*this));
    // Must follow the picture box's creation, because it sets that box's hint.
    ShowEditMode();
    statusBar1_ = CreateWindowExW(0, STATUSCLASSNAMEW, nullptr, WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0, 0, 0,
                                  Handle(), nullptr, GetModuleHandleW(nullptr), nullptr);
    // The window already has its size, so no WM_SIZE lays the new controls out.
    FormResize();
}

// Stacks the controls top to bottom: the first toolbar at one button height, the list at
// listHeight_, the splitter gap, the second toolbar at twice the button height, and then the
// picture box down to the status bar. It returns early for a WM_SIZE that arrives before the
// controls exist.
void TEditor::FormResize() {
    RECT client;
    GetClientRect(Handle(), &client);
    if (!toolBar1_) return;
    auto height = [](HWND hwnd) {
        RECT rect;
        GetWindowRect(hwnd, &rect);
        return static_cast<int>(rect.bottom - rect.top);
    };
    const int toolBarHeight = HIWORD(static_cast<DWORD>(SendMessageW(toolBar1_, TB_GETBUTTONSIZE, 0, 0)));
    // The status bar docks itself on WM_SIZE, so its height is read only after this.
    SendMessageW(statusBar1_, WM_SIZE, 0, 0);
    const int statusHeight = height(statusBar1_);
    int parts[6];
    int right = 0;
    // At 96 DPI the right edges come out as 50, 200, 300 and 400. In a 760-pixel client area the
    // path part then ends at max(400, 690) = 690, and the zoom part runs to the edge (-1).
    for (int i = 0; i < 4; ++i) parts[i] = right += ScaleForWindow(Handle(), kStatusWidths[i]);
    // The path takes what the zoom leaves.
    parts[4] = std::max(right, static_cast<int>(client.right) - ScaleForWindow(Handle(), kZoomPartWidth));
    parts[5] = -1;
    SendMessageW(statusBar1_, SB_SETPARTS, 6, reinterpret_cast<LPARAM>(parts));
    ShowZoom();

    int y = 0;
    MoveWindow(toolBar1_, 0, y, client.right, toolBarHeight, TRUE);
    y += toolBarHeight;
    const int listHeight = ScaleForWindow(Handle(), listHeight_);
    MoveWindow(listView1_, 0, y, client.right, listHeight, TRUE);
    y += listHeight + kSplitterHeight;
    // Two rows: the modes and drawing tools, then the image operations.
    MoveWindow(toolBar2_, 0, y, client.right, 2 * toolBarHeight, TRUE);
    // Must run after toolBar2_ gets its new width, because it measures that toolbar's client area.
    AlignPanel1();
    y += 2 * toolBarHeight;
    // Clamped at 0 so that a very short window never gives the picture box a negative height.
    MoveWindow(scrollBox1_->Handle(), 0, y, client.right, std::max(0, static_cast<int>(client.bottom) - statusHeight - y),
               TRUE);
}

// Panel1 at the right end of its row, clear of the text tool's window beside a text box.
void TEditor::AlignPanel1() {
    // Sizes the separator before Panel1 so the panel ends 4 units from the toolbar's right edge.
    // The gap is at least 8 units. For example, at 96 DPI with the toolbar 760 pixels wide and
    // Border's right edge at 500, the gap is 760 - 500 - 56 - 4 = 200.
    RECT client, border{};
    GetClientRect(toolBar2_, &client);
    SendMessageW(toolBar2_, TB_GETITEMRECT, SendMessageW(toolBar2_, TB_COMMANDTOINDEX, kBorder, 0),
                 reinterpret_cast<LPARAM>(&border));
    // The discard and apply buttons are 28 pixels wide each (CreatePanel1), also while hidden.
    const int buttons = 2 * ScaleForWindow(Handle(), 28);
    const int gap = std::max(ScaleForWindow(Handle(), 8),
                             static_cast<int>(client.right - border.right) - buttons - ScaleForWindow(Handle(), 4));
    TBBUTTONINFOW info{};
    info.cbSize = sizeof(info);
    info.dwMask = TBIF_IMAGE;
    // For a separator, the image field holds its width in pixels.
    info.iImage = gap;  // a separator's width
    SendMessageW(toolBar2_, TB_SETBUTTONINFOW, kPanelSeparator, reinterpret_cast<LPARAM>(&info));
    SendMessageW(toolBar2_, TB_AUTOSIZE, 0, 0);
}

// Converts the list's screen rectangle to client coordinates. A y value counts if it lies in [list
// bottom, list bottom + kSplitterHeight).
bool TEditor::InSplitter(int y) const {
    RECT list;
    GetWindowRect(listView1_, &list);
    MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&list), 2);
    return y >= list.bottom && y < list.bottom + kSplitterHeight;
}

void TEditor::FormCreate() {
    LoadDrawSettings();
    LoadCaptureList();
}

// Runs on every WM_INITMENUPOPUP, so the Fill, Width and Strength checks always reflect
// drawStyle_.
void TEditor::CheckStyleItems() {
    HMENU menu = mainMenu1_.Get();
    CheckMenuItem(menu, kFill, MF_BYCOMMAND | (drawStyle_.fill ? MF_CHECKED : MF_UNCHECKED));
    // Checks only the item whose table value equals the current one. A loaded value that is in
    // neither table leaves every item in its submenu unchecked.
    auto checkOne = [&](std::span<const int> values, UINT base, int value) {
        for (std::size_t i = 0; i < values.size(); ++i)
            CheckMenuItem(menu, base + static_cast<UINT>(i), MF_BYCOMMAND | (values[i] == value ? MF_CHECKED : MF_UNCHECKED));
    };
    checkOne(kDrawWidths, kWidthBase, drawStyle_.width);
    checkOne(kRedactStrengths, kStrengthBase, drawStyle_.strength);
}

// The custom colours are seeded from the recently used ones. Cancelling leaves color, the recent
// list and Draw.ini unchanged.
void TEditor::ChooseDrawColor(std::uint32_t& color) {
    COLORREF custom[16];
    std::copy(drawStyle_.recent.begin(), drawStyle_.recent.end(), custom);
    const std::optional<COLORREF> chosen = ChooseColour(Handle(), color, custom);
    if (!chosen) return;
    // Only the 24 RGB bits are kept.
    color = *chosen & 0xFFFFFF;
    RememberColor(drawStyle_, color);
    DrawStyleChanged();
}

// Kept in Draw.ini at once; a pending drawing takes the new style.
void TEditor::DrawStyleChanged() {
    // The width is copied to the canvas default and also to any pending drawing, which is then
    // redrawn with its band.
    canvas_.drawWidth = drawStyle_.width;
    if (canvas_.drawing) canvas_.drawing->width = drawStyle_.width;
    IniProfileStore drawIni(GetUserDataFolder() + kDrawIniName);
    SaveDrawStyle(drawIni, drawStyle_);
    drawIni.Commit();
    if (canvas_.drawing) {
        RedrawDrawing();
        ShowBand();
    }
}

void TEditor::LoadDrawSettings() {
    // Resets to the shipped style before loading, so values that cannot be read never carry over
    // from an earlier load.
    drawStyle_ = DrawStyle{};
    try {
        LoadDrawStyle(IniProfileStore(GetUserDataFolder() + kDrawIniName), drawStyle_);
    } catch (const ConversionError&) {
        // A value that is not a number keeps the shipped style from there on.
    }
    canvas_.drawWidth = drawStyle_.width;
}

// For a hidden window, this moves it onto the pointer's monitor and reloads the list. If
// keepCurrent is set and the current capture's path is still listed, it selects that capture
// again.
void TEditor::ShowLibrary(bool keepCurrent) {
    const bool wasVisible = IsWindowVisible(Handle());
    if (!wasVisible) BringOntoMonitor(Handle(), App().Monitors(), PointerPosition());
    ShowWindow(Handle(), SW_SHOWNORMAL);
    BringToForeground(Handle());
    if (!wasVisible) {
        // Reading the list paints the window first (LoadCaptureList).
        const std::wstring current = currentIndex_ >= 0 ? App().CaptureFiles[currentIndex_] : std::wstring();
        GuardedDispatch(Handle(), [this] {
            FormShow();
            return 0;
        });
        const auto& captures = App().CaptureFiles;
        const auto found = std::find(captures.begin(), captures.end(), current);
        if (keepCurrent && found != captures.end()) {
            SetCurrentIndex(static_cast<int>(found - captures.begin()));
            SelectItem(currentIndex_);
            ListView_EnsureVisible(listView1_, currentIndex_, FALSE);
            ShowCaptureInfo(currentIndex_);
        }
    }
    SetFocus(listView1_);
}

// Only a visible window runs FormClose, so a hidden one neither prompts nor rewrites the view
// setting.
void TEditor::CloseLibrary() {
    if (IsWindowVisible(Handle())) FormClose();
}

void TEditor::FormShow() { LoadCaptureList(); }

// Rebuilds all of the parallel lists from the temp folder's *.bmp files. It skips folders, hidden
// and system files, and names whose extension is not exactly .bmp. It reads only each bitmap's
// header to get its size, and reports every unreadable file in one warning at the end.
void TEditor::LoadCaptureList() {
    Application& app = App();
    const std::wstring userData = GetUserDataFolder();
    // The folder in use (the chosen one may not be there yet); the setting stays as chosen.
    SettingsProblems ignored;  // told once already, when the settings were loaded
    // Problems found while reading the config are dropped here.
    SetViewStyle(ConfigReader(IniProfileStore(userData + kConfigFileName), ignored).Flag(L"Other", L"View"));
    formatIndex_ = app.CurrentSettings.defaultFormat;
    CheckFormatItem(formatIndex_);

    SetWindowPos(Handle(), nullptr, 0, 0, ScaleForWindow(Handle(), kWindowWidth),
                 ScaleForWindow(Handle(), kWindowHeight), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Leaves the window with no current capture, so every edit item is greyed until one is chosen.
    SetCurrentIndex(-1);

    // Starts a new thumbnail generation before indices are reused, so results requested by an
    // earlier load are not placed against the new items.
    thumbnails_.NewGeneration();
    ListView_DeleteAllItems(listView1_);
    ImageList_RemoveAll(imageList1_.Get());
    app.CaptureFiles.clear();
    rows_.clear();
    // A shown window paints now, every part of it, its list empty: a long list is
    // read for a while, and until it has been read nothing opens a paint again.
    if (IsWindowVisible(Handle()))
        RedrawWindow(Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ERASENOW | RDW_ALLCHILDREN);
    // Suspends list redraws while the items are added. Redraws are turned back on once the columns
    // are sized.
    SendMessageW(listView1_, WM_SETREDRAW, FALSE, 0);

    std::wstring unreadable;
    WIN32_FIND_DATAW found;
    // TempFolderPath is concatenated directly with the pattern and with file names, so it must end
    // with a separator.
    UniqueFindHandle find(FindFirstFileW((app.TempFolderPath + L"*.bmp").c_str(), &found));
    if (find) {
        do {
            if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM))
                continue;
            // "*.bmp" also matches longer extensions through short names.
            if (!HasBmpExtension(found.cFileName)) continue;
            const std::wstring path = app.TempFolderPath + found.cFileName;
            int width = 0, height = 0;
            // Only the header is read here. A file that fails is recorded and left out of every
            // list, which keeps the lists aligned.
            try {
                FileByteSource source(path);
                const BmpReader header(source);
                width = header.Width();
                height = header.Height();
            } catch (const std::exception&) {
                unreadable += L"\n" + path;
                continue;
            }
            // The file is added only after its header was read, so its index here equals its item
            // and image-list index.
            app.CaptureFiles.push_back(path);
            const int index = static_cast<int>(app.CaptureFiles.size()) - 1;
            // Either a cached thumbnail is shown at once, or a blank kThumbnailSize image is shown
            // and later replaced through kThumbnailReady.
            std::optional<Image> cached = thumbnails_.Request(index, path);
            UniqueBitmap thumbnail = BitmapFromImage(cached ? *cached : Image(kThumbnailSize, kThumbnailSize));
            ImageList_Add(imageList1_.Get(), thumbnail.Get(), nullptr);
            // The 64-bit size is combined from its two 32-bit halves.
            const std::uint64_t size = (static_cast<std::uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
            AddListItem(path, size, found.ftLastWriteTime, width, height);
        } while (FindNextFileW(find.Get(), &found));
    }
    SizeColumns();
    SendMessageW(listView1_, WM_SETREDRAW, TRUE, 0);
    ListView_Arrange(listView1_, LVA_DEFAULT);
    InvalidateRect(listView1_, nullptr, TRUE);
    if (!unreadable.empty()) {
        const std::wstring text = L"These files in the capture folder are not readable bitmaps and are not listed:" + unreadable;
        MessageBoxW(Handle(), text.c_str(), kAppTitle, MB_OK | MB_ICONWARNING);
    }
}

// Appends an item at the end of the list. rows_ is pushed last, so rows_[index] matches the new
// item while both lists have the same length.
void TEditor::AddListItem(const std::wstring& path, std::uint64_t fileSize, const FILETIME& lastWrite, int width,
                          int height) {
    // Inserting at ItemCount() numbers the new item index + 1 and gives it thumbnail index.
    const int index = NumberItem(ItemCount(), true);
    const CaptureRow row{DateText(lastWrite), FormatSizeMB(fileSize, DecimalSeparator()),
                         std::to_wstring(width) + L" x " + std::to_wstring(height), path};
    for (int column = 1; column <= 4; ++column) SetItemText(listView1_, index, column, row[column - 1]);
    rows_.push_back(row);
}

// Sets the caption and image of item index and returns its position. It either inserts a new item
// or updates an existing one.
int TEditor::NumberItem(int index, bool insert) {
    // Item i is captioned i + 1 and shows thumbnail i.
    const std::wstring caption = std::to_wstring(index + 1);
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = index;
    item.iImage = index;
    item.pszText = const_cast<wchar_t*>(caption.c_str());
    if (insert) return ListView_InsertItem(listView1_, &item);
    ListView_SetItem(listView1_, &item);
    return index;
}

void TEditor::SetPicture(Image picture) {
    // Any pending edit is dropped before the picture changes, so it never applies to a different
    // image.
    ApplyCanvasResult(ResetEdit(canvas_));
    picture_ = std::move(picture);
    // What undo and redo kept of another picture goes with it.
    spareBytes_ = {};
    sparePicture_ = {};
    scrollBox1_->SetPicture(picture_);
}

// Adds a capture that was just saved at path. Its thumbnail is made now and kept in the cache, so
// a later LoadCaptureList shows it at once. The capture is then scrolled into view, selected and
// made current.
void TEditor::AppendCapture(const std::wstring& path, const Image& capture) {
    // A name freed by a deletion starts a new capture, without the old one's steps.
    history_.Forget(path);
    App().CaptureFiles.push_back(path);
    Image thumbnail = MakeThumbnail(capture);
    UniqueBitmap bitmap = BitmapFromImage(thumbnail);
    ImageList_Add(imageList1_.Get(), bitmap.Get(), nullptr);
    thumbnails_.Store(path, std::move(thumbnail));

    WIN32_FILE_ATTRIBUTE_DATA data{};
    // If the attributes cannot be read, data stays zeroed and the row shows a size of 0.
    GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data);
    AddListItem(path, (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow, data.ftLastWriteTime,
                capture.width, capture.height);
    const int last = ItemCount() - 1;
    ListView_EnsureVisible(listView1_, last, FALSE);
    SelectItem(last);
    SetCurrentIndex(last);
    ShowCaptureInfo(last);
}

// The date comes from the file when it is readable. The size is an estimate of width × height × 4
// bytes rather than the file size: 800 x 600 gives 1,920,000 bytes, which is 183 hundredths, shown
// as "1.83 MB". The path column is not refreshed.
void TEditor::RefreshCaptureRow(int item, bool sizeTexts) {
    CaptureRow& row = rows_[item];
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (GetFileAttributesExW(App().CaptureFiles[item].c_str(), GetFileExInfoStandard, &data))
        row[0] = DateText(data.ftLastWriteTime);
    if (sizeTexts) {
        const std::uint64_t estimate = static_cast<std::uint64_t>(picture_.width) * picture_.height * 4;
        row[1] = FormatSizeMB(estimate, DecimalSeparator());
        row[2] = std::to_wstring(picture_.width) + L" x " + std::to_wstring(picture_.height);
    }
    for (int column = 1; column <= 3; ++column) SetItemText(listView1_, item, column, row[column - 1]);
}

void TEditor::SetCurrentIndex(int index) {
    currentIndex_ = index;
    EnableEditTools();
}

// Edit tools are enabled only while some capture is current. DrawMenuBar repaints the bar so
// greyed items show at once.
void TEditor::EnableEditTools() {
    const bool enabled = currentIndex_ >= 0;
    for (UINT id = kMove; id <= kDrawLast; ++id)
        if (IsEditCommand(id)) SendMessageW(toolBar2_, TB_ENABLEBUTTON, id, enabled);
    for (HMENU menu : {mainMenu1_.Get(), popupMenu4_.Get()}) EnableEditItems(menu, enabled);
    DrawMenuBar(Handle());
    EnableHistoryItems();
}

// History is kept per path. Without a valid current index, both Undo and Redo are greyed.
void TEditor::EnableHistoryItems() {
    const auto& captures = App().CaptureFiles;
    const std::wstring* path =
        currentIndex_ >= 0 && currentIndex_ < static_cast<int>(captures.size()) ? &captures[currentIndex_] : nullptr;
    const bool canUndo = path && history_.CanUndo(*path);
    const bool canRedo = path && history_.CanRedo(*path);
    for (HMENU menu : {mainMenu1_.Get(), popupMenu4_.Get()}) {
        EnableMenuItem(menu, kUndo, MF_BYCOMMAND | (canUndo ? MF_ENABLED : MF_GRAYED));
        EnableMenuItem(menu, kRedo, MF_BYCOMMAND | (canRedo ? MF_ENABLED : MF_GRAYED));
    }
    SendMessageW(toolBar2_, TB_ENABLEBUTTON, kUndo, canUndo);
    SendMessageW(toolBar2_, TB_ENABLEBUTTON, kRedo, canRedo);
}

// canvas_.mode's value picks one of the three mode buttons, so EditMode's first three values must
// stay in Move, Crop, Text order. A drawing tool is checked only in Draw mode.
void TEditor::ShowEditMode() {
    constexpr UINT kModeButtons[] = {kMove, kCrop, kText};
    const int mode = static_cast<int>(canvas_.mode);
    for (int i = 0; i < 3; ++i) SendMessageW(toolBar2_, TB_CHECKBUTTON, kModeButtons[i], i == mode);
    for (int i = 0; i < kDrawToolCount; ++i)
        SendMessageW(toolBar2_, TB_CHECKBUTTON, kDrawFirst + i,
                     canvas_.mode == EditMode::Draw && static_cast<int>(canvas_.tool) == i);
    scrollBox1_->SetHint(canvas_.mode == EditMode::Crop ? L"Double click to crop" : nullptr);
}

void TEditor::SelectItem(int index) { SelectOnlyItem(listView1_, index); }

// For example, the third of 12 items shows "3/12". The other four parts take the item's row texts.
void TEditor::ShowCaptureInfo(int item) {
    // Item captions are always their position + 1.
    const std::wstring position = std::to_wstring(item + 1) + L"/" + std::to_wstring(ItemCount());
    SendMessageW(statusBar1_, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(position.c_str()));
    for (int column = 1; column <= 4; ++column)
        SendMessageW(statusBar1_, SB_SETTEXTW, column, reinterpret_cast<LPARAM>(rows_[item][column - 1].c_str()));
}

void TEditor::ClearCaptureInfo() {
    SendMessageW(statusBar1_, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(L"0 / 0"));
    for (int column = 1; column <= 4; ++column) SendMessageW(statusBar1_, SB_SETTEXTW, column, reinterpret_cast<LPARAM>(L""));
}

int TEditor::ItemCount() const { return ListView_GetItemCount(listView1_); }
int TEditor::SelectedCount() const { return static_cast<int>(ListView_GetSelectedCount(listView1_)); }
// Returns -1 when nothing is selected.
int TEditor::FirstSelected() const { return ListView_GetNextItem(listView1_, -1, LVNI_SELECTED); }

// A click first has to settle any pending edit. If the user keeps it, the selection goes back to
// the current capture. A single newly selected item is loaded and becomes current, and a right
// click on a single selection opens the context menu.
void TEditor::ListView1MouseDown(bool rightButton) {
    if (!ConfirmPendingEdit()) {
        SelectItem(currentIndex_);
        return;
    }
    const int index = FirstSelected();
    if (index != -1 && index != currentIndex_ && SelectedCount() == 1) {
        // The capture becomes current only once its picture is loaded: an edit
        // never writes one capture's pixels into another's file.
        Image loaded;
        try {
            loaded = LoadBmpFile(App().CaptureFiles[index]);
        } catch (const UserError&) {
            SelectItem(currentIndex_);
            throw;
        }
        SetPicture(std::move(loaded));
        SetCurrentIndex(index);
        ShowCaptureInfo(index);
    }
    if (SelectedCount() == 1 && rightButton) {
        POINT at;
        GetCursorPos(&at);
        // The chosen command arrives later as WM_COMMAND to this window.
        TrackPopupMenu(popupMenu4_.Get(), TPM_RIGHTBUTTON, at.x, at.y, 0, Handle(), nullptr);
    }
}

// Acts on the current capture, not the clicked one, and only while exactly one item is selected.
void TEditor::ListView1DblClick() {
    if (SelectedCount() == 1 && currentIndex_ >= 0) OpenInPaint(Handle(), App().CaptureFiles[currentIndex_]);
}

void TEditor::ToolButton7Click() {
    if (!ConfirmPendingEdit()) return;
    SetViewStyle(!listView_);
}

// Swaps only the view-type bits of the list style. It checks the matching radio item in the View
// submenu and the Views drop-down. The choice is written to the config only by FormClose.
void TEditor::SetViewStyle(bool list) {
    listView_ = list;
    LONG_PTR style = GetWindowLongPtrW(listView1_, GWL_STYLE) & ~static_cast<LONG_PTR>(LVS_TYPEMASK);
    SetWindowLongPtrW(listView1_, GWL_STYLE, style | (list ? LVS_REPORT : LVS_ICON));
    for (HMENU menu : {GetSubMenu(mainMenu1_.Get(), 3), popupMenu1_.Get()})
        CheckMenuRadioItem(menu, kIconView, kListView, list ? kListView : kIconView, MF_BYCOMMAND);
    if (list) SizeColumns();
    InvalidateRect(listView1_, nullptr, TRUE);
}

// Each column fits the wider of its contents and header, but is never narrower than
// kMinColumnWidth.
void TEditor::SizeColumns() {
    for (int i = 0; i < static_cast<int>(std::size(kColumns)); ++i) {
        ListView_SetColumnWidth(listView1_, i, LVSCW_AUTOSIZE_USEHEADER);
        if (ListView_GetColumnWidth(listView1_, i) < kMinColumnWidth) ListView_SetColumnWidth(listView1_, i, kMinColumnWidth);
    }
}

void TEditor::ToolButton11Click() {
    if (!ConfirmPendingEdit()) return;
    App().Options().ShowAsLeft();
}

// TPM_RETURNCMD returns the chosen id instead of posting it, or 0 when the menu is dismissed. The
// range check filters that 0 out.
void TEditor::DropDownFormatMenu(HWND owner, const RECT& button) {
    const UINT id = TrackPopupMenu(popupMenu2_.Get(), TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD | TPM_NONOTIFY,
                                   button.left, button.bottom, 0, owner, nullptr);
    if (id >= kFormatBase && id < kFormatBase + 4) Bmp1Click(static_cast<int>(id - kFormatBase));
}

void TEditor::SetDefaultFormat(int formatIndex) {
    formatIndex_ = formatIndex;
    CheckFormatItem(formatIndex_);
}

// Only 1..4 are valid; other values leave the checks unchanged. For example, 2 checks kFormatBase
// + 1 (Jpg).
void TEditor::CheckFormatItem(int formatIndex) {
    if (formatIndex >= 1 && formatIndex <= 4)
        CheckMenuRadioItem(popupMenu2_.Get(), kFormatBase, kFormatBase + 3, kFormatBase + formatIndex - 1, MF_BYCOMMAND);
}

// Keeping a pending edit cancels the close. Otherwise it closes the text tool, saves the view
// style and hides the window rather than destroying it.
void TEditor::FormClose() {
    if (!ConfirmPendingEdit()) return;
    textTool_->Close();
    IniProfileStore config(ConfigFilePath());
    config.WriteString(L"Other", L"View", listView_ ? L"1" : L"0");
    config.Commit();
    Hide();
}

// Works only while the window is visible. It returns true when the key was consumed. Zoom keys
// come first, then the keys of a pending crop or text box, then the ordinary shortcuts.
bool TEditor::PreviewKeyDown(UINT virtualKey) {
    if (!IsWindowVisible(Handle())) return false;
    const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    return GuardedDispatch(Handle(), [&]() -> LRESULT {
        if (ctrl && currentIndex_ >= 0 && ZoomKey(virtualKey)) return TRUE;
        // A pending crop or text box takes Esc, Delete and Enter; Ctrl+Z undoes
        // it as Esc does, dropping it without writing anything.
        if (currentIndex_ >= 0 && Pending(canvas_) != PendingEdit::None) {
            if (virtualKey == VK_ESCAPE || virtualKey == VK_DELETE || (ctrl && virtualKey == 'Z')) {
                SpeedButton1Click();
            } else if (virtualKey == VK_RETURN) {
                SpeedButton2Click();
            } else {
                return FALSE;
            }
            return TRUE;
        }
        if (ctrl && virtualKey == 'C') {
            ToolButton3Click();
        } else if (ctrl && virtualKey == 'Z') {
            Undo1Click();
            // Both Ctrl+Z and the Undo command follow the undo step with CanvasUndone.
            CanvasUndone(canvas_);
        } else if (ctrl && virtualKey == 'Y') {
            Redo1Click();
        } else if (virtualKey == VK_DELETE) {
            ToolButton8Click();
        } else if (virtualKey == VK_ESCAPE) {
            // Posted rather than handled at once, so WM_CLOSE reaches FormClose through the normal
            // message path.
            PostMessageW(Handle(), WM_CLOSE, 0, 0);
        } else if (ctrl && virtualKey == 'A') {
            // An index of -1 applies the selected state to every item.
            ListView_SetItemState(listView1_, -1, LVIS_SELECTED, LVIS_SELECTED);
        } else {
            return FALSE;
        }
        return TRUE;
    }) != 0;
}

// The computed ranges (format, drawing tool, width, strength) are handled before the switch,
// because their ids are derived from bases.
void TEditor::OnCommand(UINT id, HWND from) {
    if (id >= kFormatBase && id < kFormatBase + 4) {
        Bmp1Click(static_cast<int>(id - kFormatBase));
        return;
    }
    if (id >= kDrawFirst && id <= kDrawLast) {
        DrawToolClick(static_cast<DrawTool>(id - kDrawFirst));
        return;
    }
    if (id >= kWidthBase && id < kWidthBase + std::size(kDrawWidths)) {
        // For example, id kWidthBase + 4 picks kDrawWidths[4], the "6 px" entry.
        drawStyle_.width = kDrawWidths[id - kWidthBase];
        DrawStyleChanged();
        return;
    }
    if (id >= kStrengthBase && id < kStrengthBase + std::size(kRedactStrengths)) {
        drawStyle_.strength = kRedactStrengths[id - kStrengthBase];
        DrawStyleChanged();
        return;
    }
    switch (id) {
        case kSave: ToolButton1Click(); break;
        case kPrint: ToolButton2Click(); break;
        case kClipboard: ToolButton3Click(); break;
        case kMail: ToolButton4Click(); break;
        case kEditor: ToolButton5Click(); break;
        case kTemp: ToolButton6Click(); break;
        case kViews: ToolButton7Click(); break;
        case kDelete: ToolButton8Click(); break;
        case kDeleteAll: ToolButton9Click(); break;
        case kUndo:
            Undo1Click();
            CanvasUndone(canvas_);
            break;
        case kRedo: Redo1Click(); break;
        // from is the sending control for toolbar clicks and null for menu items, so Move and Crop
        // each have a toolbar handler and a menu handler.
        case kMove: from ? ToolButton17Click() : Move1Click(); break;
        case kCrop: from ? ToolButton18Click() : Cut1Click(); break;
        case kText: ToolButton30Click(); break;
        case kDiscardEdit: SpeedButton1Click(); break;
        case kApplyEdit: SpeedButton2Click(); break;
        case kResize: ToolButton29Click(); break;
        case kRotateRight: ToolButton20Click(); break;
        case kRotateLeft: ToolButton21Click(); break;
        case kFlip: ToolButton22Click(); break;
        case kMirror: ToolButton23Click(); break;
        case kInvert: ToolButton25Click(); break;
        case kColor: ToolButton26Click(); break;
        case kBorder: ToolButton28Click(); break;
        case kDrawColor: ChooseDrawColor(drawStyle_.color); break;
        case kHighlightColor: ChooseDrawColor(drawStyle_.highlight); break;
        case kFill:
            drawStyle_.fill = !drawStyle_.fill;
            DrawStyleChanged();
            break;
        case kOptions: ToolButton11Click(); break;
        // The button's drop-down arrives as TBN_DROPDOWN. A plain click only asks to settle a
        // pending edit.
        case kHelp: ConfirmPendingEdit(); break;
        case kIconView: SetViewStyle(false); break;
        case kListView: SetViewStyle(true); break;
        case kHelpContents: App().MainForm().HelpClick(); break;
        case kSubmitQuestion: App().MainForm().Submitmyquestion1Click(); break;
        case kExit: PostMessageW(Handle(), WM_CLOSE, 0, 0); break;
        default: break;
    }
}

// The Mail arrow shows the format menu, while Views and Help show their popups, and Help first has
// to settle a pending edit. List clicks go to the list handlers.
LRESULT TEditor::OnNotify(const NMHDR& header) {
    if (header.hwndFrom == toolBar1_ && header.code == TBN_DROPDOWN) {
        const auto& info = reinterpret_cast<const NMTOOLBARW&>(header);
        const RECT rect = ToolbarButtonScreenRect(toolBar1_, info.iItem);
        if (info.iItem == kMail) {
            DropDownFormatMenu(Handle(), rect);
            return TBDDRET_DEFAULT;
        }
        if (info.iItem == kHelp && !ConfirmPendingEdit()) return TBDDRET_DEFAULT;
        HMENU menu = info.iItem == kViews ? popupMenu1_.Get() : popupMenu3_.Get();
        TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN, rect.left, rect.bottom, 0, Handle(), nullptr);
        return TBDDRET_DEFAULT;
    }
    if (header.hwndFrom == listView1_) {
        switch (header.code) {
            case NM_CLICK: ListView1MouseDown(false); break;
            case NM_RCLICK: ListView1MouseDown(true); break;
            case NM_DBLCLK: ListView1DblClick(); break;
            default: break;
        }
    }
    return 0;
}

// Handles commands, notifications, layout, DPI changes, menu state, thumbnails and splitter
// dragging. Everything else, and WM_INITMENUPOPUP and WM_SETCURSOR after their own work, goes to
// DefaultHandling.
LRESULT TEditor::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_COMMAND: OnCommand(LOWORD(wp), reinterpret_cast<HWND>(lp)); return 0;
        case WM_NOTIFY: return OnNotify(*reinterpret_cast<const NMHDR*>(lp));
        case WM_SIZE: FormResize(); return 0;
        case WM_DPICHANGED: {
            // The suggested place, then the toolbars' pictures and fonts made
            // again at the new scale and the window laid out again.
            const int fromDpi = WindowDpi(Handle());
            DefaultHandling(msg, wp, lp);
            const int iconSize = ScaleForWindow(Handle(), 16);
            UniqueImageList tools = MakeImageList(iconSize, kToolBar1Icons);
            UniqueImageList editTools = MakeImageList(iconSize, kToolBar2Icons);
            // Discard and Apply go after the 22 toolbar images, at 22 and 23.
            for (IconId id : {IconId::Discard, IconId::Apply})  // Panel1's, after the rest
                ImageList_AddIcon(editTools.Get(), MakeIcon(id, iconSize).Get());
            ScaleToolbar(toolBar1_, fromDpi, 51, tools.Get(), toolFonts_[0]);
            ScaleToolbar(toolBar2_, fromDpi, 51, editTools.Get(), toolFonts_[1]);
            toolImages_ = std::move(tools);
            editToolImages_ = std::move(editTools);
            TBBUTTONINFOW info{};
            info.cbSize = sizeof(info);
            info.dwMask = TBIF_SIZE;
            // The fixed button widths are set again at the new scale: 38 units for the history
            // buttons and 28 for Panel1's.
            const std::pair<UINT, int> ownWidths[] = {{kUndo, 38}, {kRedo, 38}, {kDiscardEdit, 28}, {kApplyEdit, 28}};
            for (auto [id, width] : ownWidths) {
                info.cx = static_cast<WORD>(ScaleForWindow(Handle(), width));
                SendMessageW(toolBar2_, TB_SETBUTTONINFOW, id, reinterpret_cast<LPARAM>(&info));
            }
            FormResize();
            return 0;
        }
        case WM_INITMENUPOPUP:
            EnableHistoryItems();
            CheckStyleItems();
            break;
        case WM_CLOSE: FormClose(); return 0;
        // Take yields nothing for a result that is no longer wanted. Otherwise image lp is
        // replaced and only that item is repainted.
        case kThumbnailReady:
            if (auto thumbnail = thumbnails_.Take(wp, lp)) {
                UniqueBitmap bitmap = BitmapFromImage(*thumbnail);
                ImageList_Replace(imageList1_.Get(), static_cast<int>(lp), bitmap.Get(), nullptr);
                ListView_RedrawItems(listView1_, static_cast<int>(lp), static_cast<int>(lp));
            }
            return 0;
        // Shows the vertical resize cursor over the splitter band, and otherwise leaves the cursor
        // to default handling.
        case WM_SETCURSOR:
            if (LOWORD(lp) == HTCLIENT) {
                POINT at;
                GetCursorPos(&at);
                ScreenToClient(Handle(), &at);
                if (InSplitter(at.y)) {
                    SetCursor(LoadCursorW(nullptr, IDC_SIZENS));
                    return TRUE;
                }
            }
            break;
        case WM_LBUTTONDOWN:
            if (InSplitter(GET_Y_LPARAM(lp))) {
                draggingSplitter_ = true;
                // Capturing the mouse keeps moves arriving while the pointer is outside the
                // window.
                SetCapture(Handle());
            }
            return 0;
        case WM_MOUSEMOVE:
            if (draggingSplitter_) {
                RECT list;
                GetWindowRect(listView1_, &list);
                MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&list), 2);
                // The list height runs from its top to the pointer and is at least kMinListHeight.
                // It is stored in 96-DPI units: at 144 DPI, 300 pixels becomes 300 × 96 / 144 =
                // 200.
                const int height = std::max(ScaleForWindow(Handle(), kMinListHeight), GET_Y_LPARAM(lp) - static_cast<int>(list.top));
                listHeight_ = MulDiv(height, 96, ScaleForWindow(Handle(), 96));
                FormResize();
            }
            return 0;
        case WM_LBUTTONUP:
            if (draggingSplitter_) {
                draggingSplitter_ = false;
                ReleaseCapture();
            }
            return 0;
        default: break;
    }
    return DefaultHandling(msg, wp, lp);
}

}  // namespace hsc
