#include "editor/SaveDialog.h"

#include <windows.h>
#include <commdlg.h>
#include <dlgs.h>

#include <vector>

#include "editor/SaveName.h"

namespace hsc {

namespace {

constexpr int kTypeCount = 4;
// Room for long paths typed into the box.
constexpr std::size_t kFileBufferChars = 32768;

// The Explorer-style dialog's file-name box: a combo box (cmb13) on newer systems,
// an edit control (edt1) on older ones and on Wine.
int FileNameControlId(HWND dialog) {
    return GetDlgItem(dialog, cmb13) ? cmb13 : edt1;
}

void RewriteNameForType(HWND dialog, int typeIndex) {
    const LRESULT length = SendMessageW(dialog, CDM_GETSPEC, 0, 0);
    if (length <= 0) return;
    std::vector<wchar_t> typedName(static_cast<std::size_t>(length) + 1, L'\0');
    if (SendMessageW(dialog, CDM_GETSPEC, static_cast<WPARAM>(typedName.size()), reinterpret_cast<LPARAM>(typedName.data())) <= 0)
        return;
    const std::wstring name = typedName.data();
    const std::wstring renamed = TypeChangeName(name, typeIndex);
    if (renamed != name)
        SendMessageW(dialog, CDM_SETCONTROLTEXT, static_cast<WPARAM>(FileNameControlId(dialog)),
                     reinterpret_cast<LPARAM>(renamed.c_str()));
}

// Hook of the Explorer-style dialog: hookDialog is a child of the dialog itself.
UINT_PTR CALLBACK SaveDialogHook(HWND hookDialog, UINT message, WPARAM, LPARAM lparam) {
    if (message == WM_NOTIFY) {
        const auto* notify = reinterpret_cast<const OFNOTIFYW*>(lparam);
        if (notify->hdr.code == CDN_TYPECHANGE && notify->lpOFN)
            RewriteNameForType(GetParent(hookDialog), static_cast<int>(notify->lpOFN->nFilterIndex));
    }
    return 0;
}

}  // namespace

bool RunSaveDialog(HWND owner, SaveDialogState& state) {
    std::vector<wchar_t> file(kFileBufferChars, L'\0');
    state.fileName.copy(file.data(), file.size() - 1);

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = kSaveFilter;
    dialog.nFilterIndex = state.typeIndex >= 1 && state.typeIndex <= kTypeCount ? state.typeIndex : 1;
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrDefExt = nullptr;
    dialog.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_EXPLORER | OFN_ENABLEHOOK;
    dialog.lpfnHook = SaveDialogHook;
    if (!GetSaveFileNameW(&dialog)) return false;

    state.fileName = file.data();
    state.typeIndex = static_cast<int>(dialog.nFilterIndex);
    return true;
}

}  // namespace hsc
