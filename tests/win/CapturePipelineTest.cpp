// The capture commands and their single exit, in-process with the program's
// own windows (the main window, library, chooser and overlay), the output
// action Temp, and the capture folder named by the user's Config.ini.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <memory>

#include "app/Application.h"
#include "app/TzForm.h"
#include "capture/CaptureCommands.h"
#include "editor/TEditor.h"
#include "capture/CaptureStore.h"
#include "settings/UserData.h"
#include "ApplicationSuite.h"
#include "ScratchFiles.h"

namespace hsc {
namespace {

using testing::ScratchFolder;

Image Solid(int width, int height, std::uint32_t colour) {
    Image picture(width, height);
    for (auto& pixel : picture.pixels) pixel = colour;
    return picture;
}

// The capture folder setting, made sure of: captures go there.
void NameCaptureFolder(const std::wstring& folder) { App().ChooseCaptureFolder(folder, true); }

// A folder whose every capture name is taken, so no capture can be stored in it.
void FillWithCaptures(const std::wstring& folder) {
    for (int n = 0; n < kMaxCaptures; ++n) {
        UniqueFile file(CreateFileW((folder + std::to_wstring(n) + L".bmp").c_str(), GENERIC_WRITE, 0, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(file) << n;
    }
}

class CapturePipelineTest : public testing::ApplicationSuite {
protected:
    void SetUp() override {
        Settings& settings = App().CurrentSettings;
        settings.outputAction = output::kTemp;
        settings.showToolsBar = true;
        settings.playSound = false;
    }

    void TearDown() override { NameCaptureFolder(App().UserDataFolder + L"Temp\\"); }
};

TEST_F(CapturePipelineTest, AFailedStoreLeavesTheLibraryAsItWas) {
    ScratchFolder folder(L"captures");
    NameCaptureFolder(folder.Path());
    App().Captures().DeliverCapture(Solid(4, 3, 0x00FF0000), 24);
    EXPECT_TRUE(FileExists(folder.Path() + L"0.bmp"));
    ASSERT_FALSE(App().CaptureFiles.empty());
    EXPECT_EQ(App().CaptureFiles.back(), folder.Path() + L"0.bmp");

    const std::vector<std::wstring> filesBefore = App().CaptureFiles;
    const int currentBefore = App().Editor().CurrentIndex();
    ScratchFolder full(L"full");
    FillWithCaptures(full.Path());
    NameCaptureFolder(full.Path());
    EXPECT_THROW(App().Captures().DeliverCapture(Solid(8, 8, 0x000000FF), 24), UserError);
    EXPECT_EQ(App().CaptureFiles, filesBefore);
    EXPECT_EQ(App().Editor().CurrentIndex(), currentBefore);
    const Image& shown = App().Editor().Picture();
    EXPECT_EQ(shown.width, 4);
    EXPECT_EQ(shown.height, 3);
    EXPECT_EQ(shown.pixels.front(), 0x00FF0000u) << "the library shows a capture that was never stored";
}

TEST_F(CapturePipelineTest, AFailedFullScreenCaptureEndsTheCommandAsASuccessDoes) {
    ScratchFolder full(L"full");
    FillWithCaptures(full.Path());
    NameCaptureFolder(full.Path());
    TzForm& toolbar = App().MainForm();
    EXPECT_THROW(toolbar.RunCommand(Command::FullScreen), UserError);
    EXPECT_TRUE(App().CommandIdle) << "hot keys would stay dead";
    EXPECT_TRUE(toolbar.Visible()) << "the toolbar stays hidden";

    // The next command runs and succeeds.
    ScratchFolder folder(L"captures");
    NameCaptureFolder(folder.Path());
    toolbar.RunCommand(Command::FullScreen);
    EXPECT_TRUE(FileExists(folder.Path() + L"0.bmp"));
    EXPECT_TRUE(App().CommandIdle);
}

}  // namespace
}  // namespace hsc
