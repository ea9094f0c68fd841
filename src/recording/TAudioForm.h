#pragma once
#include <windows.h>

#include <string>

#include "recording/ElapsedTime.h"
#include "ui/Handles.h"
#include "ui/Ui.h"
#include "ui/Window.h"

namespace hsc {

// The "Audio Record" window: records the sound input into temp.wav in the
// user data folder, pauses and goes on, plays it, saves a copy. Closing it
// deletes temp.wav.
class TAudioForm : public Window<TAudioForm>, public KeyPreview {
public:
    explicit TAudioForm(HIMAGELIST images);
    ~TAudioForm() override;

    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp);

    // The Audio command.
    void ShowForCommand();
    // A recording runs (Stop is enabled).
    bool Recording() const;
    // Stop: the recording ends and is saved into temp.wav.
    void ToolButton2Click();

    HWND PreviewWindow() const override { return Handle(); }
    bool PreviewKeyDown(UINT virtualKey) override;

private:
    void FormCreate();
    void ToolButton1Click();
    void ToolButton6Click();
    void ToolButton3Click();
    void ToolButton5Click();
    void PauseClick();
    // The file holds all a WAV file can: the recording is stopped and kept.
    void FileFull();
    void Timer1Timer();
    void FormCloseQuery();
    void EnableButtons(bool record, bool stop, bool fileActions, bool options);

    HWND toolBar1_ = nullptr;
    // Pictures and font of the bar once it has moved to another scale.
    UniqueImageList scaledImages_;
    UniqueFont scaledFont_;
    std::wstring tempAudioPath_;
    TakeClock takeTime_;
};

}  // namespace hsc
