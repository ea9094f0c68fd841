/*
 * Finds and prepares the user data folder and its settings files, the capture folders and the
 * autostart entry in the Run key. GetUserDataFolder builds the folder path and creates it level by
 * level. SetAsideDamagedSettingsFiles moves unreadable or empty ini files aside, and
 * ProvisionSettingsFiles copies missing files from the program folder. Capture folders are checked
 * for writing with a probe file, and old captures are deleted by age. Failures that the user must
 * see are raised as UserError.
 */
#include <windows.h>

#include "settings/UserData.h"

#include <shlobj.h>

#include <cstdio>
#include <span>
#include <vector>

#include "settings/IniProfileStore.h"
#include "settings/IniText.h"
#include "settings/PurgeRule.h"
#include "settings/Settings.h"
#include "ui/Errors.h"
#include "ui/Handles.h"

namespace hsc {

namespace {

constexpr wchar_t kMakerFolder[] = L"Harrowmede\\";
constexpr wchar_t kProgramFolder[] = L"screen capture\\";
constexpr wchar_t kInitError[] = L"Can not initialized user data";
constexpr wchar_t kCreateError[] = L"Can not create user data";
constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// The sections each settings file must hold at least one of to be kept. kSettingsFiles pairs them
// with their file names.
constexpr const wchar_t* kConfigSections[] = {L"OutPut", L"Interface", L"Video", L"Audio", L"Other"};
constexpr const wchar_t* kHotKeySections[] = {L"HotKey"};
constexpr const wchar_t* kFrameSections[] = {L"Bolder"};
constexpr const wchar_t* kTextSections[] = {L"Figure", L"Text"};
constexpr const wchar_t* kDrawSections[] = {L"Draw"};

// The settings files of the user data folder, in the order they are provided, and their sections.
struct SettingsFile {
    const wchar_t* name;
    std::span<const wchar_t* const> sections;
};
constexpr SettingsFile kSettingsFiles[] = {{L"Config.ini", kConfigSections},
                                           {L"HotKey.ini", kHotKeySections},
                                           {L"Frame.ini", kFrameSections},
                                           {L"Text.ini", kTextSections},
                                           {L"Draw.ini", kDrawSections}};

// "Config (damaged 2026-12-13 21-15-00).ini" beside the file.
std::wstring SetAsideName(const std::wstring& folder, const std::wstring& name) {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    wchar_t stamp[40];
    swprintf(stamp, 40, L" (damaged %04u-%02u-%02u %02u-%02u-%02u)", now.wYear, now.wMonth, now.wDay, now.wHour,
             now.wMinute, now.wSecond);
    // The stamp goes before the extension, so "Config.ini" becomes "Config" + stamp + ".ini". The
    // stamp is at most about 32 characters, which fits in 40.
    const std::size_t dot = name.rfind(L'.');
    return folder + name.substr(0, dot) + stamp + name.substr(dot);
}

// Creates the folder unless it is there; false when it is still missing.
bool MakeFolder(const std::wstring& path) {
    if (FolderExists(path)) return true;
    if (CreateDirectoryW(path.c_str(), nullptr)) return true;
    // Someone else may have created it in the meantime.
    return GetLastError() == ERROR_ALREADY_EXISTS && FolderExists(path);
}

CalendarDate DateOf(const SYSTEMTIME& time) {
    return CalendarDate{time.wYear, time.wMonth, time.wDay};
}

HKEY RootOf(RunKeyScope scope) { return scope == RunKeyScope::User ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE; }

UniqueRegKey OpenRunKey(RunKeyScope scope, REGSAM access) {
    UniqueRegKey key;
    // A failed open leaves the returned key empty, and callers test it for that.
    if (RegOpenKeyExW(RootOf(scope), kRunKey, 0, access, key.Put()) != ERROR_SUCCESS) key.Release();
    return key;
}

[[noreturn]] void RefuseCaptureFolder(const std::wstring& folder, const wchar_t* why) {
    throw UserError(L"The capture folder " + folder + L" cannot be " + why + L".");
}

bool IsAbsolutePath(const std::wstring& path) {
    // Only "X:\" or "X:/" drive paths and "\\" network paths count. "C:folder" and "folder" do
    // not.
    const bool drive = path.size() >= 3 && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/');
    return drive || path.starts_with(L"\\\\");
}

// The user's local application-data folder: LOCALAPPDATA, which the system
// sets for every session to that folder, is read without loading the shell
// before the toolbar can show; the shell answers when it is not set to an
// absolute path.
std::wstring LocalAppDataFolder() {
    wchar_t buffer[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableW(L"LOCALAPPDATA", buffer, MAX_PATH);
    // GetEnvironmentVariableW returns the size needed when the value does not fit, so a length of
    // MAX_PATH or more means nothing usable was copied.
    if (length > 0 && length < MAX_PATH && IsAbsolutePath(buffer)) return buffer;
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, buffer)))
        throw UserError(kInitError);
    return buffer;
}

}  // namespace

bool FolderExists(const std::wstring& path) {
    if (path.empty()) return false;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool FileExists(const std::wstring& path) {
    // True for folders as well as files; any name that has attributes counts.
    return !path.empty() && GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::wstring ConfigFilePath() { return GetUserDataFolder() + kConfigFileName; }

std::wstring GetUserDataFolder() {
    std::wstring path = LocalAppDataFolder();
    if (path.empty() || path.back() != L'\\') path += L'\\';
    path += kMakerFolder;
    // Each level gets its own message: the outer folder reports kInitError, the program's own
    // folder kCreateError.
    if (!MakeFolder(path)) throw UserError(kInitError);
    path += kProgramFolder;
    if (!MakeFolder(path)) throw UserError(kCreateError);
    return path;
}

void EnsureTempFolder(const std::wstring& userDataFolder) {
    // Folder names compare without case, so an existing "temp\" will do.
    if (!MakeFolder(userDataFolder + L"Temp\\")) throw UserError(kCreateError);
}

SettingsProblems SetAsideDamagedSettingsFiles(const std::wstring& userDataFolder) {
    SettingsProblems problems;
    for (const SettingsFile& file : kSettingsFiles) {
        const std::wstring name = file.name;
        const std::wstring path = userDataFolder + name;
        // A missing file is left for ProvisionSettingsFiles to supply.
        if (!FileExists(path)) continue;
        std::wstring why;
        try {
            // A file is kept if it holds any one of its sections, even when others are missing.
            if (HoldsAnySection(ReadIniFileText(path), file.sections)) continue;
            why = L"holds none of its settings";
        } catch (const UserError& e) {
            why = L"cannot be read (" + e.Message() + L")";
        }
        const std::wstring aside = SetAsideName(userDataFolder, name);
        // Write-through makes the move reach the disk before the function returns. When the move
        // fails, the damaged file stays in place.
        if (MoveFileExW(path.c_str(), aside.c_str(), MOVEFILE_WRITE_THROUGH))
            why += L"; it is kept as " + aside + L" and the default settings take its place.";
        else
            why += L" and cannot be moved aside; the default values are used.";
        // The problem carries only the file name and the reason; the other fields stay empty.
        // Problems come in kSettingsFiles order.
        problems.push_back({name, L"", L"", L"", why});
    }
    return problems;
}

void ProvisionSettingsFiles(const std::wstring& userDataFolder, const std::wstring& programFolder) {
    for (const SettingsFile& file : kSettingsFiles) {
        const wchar_t* name = file.name;
        const std::wstring target = userDataFolder + name;
        // A file already present is never replaced; the copy's fail-if-exists flag guards this as
        // well. Run after SetAsideDamagedSettingsFiles, this puts a fresh copy where a damaged
        // file was moved.
        if (GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES) continue;
        CopyFileW((programFolder + name).c_str(), target.c_str(), TRUE);
    }
}

std::wstring ProgramPath() {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        // A truncated name comes back with the full buffer length, so the buffer doubles (260,
        // 520, …) until the name fits.
        if (length < buffer.size()) return std::wstring(buffer.data(), length);
        buffer.resize(buffer.size() * 2);
    }
}

std::wstring ProgramFolder() {
    const std::wstring path = ProgramPath();
    const auto slash = path.find_last_of(L"\\/");
    // The folder keeps its trailing separator; a path with no separator gives an empty folder.
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

int CountOtherPictures(const std::wstring& folder) {
    int count = 0;
    WIN32_FIND_DATAW found{};
    UniqueFindHandle search(FindFirstFileW((folder + L"*.bmp").c_str(), &found));
    if (!search) return 0;
    do {
        // Only .bmp files whose names are not capture names are counted, because those are the
        // user's own pictures.
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && !IsCaptureFileName(found.cFileName)) ++count;
    } while (FindNextFileW(search.Get(), &found));
    return count;
}

void PurgeOldCaptures(const std::wstring& folder, int saveDaysPosition) {
    // With no day limit for this position, nothing is deleted.
    if (!SaveDaysLimit(saveDaysPosition)) return;
    SYSTEMTIME now{};
    GetLocalTime(&now);
    const CalendarDate today = DateOf(now);

    WIN32_FIND_DATAW found{};
    UniqueFindHandle search(FindFirstFileW((folder + L"*.bmp").c_str(), &found));
    if (!search) return;
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
        // Only files with capture names are ever deleted; other pictures in the folder are left
        // alone.
        if (!IsCaptureFileName(found.cFileName)) continue;
        SYSTEMTIME created{};
        if (!FileTimeToSystemTime(&found.ftCreationTime, &created)) continue;
        // The age is the number of calendar days from the creation date to today.
        // ShouldDeleteCapture compares it with the limit for the list position. A failed delete is
        // ignored.
        if (ShouldDeleteCapture(DaysBetween(DateOf(created), today), saveDaysPosition)) {
            DeleteFileW((folder + found.cFileName).c_str());
        }
    } while (FindNextFileW(search.Get(), &found));
}

void PrepareCaptureFolder(const std::wstring& folder) {
    // Creates every missing level; a relative path or a file of that name is refused.
    const int created = SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
    // An existing folder is accepted only if it really is a folder.
    if (created != ERROR_SUCCESS && !(created == ERROR_ALREADY_EXISTS && FolderExists(folder)))
        RefuseCaptureFolder(folder, L"created");
    // The process id in the name keeps two running instances from probing with the same file.
    // CREATE_NEW fails if a file of that name is already there.
    const std::wstring probe = folder + L"~hsc" + std::to_wstring(GetCurrentProcessId()) + L".tmp";
    UniqueFile file(
        CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY, nullptr));
    if (!file) RefuseCaptureFolder(folder, L"written");
    // The handle is closed before the delete.
    file.Reset();
    DeleteFileW(probe.c_str());
}

std::optional<std::wstring> ReadAutostartValue(RunKeyScope scope) {
    const UniqueRegKey key = OpenRunKey(scope, KEY_QUERY_VALUE);
    if (!key) return std::nullopt;
    DWORD type = 0;
    DWORD bytes = 0;
    if (RegQueryValueExW(key.Get(), kAutostartValueName, nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    // One extra zero character ends the text even when the stored value lacks its own terminator.
    std::vector<wchar_t> data(bytes / sizeof(wchar_t) + 1, L'\0');
    bytes = static_cast<DWORD>(data.size() * sizeof(wchar_t));
    if (RegQueryValueExW(key.Get(), kAutostartValueName, nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                         &bytes) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    // A value that is present but not a string gives an empty text, not nullopt, so callers can
    // tell it apart from a missing value.
    if (type != REG_SZ && type != REG_EXPAND_SZ) return std::wstring();
    return std::wstring(data.data());
}

void WriteAutostartValue(const std::wstring& programPath) {
    UniqueRegKey key;
    // The size includes the terminating zero.
    const DWORD bytes = static_cast<DWORD>((programPath.size() + 1) * sizeof(wchar_t));
    // Writing always goes to the current user's Run key, whatever scope was read.
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, key.Put(), nullptr) !=
            ERROR_SUCCESS ||
        RegSetValueExW(key.Get(), kAutostartValueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(programPath.c_str()),
                       bytes) != ERROR_SUCCESS) {
        throw UserError(std::wstring(L"Failed to set data for '") + kAutostartValueName + L"'");
    }
}

bool DeleteAutostartValue(RunKeyScope scope) {
    // A value that is not there counts as deleted. Otherwise, false means the key could not be
    // opened for writing or the delete failed.
    if (!ReadAutostartValue(scope)) return true;
    const UniqueRegKey key = OpenRunKey(scope, KEY_SET_VALUE);
    return key && RegDeleteValueW(key.Get(), kAutostartValueName) == ERROR_SUCCESS;
}

}  // namespace hsc
