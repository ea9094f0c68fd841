/*
 * Reads and edits INI text in memory the way the profile API would, without touching any file.
 * LinesOf splits the text into offset records; SectionName and KeyOf classify one line each.
 * SetIniValue, IniValue and HoldsAnySection each walk those lines in order, tracking whether they
 * are inside the wanted section. No state is kept between calls.
 */
#include "settings/IniText.h"

#include <cwctype>
#include <vector>

namespace hsc {

namespace {

// Lines this code adds always end in CR LF, whatever line ends the rest of the text uses.
constexpr wchar_t kLineEnd[] = L"\r\n";

// Offsets into the text rather than copies, so SetIniValue can splice the original text around a
// line.
struct Line {
    std::size_t begin;  // first character
    std::size_t end;    // past the last character before the line end
    std::size_t next;   // first character of the next line
};

// Accepts LF or CR LF endings; empty text gives no lines, and a final line end adds no empty line.
// For example, "a\r\nb" gives {0,1,3} and {3,4,4}.
std::vector<Line> LinesOf(const std::wstring& text) {
    std::vector<Line> lines;
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find(L'\n', begin);
        const std::size_t next = end == std::wstring::npos ? text.size() : end + 1;
        if (end == std::wstring::npos) end = text.size();
        // Drops only the CR just before the LF, or at the very end of the text; any other CR stays
        // part of the line.
        if (end > begin && text[end - 1] == L'\r') --end;
        lines.push_back({begin, end, next});
        begin = next;
    }
    return lines;
}

// Only spaces and tabs count as blanks, so other white space stays in names and values.
bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

// Trims the half-open range [begin, end); a range that is all blanks gives an empty string.
std::wstring Trimmed(const std::wstring& text, std::size_t begin, std::size_t end) {
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

// The name of a section header line ("[Video]" gives "Video"), or false.
bool SectionName(const std::wstring& text, const Line& line, std::wstring& name) {
    const std::wstring trimmed = Trimmed(text, line.begin, line.end);
    if (trimmed.empty() || trimmed.front() != L'[') return false;
    const std::size_t close = trimmed.find(L']');
    // A header without "]" still counts and its name runs to the line end; text after "]" is
    // ignored, so "[ Video ]x" gives "Video".
    name = Trimmed(trimmed, 1, close == std::wstring::npos ? trimmed.size() : close);
    return true;
}

bool KeyOf(const std::wstring& text, const Line& line, const std::wstring& key) {
    // The search may run past this line, so an "=" beyond line.end is treated as absent and the
    // whole line is taken as the key.
    const std::size_t equals = text.find(L'=', line.begin);
    const std::size_t keyEnd = equals == std::wstring::npos || equals > line.end ? line.end : equals;
    return EqualIgnoringCase(Trimmed(text, line.begin, keyEnd), key);
}

}  // namespace

// Compares one character at a time with towlower under the current C locale; strings of different
// lengths never match.
bool EqualIgnoringCase(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::towlower(static_cast<std::wint_t>(a[i])) != std::towlower(static_cast<std::wint_t>(b[i])))
            return false;
    }
    return true;
}

std::wstring SetIniValue(const std::wstring& text, const std::wstring& section, const std::wstring& key,
                         const std::wstring& value) {
    // Written with no blanks round "=" and with no quoting, even if the value holds quotes or
    // blanks.
    const std::wstring entry = key + L"=" + value;
    const std::vector<Line> lines = LinesOf(text);
    bool inSection = false;
    std::size_t insertAt = std::wstring::npos;  // after the section's last line that is not blank
    for (const Line& line : lines) {
        std::wstring name;
        if (SectionName(text, line, name)) {
            // The first section of that name decides; reaching the next header ends the search, so
            // later duplicates are left untouched.
            if (inSection) break;
            inSection = EqualIgnoringCase(name, section);
            // Starts right after the header, so an entry added to an empty section lands directly
            // below it.
            if (inSection) insertAt = line.next;
            continue;
        }
        if (!inSection) continue;
        // Replaces only the first matching key line and keeps that line's own line end.
        if (KeyOf(text, line, key)) return text.substr(0, line.begin) + entry + text.substr(line.end);
        // Trailing blank lines stay after the new entry: "[A]\r\nx=1\r\n\r\n[B]" given y=2 becomes
        // "[A]\r\nx=1\r\ny=2\r\n\r\n[B]".
        if (!Trimmed(text, line.begin, line.end).empty()) insertAt = line.next;
    }
    if (insertAt != std::wstring::npos) {
        std::wstring before = text.substr(0, insertAt);
        // The section's last line may be the file's, without a line end.
        if (!before.empty() && before.back() != L'\n') before += kLineEnd;
        return before + entry + kLineEnd + text.substr(insertAt);
    }
    // The section is missing, so it is appended: "" becomes "[S]\r\nk=v\r\n".
    std::wstring result = text;
    if (!result.empty() && result.back() != L'\n') result += kLineEnd;
    return result + L"[" + section + L"]" + kLineEnd + entry + kLineEnd;
}

std::optional<std::wstring> IniValue(const std::wstring& text, const std::wstring& section, const std::wstring& key) {
    bool inSection = false;
    for (const Line& line : LinesOf(text)) {
        std::wstring name;
        if (SectionName(text, line, name)) {
            // Past the first section of that name, so a later duplicate section is never read.
            if (inSection) return std::nullopt;
            inSection = EqualIgnoringCase(name, section);
            continue;
        }
        if (!inSection || !KeyOf(text, line, key)) continue;
        // The key's first line decides: without "=" the key has no value.
        const std::size_t equals = text.find(L'=', line.begin);
        if (equals == std::wstring::npos || equals > line.end) return std::nullopt;
        std::wstring value = Trimmed(text, equals + 1, line.end);
        // Strips one pair of quotes only when both ends match and at least two characters remain:
        // ` k = "a b" ` gives a b, while a lone quote is kept as it is.
        const bool quoted = value.size() > 1 && (value.front() == L'"' || value.front() == L'\'') &&
                            value.back() == value.front();
        return quoted ? value.substr(1, value.size() - 2) : value;
    }
    return std::nullopt;
}

// Any header anywhere in the text counts; an empty list of sections always gives false.
bool HoldsAnySection(const std::wstring& text, std::span<const wchar_t* const> sections) {
    for (const Line& line : LinesOf(text)) {
        std::wstring name;
        if (!SectionName(text, line, name)) continue;
        for (const wchar_t* section : sections) {
            if (EqualIgnoringCase(name, section)) return true;
        }
    }
    return false;
}

}  // namespace hsc
