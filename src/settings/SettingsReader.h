#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "settings/ProfileStore.h"

namespace hsc {

// One key of a settings file as the program ships it.
struct ShippedValue {
    const wchar_t* section;
    const wchar_t* key;
    const wchar_t* value;
};

// The values of the default Config.ini and HotKey.ini laid beside the program.
std::span<const ShippedValue> ShippedConfig();
std::span<const ShippedValue> ShippedHotKeys();
// The shipped text of a key (sections and keys compare without case); empty when it has none.
std::wstring ShippedValueOf(std::span<const ShippedValue> file, const std::wstring& section, const std::wstring& key);

// A value that reading found unusable and replaced by its shipped default.
struct SettingsProblem {
    std::wstring file;  // "config.ini"
    std::wstring section;
    std::wstring key;
    std::wstring value;  // as the file holds it
    std::wstring why;    // what the program does instead; empty: the key takes its default
    bool operator==(const SettingsProblem&) const = default;
};
using SettingsProblems = std::vector<SettingsProblem>;

// The message that names every problem once: file, section, key and value.
std::wstring SettingsProblemsText(const SettingsProblems& problems);

// Reads one settings file by the program's rules: a missing key takes its
// shipped default; a value that is not a decimal integer, or lies outside the
// key's range, is noted among the problems and takes the shipped default too.
// So no single damaged value can stop the program or hide or delete anything.
class SettingsReader {
public:
    SettingsReader(const ProfileStore& store, std::wstring fileName, std::span<const ShippedValue> shipped,
                   SettingsProblems& problems);
    std::int32_t Int(const std::wstring& section, const std::wstring& key) const;
    std::int32_t Int(const std::wstring& section, const std::wstring& key, std::int32_t low, std::int32_t high) const;
    bool Flag(const std::wstring& section, const std::wstring& key) const { return Int(section, key) != 0; }
    // The key's text; the shipped text when the key is missing.
    std::wstring Text(const std::wstring& section, const std::wstring& key) const;

private:
    std::int32_t Shipped(const std::wstring& section, const std::wstring& key) const;
    const ProfileStore& store_;
    std::wstring fileName_;
    std::span<const ShippedValue> shipped_;
    SettingsProblems& problems_;
};

}  // namespace hsc
