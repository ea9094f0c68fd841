/*
 * Reads and writes INI values on text held in memory rather than through the profile API. Reads
 * use committedText_, loaded once from the file; writes edit text_, loaded from the file on the
 * first write, and Commit writes text_ atomically as UTF-16 with a byte-order mark and makes it
 * the committed text. Writes are therefore not seen by reads until Commit.
 */
#include <windows.h>

#include "settings/IniProfileStore.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "image/ImageFiles.h"
#include "settings/IniText.h"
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
    // An empty value stays unquoted.
    if (value.empty()) return value;
    const bool blankAtEdge = IsBlank(value.front()) || IsBlank(value.back());
    const bool quoted = value.size() > 1 && IsQuote(value.front()) && value.back() == value.front();
    // " " becomes "\" \"" and 'x' becomes "'x'" in double quotes; 'x" is left alone, its ends
    // differing.
    return blankAtEdge || quoted ? L'"' + value + L'"' : value;
}

std::wstring Decode(const std::vector<std::uint8_t>& bytes) {
    const std::size_t size = bytes.size();
    // A UTF-16 byte-order mark in either order; FF FE 41 00 decodes to "A", and a trailing odd
    // byte is ignored.
    if (size >= 2 && ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF))) {
        const bool bigEndian = bytes[0] == 0xFE;
        std::wstring text;
        for (std::size_t i = 2; i + 1 < size; i += 2) {
            const unsigned low = bytes[i + (bigEndian ? 1 : 0)], high = bytes[i + (bigEndian ? 0 : 1)];
            text += static_cast<wchar_t>(low | high << 8);
        }
        return text;
    }
    const bool utf8 = size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF;
    const std::size_t skip = utf8 ? 3 : 0;
    // An empty file, or one holding only the UTF-8 mark, skips the conversion calls with a zero
    // length.
    if (size == skip) return L"";
    // Without a mark the bytes are read in the system ANSI code page.
    const UINT codePage = utf8 ? CP_UTF8 : CP_ACP;
    const auto* data = reinterpret_cast<const char*>(bytes.data() + skip);
    const int count = static_cast<int>(size - skip);
    // The first call measures, the second converts; a failed measure leaves the text empty.
    const int length = MultiByteToWideChar(codePage, 0, data, count, nullptr, 0);
    std::wstring text(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(codePage, 0, data, count, text.data(), length);
    return text;
}

std::vector<std::uint8_t> EncodeUtf16(const std::wstring& text) {
    // Little-endian mark, then each unit low byte first, which Decode reads back.
    std::vector<std::uint8_t> bytes{0xFF, 0xFE};
    bytes.reserve(2 + text.size() * 2);
    for (const wchar_t c : text) {
        bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>((c >> 8) & 0xFF));
    }
    return bytes;
}

}  // namespace

std::wstring ReadIniFileText(const std::wstring& path) {
    UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        const DWORD error = GetLastError();
        // A missing file or folder reads as empty; any other error is raised.
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return L"";
        throw UserError(L"Cannot open file \"" + path + L"\". " + SystemErrorText(error));
    }
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[16384];
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(file.Get(), buffer, sizeof buffer, &read, nullptr))
            throw UserError(L"Cannot open file \"" + path + L"\". " + SystemErrorText(GetLastError()));
        // A read of zero bytes marks the end of the file.
        if (read == 0) break;
        bytes.insert(bytes.end(), buffer, buffer + read);
    }
    return Decode(bytes);
}

IniProfileStore::IniProfileStore(std::wstring path) : path_(std::move(path)) {}

std::wstring IniProfileStore::ReadString(const std::wstring& section, const std::wstring& key,
                                         const std::wstring& fallback) const {
    // The file is read once and its values found in memory: the profile API
    // opens the file again for every key.
    if (!committedLoaded_) {
        // Reads swallow this error, while WriteString lets the same error reach its caller.
        try {
            committedText_ = ReadIniFileText(path_);
        } catch (const UserError&) {
            // A file that cannot be read holds no values, as the profile API has it.
        }
        committedLoaded_ = true;
    }
    // IniValue gives nothing for an absent key, which yields the fallback.
    return IniValue(committedText_, section, key).value_or(fallback);
}

void IniProfileStore::WriteString(const std::wstring& section, const std::wstring& key, const std::wstring& value) {
    if (!loaded_) {
        text_ = ReadIniFileText(path_);
        loaded_ = true;
    }
    // Quoted so that the profile API would read back the value as written.
    text_ = SetIniValue(text_, section, key, ProtectValue(value));
    changed_ = true;
}

void IniProfileStore::Commit() {
    // Nothing changed since the last commit: the file is not rewritten.
    if (!changed_) return;
    WriteFileAtomically(path_, EncodeUtf16(text_));
    changed_ = false;
    // Reads from now on see the written values without reading the file again.
    committedText_ = text_;
    committedLoaded_ = true;
}

}  // namespace hsc
