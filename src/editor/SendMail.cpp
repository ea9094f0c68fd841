/*
 * Passes a mail to the system's Simple MAPI provider. Each call checks that a provider is
 * declared, then loads the provider library and looks up MAPISendMail. Every field is converted to
 * system-code-page strings, which live in locals until the call returns. From these it builds one
 * optional recipient, one file entry per attachment and the message, then returns the provider's
 * code. When no provider is declared, or the library or function cannot be found, the result is
 * kMailUnavailable.
 */
#include "editor/SendMail.h"

#include <windows.h>
#include <mapi.h>

#include <string>
#include <vector>

#include "ui/Handles.h"

namespace hsc {

namespace {

// Simple MAPI takes ANSI strings in the system code page.
std::string ToAnsi(const std::wstring& text) {
    // An empty text gives an empty string, which lets OrNull turn an empty subject or body into a
    // null member.
    if (text.empty()) return {};
    // The first call only measures the converted length and the second fills the buffer. Because
    // the input length is given explicitly, no terminator is counted or written.
    const int size =
        WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), result.data(), size, nullptr, nullptr);
    return result;
}

// Null for an empty text: the message then has no such member.
LPSTR OrNull(std::string& text) {
    return text.empty() ? nullptr : text.data();
}

bool RegistryDeclaresMapi() {
    UniqueRegKey key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows Messaging Subsystem", 0, KEY_QUERY_VALUE,
                      key.Put()) != ERROR_SUCCESS)
        return false;
    wchar_t value[8] = {};
    // One wchar_t is held back so the zero-filled array always stays terminated. At most 7
    // characters fit; a longer value fails the query and reads as "not declared".
    DWORD bytes = sizeof value - sizeof(wchar_t);
    DWORD type = 0;
    if (RegQueryValueExW(key.Get(), L"MAPI", nullptr, &type, reinterpret_cast<BYTE*>(value), &bytes) != ERROR_SUCCESS)
        return false;
    // Only a string value of exactly "1" counts. Another type, or any other text, means no
    // provider.
    return type == REG_SZ && std::wstring(value) == L"1";
}

}  // namespace

bool SimpleMapiAvailable() {
    // The registry is checked first, and win.ini's [Mail] section second.
    return RegistryDeclaresMapi() || GetProfileIntW(L"Mail", L"MAPI", 0) == 1;
}

int SendMail(HWND owner, const MailFields& fields) {
    if (!SimpleMapiAvailable()) return kMailUnavailable;
    // The module is freed when mapi goes out of scope, which happens only after sendMail has
    // returned.
    UniqueModule mapi(LoadLibraryW(L"mapi32.dll"));
    if (!mapi) return kMailUnavailable;
    auto* sendMail =
        reinterpret_cast<LPMAPISENDMAIL>(reinterpret_cast<void*>(GetProcAddress(mapi.Get(), "MAPISendMail")));
    if (!sendMail) return kMailUnavailable;

    // Every string of the message lives here until the call has returned.
    std::string to = ToAnsi(fields.Value(L"To"));
    std::string address = to.empty() ? std::string() : "SMTP:" + to;
    std::string subject = ToAnsi(fields.Value(L"Subject"));
    std::string body = ToAnsi(fields.Value(L"Body"));
    const std::vector<std::wstring> attachments = MailAttachments(fields);
    std::vector<std::string> paths;
    std::vector<std::string> names;
    for (const auto& path : attachments) {
        paths.push_back(ToAnsi(path));
        // Each attachment's shown name is only the file-name part of its path.
        names.push_back(ToAnsi(FileNamePart(path)));
    }

    MapiRecipDesc recipient{};
    recipient.ulRecipClass = MAPI_TO;
    recipient.lpszName = to.data();
    recipient.lpszAddress = address.data();

    // paths and names are not changed after this point, so the pointers stored below stay valid.
    std::vector<MapiFileDesc> files(attachments.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        files[i].ulReserved = 0;
        files[i].flFlags = 0;
        files[i].nPosition = static_cast<ULONG>(-1);  // not placed in the body text
        files[i].lpszPathName = paths[i].data();
        files[i].lpszFileName = names[i].data();
        files[i].lpFileType = nullptr;
    }

    MapiMessage message{};
    message.lpszSubject = OrNull(subject);
    message.lpszNoteText = OrNull(body);
    // An empty "To" leaves the message with no recipients, so the compose dialog can ask for them.
    message.nRecipCount = to.empty() ? 0 : 1;
    message.lpRecips = to.empty() ? nullptr : &recipient;
    message.nFileCount = static_cast<ULONG>(files.size());
    message.lpFiles = files.empty() ? nullptr : files.data();

    // Always starts a new session and allows a logon prompt. The compose dialog is requested only
    // when there is an owner window.
    FLAGS flags = MAPI_LOGON_UI | MAPI_NEW_SESSION;
    if (owner) flags |= MAPI_DIALOG;
    // This stays kMailUnavailable when the provider throws instead of returning.
    ULONG result = kMailUnavailable;
    try {
        // The owner window is passed as the UI parent parameter. Reserved and session arguments
        // are 0.
        result = sendMail(0, reinterpret_cast<ULONG_PTR>(owner), &message, flags, 0);
    } catch (...) {
        // A provider that raises: a bare warning, then the strings are freed as usual.
        MessageBoxW(owner, L"", L"", MB_OK | MB_ICONWARNING);
    }
    return static_cast<int>(result);
}

}  // namespace hsc
