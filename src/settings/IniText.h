#pragma once
#include <optional>
#include <span>
#include <string>

namespace hsc {

// Section and key names, and paths, compare without case.
bool EqualIgnoringCase(const std::wstring& a, const std::wstring& b);

// The text of an INI file with `key` in `section` set to `value`, the way the
// profile API writes it: the key's line replaced where the section has it,
// else added after the section's last line that is not blank, else the section
// added at the end. Names compare without case; every other line stays as it is.
std::wstring SetIniValue(const std::wstring& text, const std::wstring& section, const std::wstring& key,
                         const std::wstring& value);

// The value of `key` in `section` of an INI file's text, read the way the
// profile API reads it: the first section of that name, the first line of the
// key in it, blanks round the value dropped and then one pair of matching
// quotes round it. Nothing when the section or the key is missing, or when the
// key's first line has no "=".
std::optional<std::wstring> IniValue(const std::wstring& text, const std::wstring& section, const std::wstring& key);

// Whether the text holds the header of at least one of the sections: a file
// that holds none of its own sections (empty, cut short before its first
// section, overwritten with zeros or something else) is damaged.
bool HoldsAnySection(const std::wstring& text, std::span<const wchar_t* const> sections);

}  // namespace hsc
