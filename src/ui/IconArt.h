#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace hsc {

// Every picture the program shows. All of them are drawn by DrawIcon; none is
// loaded from a file.
enum class IconId {
    // Main toolbar, tray menu and tray icon.
    FullScreen,
    Window,
    Scroll,
    Shape,
    Video,
    Audio,
    Tools,
    Options,
    Products,
    Exit,
    ShowMainWindow,
    App,
    AppRecording,  // the tray icon's second picture while a video records
    Help,
    // Output actions.
    Ask,
    Save,
    Print,
    Clipboard,
    Mail,
    Editor,
    Later,
    Temp,
    Delete,
    DeleteAll,
    Folder,
    // Recording bars.
    Record,
    Stop,
    Play,
    Restart,
    FullScreenRegion,
    Volume,
    Pause,
    // Capture library and its tools.
    Views,
    Move,
    Crop,
    Text,
    Resize,
    RotateRight,
    RotateLeft,
    Flip,    // left and right exchanged
    Mirror,  // top and bottom exchanged
    Invert,
    Color,
    Border,
    Undo,
    Redo,
    Apply,
    Discard,
    AlignLeft,
    AlignCenter,
    AlignRight,
    // Drawing tools of the capture library.
    DrawArrow,
    DrawLine,
    DrawBox,
    DrawEllipse,
    DrawPen,
    DrawHighlight,
    DrawBlur,
    DrawPixelate,
    DrawStep,
};

inline constexpr int kIconCount = static_cast<int>(IconId::DrawStep) + 1;

// Pixels of one picture: size x size, rows top-down, each pixel
// (alpha << 24) | (red << 16) | (green << 8) | blue with straight (not
// premultiplied) alpha, which is the layout of a 32-bit DIB, of an icon's
// colour bitmap and of a .ico image; fully transparent pixels are 0. Sizes 8
// to 1024 work (std::out_of_range otherwise); the art is tuned for 16, 24, 32,
// 48 and 256.
std::vector<std::uint32_t> DrawIcon(IconId id, int size);

// The main window's image lists, numbered 1 to 4 as the program names them.
// Index meanings of the lists as the windows use them:
//   ImageList1 (24 x 24, tray menu, tray icon, small toolbar):
//     0-7 the commands Full Screen .. Options, 8 and 14 Products, 9 Exit,
//     10 Show Main Window, 11 tray icon, 12 Help, 13 Mail, 15 tray icon while
//     recording.
//   ImageList2 (32 x 32) and ImageList3 (48 x 48), the toolbar:
//     0-7 the commands, 8 and 9 Products.
//   ImageList4 (32 x 32), output chooser, video bar, audio window, options:
//     0 Editor, 1 Print, 2 Clipboard, 3 Delete, 4 Save, 5 Mail, 6 Ask,
//     7 Folder (Later, Open File, Directory), 8 Stop, 9 Record, 10 Options,
//     11 Tools, 12 Temp, 13 Play, 14 Later, 15 Volume, 16 Help, 17 Exit,
//     18 Full Screen (region), 19 Restart, 20 Pause.
struct ImageListContents {
    int size;
    std::span<const IconId> icons;
};

// Throws std::out_of_range for a list number other than 1 to 4.
ImageListContents MainImageList(int listNumber);

}  // namespace hsc
