/*
 * Takes a full-screen capture on TzForm and stores and delivers captures. FullScreenCapture hides
 * the window, waits, copies the desktop from its top-left corner and hands the picture to
 * DeliverCapture. DeliverCapture stores the picture as the next numbered BMP and runs the output
 * action. StoreCapture gives the library the picture first, then reads the capture folder from
 * Config.ini on each call.
 */
#include <windows.h>
#include <mmsystem.h>

#include <utility>

#include "app/Application.h"
#include "app/TzForm.h"
#include "capture/CaptureStore.h"
#include "capture/TAsk.h"
#include "editor/TEditor.h"
#include "image/BmpFile.h"
#include "image/GdiImage.h"
#include "image/ImageFiles.h"
#include "settings/IniProfileStore.h"
#include "settings/UserData.h"

// The road of a still capture: the full-screen command, and storing and
// delivering every capture.

namespace hsc {

namespace {

bool FileExists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

void PlayShutterSound() {
    // Beside the program, wherever the program was started from.
    const std::wstring sound = ProgramFolder() + L"Camera.wav";
    PlaySoundW(sound.c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_NODEFAULT);
}

void TzForm::FullScreenCapture() {
    Application& app = App();
    Hide();
    if (app.CurrentSettings.playSound) PlayShutterSound();
    // Pending messages are handled and 500 ms slept so the hidden toolbar has left the screen
    // before the copy.
    ProcessMessages();
    Sleep(500);
    RECT desktop;
    GetWindowRect(GetDesktopWindow(), &desktop);
    // The desktop window's rectangle is the primary monitor's, so the copy covers that monitor
    // from 0,0.
    Image capture = CaptureScreenRect({0, 0, desktop.right, desktop.bottom});
    // Stored in the screen's own depth; palette screens are stored as 24 bits.
    int depth = ScreenBitsPerPixel();
    // For example, an 8-bit palette screen gives 24.
    if (depth != 16 && depth != 24 && depth != 32) depth = 24;
    DeliverCapture(std::move(capture), depth);
    if (app.CurrentSettings.showToolsBar) Show();
    // The program is marked idle only once delivery has finished and the toolbar is back when it
    // is to be shown.
    app.CommandIdle = true;
}

void TzForm::DeliverCapture(Image capture, int bitsPerPixel) {
    Application& app = App();
    const int action = app.CurrentSettings.outputAction;
    // An action out of range skips storing, but the tray items are enabled either way.
    if (action >= output::kAsk && action <= output::kTools) {
        StoreCapture(std::move(capture), bitsPerPixel);
        TEditor& library = app.Editor();
        switch (action) {
            case output::kAsk: app.Ask().ShowChooser(); break;
            case output::kSave: library.ToolButton1Click(); break;
            case output::kPrint: library.ToolButton2Click(); break;
            case output::kClipboard: library.ToolButton3Click(); break;
            case output::kMail: library.ToolButton4Click(); break;
            case output::kEditor: library.ToolButton5Click(); break;
            case output::kTemp: break;
            case output::kTools: library.ShowLibrary(true); break;
        }
    }
    // Reached after every delivery that throws nothing, whether or not anything was stored.
    EnableTrayItems(14, true);
}

void TzForm::StoreCapture(Image capture, int bitsPerPixel) {
    TEditor& library = App().Editor();
    // The BMP is encoded from the library's copy of the picture, which it takes before the file is
    // written.
    library.SetPicture(std::move(capture));
    const Image& picture = library.Picture();
    const std::wstring userData = GetUserDataFolder();
    // The folder as the settings file names it now.
    const std::wstring folder = IniProfileStore(userData + L"Config.ini").ReadString(L"OutPut", L"TempFolder", L"0");
    std::wstring path = NextCaptureName(folder, FileExists);
    if (path.empty())
        throw UserError(L"Cannot create file \"" + folder + std::to_wstring(kMaxCaptures) +
                        L".bmp\". The capture folder already holds 999 captures");
    WriteFileAtomically(path, [&](const ByteSink& sink) { EncodeBmp(picture, bitsPerPixel, sink); });
    library.AppendCapture(path, picture);
}

}  // namespace hsc
