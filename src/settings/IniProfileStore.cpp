#include <windows.h>

#include "settings/IniProfileStore.h"

#include <utility>
#include <vector>

#include "ui/Errors.h"
#include "ui/Handles.h"

namespace hsc {

namespace {

bool IsBlank(wchar_t c) {
    return c == L' ' || c == L'\t';
}
bool IsQuote(wchar_t c) {
    return c == L'"' || c == L'\'';
}

// The profile API trims blanks around a value and drops one pair of quotes
// around it when reading; quoting such a value keeps it as written (a Space
// or Tab hot key, for one).
std::wstring ProtectValue(const std::wstring& value) {
    if (value.empty()) return value;
    const bool blankAtEdge = IsBlank(value.front()) || IsBlank(value.back());
    const bool quoted = value.size() > 1 && IsQuote(value.front()) && value.back() == value.front();
    return blankAtEdge || quoted ? L'"' + value + L'"' : value;
}

}  // namespace

IniProfileStore::IniProfileStore(std::wstring path) : path_(std::move(path)) {}

std::wstring IniProfileStore::ReadString(const std::wstring& section, const std::wstring& key,
                                         const std::wstring& fallback) const {
    std::vector<wchar_t> buffer(256);
    for (;;) {
        const DWORD size = static_cast<DWORD>(buffer.size());
        const DWORD length = GetPrivateProfileStringW(section.c_str(), key.c_str(), fallback.c_str(), buffer.data(),
                                                      size, path_.c_str());
        // A full buffer means the value may have been cut short.
        if (length + 1 < size) return std::wstring(buffer.data(), length);
        buffer.resize(buffer.size() * 2);
    }
}

void IniProfileStore::CreateUnicodeFileIfMissing() const {
    UniqueFile file(CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        // Already there: keep whatever encoding it has.
        if (GetLastError() == ERROR_FILE_EXISTS) return;
        throw UserError(L"Unable to write to " + path_);
    }
    static constexpr BYTE kBom[] = {0xFF, 0xFE};
    DWORD written = 0;
    if (!WriteFile(file.Get(), kBom, sizeof kBom, &written, nullptr) || written != sizeof kBom) {
        file.Reset();
        DeleteFileW(path_.c_str());
        throw UserError(L"Unable to write to " + path_);
    }
}

void IniProfileStore::WriteString(const std::wstring& section, const std::wstring& key, const std::wstring& value) {
    CreateUnicodeFileIfMissing();
    if (!WritePrivateProfileStringW(section.c_str(), key.c_str(), ProtectValue(value).c_str(), path_.c_str())) {
        throw UserError(L"Unable to write to " + path_);
    }
}

}  // namespace hsc
