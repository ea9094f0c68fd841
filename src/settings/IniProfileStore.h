#pragma once
#include <string>

#include "settings/ProfileStore.h"

namespace hsc {

// One INI file through the platform's profile API. A file it has to create is
// created as UTF-16 with a byte-order mark, so that the profile API keeps
// non-ANSI text (folder paths, key characters 128..255) as it is; an existing
// file keeps its encoding.
class IniProfileStore : public ProfileStore {
public:
    explicit IniProfileStore(std::wstring path);
    std::wstring ReadString(const std::wstring& section, const std::wstring& key,
                            const std::wstring& fallback) const override;
    // Raises UserError when the file cannot be written.
    void WriteString(const std::wstring& section, const std::wstring& key, const std::wstring& value) override;
    const std::wstring& Path() const { return path_; }

private:
    void CreateUnicodeFileIfMissing() const;
    std::wstring path_;
};

}  // namespace hsc
