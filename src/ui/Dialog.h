#pragma once
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "image/Image.h"
#include "ui/Handles.h"
#include "ui/Window.h"

namespace hsc {

// A rectangle in dialog units: the layouts below scale with the dialog's font
// and DPI as a resource template's would.
struct DialogRect {
    int x, y, width, height;
};

// Base of the program's dialogs: a dialog-manager window (#32770) whose
// controls are made in code, so Tab, Enter (the default button), Esc (Cancel)
// and the access keys work as in every dialog of the system.
class DialogBase {
public:
    DialogBase() = default;
    DialogBase(const DialogBase&) = delete;
    DialogBase& operator=(const DialogBase&) = delete;
    virtual ~DialogBase() = default;

    HWND Handle() const { return hwnd_; }

protected:
    // A child control in the dialog's font.
    HWND AddControl(const wchar_t* className, const wchar_t* text, DWORD style, DialogRect place, int id = 0,
                    DWORD exStyle = 0);
    RECT ToPixels(DialogRect place) const;

    // Makes the controls; returns the control that takes the focus first.
    virtual HWND OnInitDialog() = 0;
    // The dialog's messages, under the dialog procedure's rules (TRUE: handled).
    virtual INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp) = 0;
    // After a change of scale has laid the controls out again and made their
    // fonts again: what else the dialog draws at its scale (pictures).
    virtual void OnScaleChanged(int /*fromDpi*/) {}

    static INT_PTR CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

    HWND hwnd_ = nullptr;

private:
    // Moved onto a monitor of another scale: the suggested rectangle, and the
    // controls laid out and their fonts made again at the new scale.
    void ScaleChanged(int dpi, const RECT& suggested);

    std::vector<UniqueFont> scaledFonts_;
};

// A modal dialog: the window exists while the dialog shows.
class ModalDialog : public DialogBase {
protected:
    // Shows the dialog centred on the screen, its owner disabled, until
    // EndDialog; returns the result given there (IDCANCEL for Esc and the close box).
    INT_PTR RunModal(HWND owner, const wchar_t* caption, int widthDlu, int heightDlu);
};

// A dialog that lives hidden between its showings (a tool window, or a
// dialog shown modally with ShowModal from some places and not from others).
// Its keys go through the dialog manager from every message loop of the program.
class ModelessDialog : public DialogBase {
public:
    ~ModelessDialog() override;

protected:
    // Makes the dialog, hidden, centred on the screen, leaving the activation
    // where it was; OnInitDialog runs before this returns. exStyle adds to the frame's extended style (WS_EX_TOOLWINDOW,
    // WS_EX_TOPMOST).
    void CreateModeless(HWND owner, const wchar_t* caption, int widthDlu, int heightDlu, DWORD exStyle = 0);
};

// The system colour picker opened on `start`, its custom colours kept by the
// caller between uses; nothing when the user cancels.
std::optional<COLORREF> ChooseColour(HWND owner, COLORREF start, COLORREF (&customColours)[16]);

// The state of a check box or radio button.
bool Checked(HWND button);
void SetChecked(HWND button, bool checked);
// The whole text of a control.
std::wstring ControlText(HWND control);

// Integer text of an edit control: nothing when it is not a decimal integer;
// values beyond 32 bits are held at the nearest 32-bit value.
std::optional<int> ControlInt(HWND control);
void SetControlInt(HWND control, int value);

// A track bar and a spin edit (an edit with an up-down control) over one
// integer range, kept in step: moving either sets the other.
class TrackSpin {
public:
    // Control ids: firstId the bar, firstId + 1 the edit, firstId + 2 the arrows.
    void Create(HWND dialog, int firstId, int minimum, int maximum, const RECT& bar, const RECT& edit);
    int Value() const { return value_; }
    // Sets both controls, held to the range, without reporting a change.
    void SetValue(int value);
    // A message of the row's controls: true when the user changed the value.
    bool Handle(UINT msg, WPARAM wp, LPARAM lp);

private:
    HWND bar_ = nullptr;
    HWND edit_ = nullptr;
    int minimum_ = 0;
    int maximum_ = 0;
    int value_ = 0;
    bool setting_ = false;
};

// A child window showing a picture at its own size, centred, on the face colour.
class ImageView : public Window<ImageView> {
public:
    ImageView(HWND parent, const RECT& place);
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp);
    // Shows the picture and repaints at once, so a preview follows a slider.
    void SetImage(Image picture);

private:
    Image picture_;
};

}  // namespace hsc
