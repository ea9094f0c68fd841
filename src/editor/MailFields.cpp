/*
 * Keeps a mail's fields as an ordered name/value list searched linearly. It builds the default
 * fields for a subject and its attachments, and reads attachment paths back through their numbered
 * keys.
 */
#include "editor/MailFields.h"

#include <algorithm>

namespace hsc {

void MailFields::Set(const std::wstring& name, const std::wstring& value) {
    auto found = std::find_if(items_.begin(), items_.end(), [&](const MailField& f) { return f.name == name; });
    if (found != items_.end()) {
        found->value = value;
    } else {
        // New names go at the end, so fields keep their insertion order.
        items_.push_back({name, value});
    }
}

std::wstring MailFields::Value(const std::wstring& name) const {
    auto found = std::find_if(items_.begin(), items_.end(), [&](const MailField& f) { return f.name == name; });
    return found != items_.end() ? found->value : std::wstring();
}

bool MailFields::Has(const std::wstring& name) const {
    return std::any_of(items_.begin(), items_.end(), [&](const MailField& f) { return f.name == name; });
}

std::wstring AttachmentKey(int n) {
    return L"Attachment" + std::to_wstring(n);
}

MailFields MakeMailFields(const std::wstring& subject, const std::vector<std::wstring>& attachments) {
    MailFields fields;
    fields.Set(L"To", L"");
    fields.Set(L"Subject", subject);
    fields.Set(L"Body", L"");
    // Keys count up from 0 with no gap, as MailAttachments expects; an empty path in the list ends
    // the read-back there.
    for (std::size_t i = 0; i < attachments.size(); ++i) fields.Set(AttachmentKey(static_cast<int>(i)), attachments[i]);
    return fields;
}

std::vector<std::wstring> MailAttachments(const MailFields& fields) {
    std::vector<std::wstring> paths;
    for (int n = 0;; ++n) {
        std::wstring path = fields.Value(AttachmentKey(n));
        if (path.empty()) break;
        paths.push_back(std::move(path));
    }
    return paths;
}

std::wstring FileNamePart(const std::wstring& path) {
    // Both separators are accepted; a path with neither comes back whole, and one ending in a
    // separator gives an empty name.
    const std::size_t folderEnd = path.find_last_of(L"\\/");
    return folderEnd == std::wstring::npos ? path : path.substr(folderEnd + 1);
}

}  // namespace hsc
