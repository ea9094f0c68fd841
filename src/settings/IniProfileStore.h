#pragma once
#include <string>

#include "settings/ProfileStore.h"

namespace hsc {

// One INI file: read once and its values found as the platform's profile API
// finds them (IniValue), written as a whole new UTF-16 copy that replaces the
// old file in one step (write-through), so a crash leaves the old file or the
// new one, never a mix. An existing ANSI or UTF-8 file is converted on its
// first save without losing characters.
class IniProfileStore : public ProfileStore {
public:
    explicit IniProfileStore(std::wstring path);
    std::wstring ReadString(const std::wstring& section, const std::wstring& key,
                            const std::wstring& fallback) const override;
    // Raises UserError when the file exists but cannot be read.
    void WriteString(const std::wstring& section, const std::wstring& key, const std::wstring& value) override;
    // Raises UserError "Cannot create file ..." when the file cannot be replaced.
    void Commit() override;
    const std::wstring& Path() const { return path_; }

private:
    std::wstring path_;
    std::wstring text_;  // the new copy, once something is written
    // The file as read at the first ReadString, or as this store last committed it.
    mutable std::wstring committedText_;
    mutable bool committedLoaded_ = false;
    bool loaded_ = false;
    bool changed_ = false;
};

// The text of a settings file as the profile API reads it (UTF-16 with either
// byte order, UTF-8 with its mark, else the ANSI code page); empty when the
// file is missing. Raises UserError when it is there and cannot be read.
std::wstring ReadIniFileText(const std::wstring& path);

}  // namespace hsc
