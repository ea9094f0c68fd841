#pragma once
#include <map>
#include <string>
#include <utility>

namespace hsc {

// One INI file. Reads see the file as last committed; writes collect in a new
// copy of the whole file, which Commit puts in place of the old in one step.
class ProfileStore {
public:
    virtual ~ProfileStore() = default;
    // The key's text, or fallback when the key, its section or the file is missing.
    virtual std::wstring ReadString(const std::wstring& section, const std::wstring& key,
                                    const std::wstring& fallback) const = 0;
    virtual void WriteString(const std::wstring& section, const std::wstring& key,
                             const std::wstring& value) = 0;
    // Replaces the file with every value written since it was opened; nothing
    // written reaches the file without it.
    virtual void Commit() {}
};

// A profile held in memory; section and key names compare without case, as in INI files.
class MemoryProfileStore : public ProfileStore {
public:
    std::wstring ReadString(const std::wstring& section, const std::wstring& key,
                            const std::wstring& fallback) const override;
    void WriteString(const std::wstring& section, const std::wstring& key,
                     const std::wstring& value) override;
    bool Contains(const std::wstring& section, const std::wstring& key) const;

private:
    static std::pair<std::wstring, std::wstring> Normalize(const std::wstring& section,
                                                           const std::wstring& key);
    std::map<std::pair<std::wstring, std::wstring>, std::wstring> values_;
};

}  // namespace hsc
