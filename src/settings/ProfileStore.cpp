/*
 * Keeps a profile in a map keyed by lowercased section and key. Reads, writes and Contains all
 * pass through Normalize, so "Video" and "VIDEO" reach one entry. Commit stays the base class's
 * no-op.
 */
#include "settings/ProfileStore.h"

#include <cwctype>

namespace hsc {

std::pair<std::wstring, std::wstring> MemoryProfileStore::Normalize(const std::wstring& section,
                                                                    const std::wstring& key) {
    auto lower = [](std::wstring text) {
        // Lowercases each character with towlower under the current C locale.
        for (auto& c : text) c = static_cast<wchar_t>(std::towlower(c));
        return text;
    };
    return {lower(section), lower(key)};
}

std::wstring MemoryProfileStore::ReadString(const std::wstring& section, const std::wstring& key,
                                            const std::wstring& fallback) const {
    auto it = values_.find(Normalize(section, key));
    // A key stored with an empty value returns that empty value, not the fallback.
    return it == values_.end() ? fallback : it->second;
}

void MemoryProfileStore::WriteString(const std::wstring& section, const std::wstring& key,
                                     const std::wstring& value) {
    // A second write to the same key, in any case, replaces the first.
    values_[Normalize(section, key)] = value;
}

bool MemoryProfileStore::Contains(const std::wstring& section, const std::wstring& key) const {
    return values_.count(Normalize(section, key)) != 0;
}

}  // namespace hsc
