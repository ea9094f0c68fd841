// Stand-in Simple MAPI provider: MAPISendMail writes what it was handed to the log
// (HSC_FAKE_LOG, else mapi32.log beside the DLL) and reports success. Tests put it
// beside the exe and run with WINEDLLOVERRIDES="mapi32=n,b" (or load it by path
// first), so it answers instead of Wine's own mapi32.
//
// One record per call, "key=value" lines in UTF-8 (backslashes and line breaks in
// values escaped as in C), from "call=MAPISendMail" to "end". A null string member
// is written as "key.null=1" instead of "key=...".
#include <windows.h>
#include <mapi.h>

#include <string>

#include "../FakeLog.h"

namespace {

HMODULE self = nullptr;

std::wstring FromAnsi(const char* text) {
    const int size = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (size <= 1) return {};
    std::wstring result(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text, -1, result.data(), size);
    result.resize(static_cast<std::size_t>(size - 1));
    return result;
}

class Record {
public:
    void Number(const std::wstring& key, unsigned long long value) {
        text_ += key + L"=" + std::to_wstring(value) + L"\n";
    }
    void Text(const std::wstring& key, const char* value) {
        if (value)
            text_ += key + L"=" + hsc::testing::Escaped(FromAnsi(value)) + L"\n";
        else
            text_ += key + L".null=1\n";
    }
    void Pointer(const std::wstring& key, const void* value) { Number(key + L".set", value ? 1 : 0); }
    const std::wstring& Get() const { return text_; }

private:
    std::wstring text_;
};

void RecordFile(Record& record, const std::wstring& prefix, const MapiFileDesc& file) {
    record.Number(prefix + L"reserved", file.ulReserved);
    record.Number(prefix + L"flags", file.flFlags);
    record.Number(prefix + L"position", file.nPosition);
    record.Text(prefix + L"path", file.lpszPathName);
    record.Text(prefix + L"name", file.lpszFileName);
    record.Pointer(prefix + L"type", file.lpFileType);
    // Whether the file was there when the mail was handed over, and its size.
    WIN32_FILE_ATTRIBUTE_DATA data{};
    const bool exists = file.lpszPathName &&
                        GetFileAttributesExW(FromAnsi(file.lpszPathName).c_str(), GetFileExInfoStandard, &data) &&
                        !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    record.Number(prefix + L"exists", exists ? 1 : 0);
    record.Number(prefix + L"size",
                  exists ? (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow : 0);
}

}  // namespace

extern "C" ULONG WINAPI MAPISendMail(LHANDLE session, ULONG_PTR uiParam, lpMapiMessage message, FLAGS flags,
                                     ULONG reserved) {
    Record record;
    record.Number(L"session", session);
    record.Number(L"uiparam", uiParam);
    record.Number(L"flags", flags);
    record.Number(L"reserved", reserved);
    record.Pointer(L"message", message);
    if (message) {
        record.Number(L"message.reserved", message->ulReserved);
        record.Text(L"subject", message->lpszSubject);
        record.Text(L"note", message->lpszNoteText);
        record.Text(L"messagetype", message->lpszMessageType);
        record.Number(L"message.flags", message->flFlags);
        record.Pointer(L"originator", message->lpOriginator);
        record.Number(L"recipients", message->nRecipCount);
        for (ULONG i = 0; i < message->nRecipCount && message->lpRecips; ++i) {
            const std::wstring prefix = L"recipient" + std::to_wstring(i) + L".";
            record.Number(prefix + L"class", message->lpRecips[i].ulRecipClass);
            record.Text(prefix + L"name", message->lpRecips[i].lpszName);
            record.Text(prefix + L"address", message->lpRecips[i].lpszAddress);
        }
        record.Number(L"files", message->nFileCount);
        for (ULONG i = 0; i < message->nFileCount && message->lpFiles; ++i)
            RecordFile(record, L"file" + std::to_wstring(i) + L".", message->lpFiles[i]);
    }
    hsc::testing::AppendToFakeLog(hsc::testing::FakeLogPath(self, L"mapi32.log"),
                                  hsc::testing::Utf8(L"call=MAPISendMail\n" + record.Get() + L"end\n"));
    return SUCCESS_SUCCESS;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) self = instance;
    return TRUE;
}
