#pragma once
#include <string>
#include <vector>

namespace hsc {

struct MailField {
    std::wstring name;
    std::wstring value;
};

// The ordered name=value list a mail is described by: "To", "Subject", "Body" and
// "Attachment0", "Attachment1", ... for the attached files. Names are matched exactly.
class MailFields {
public:
    // Replaces the value of an existing name, else appends the pair.
    void Set(const std::wstring& name, const std::wstring& value);
    // The value of a name; empty when the name is missing.
    std::wstring Value(const std::wstring& name) const;
    bool Has(const std::wstring& name) const;
    const std::vector<MailField>& Items() const { return items_; }

private:
    std::vector<MailField> items_;
};

// "Attachment" followed by n in decimal.
std::wstring AttachmentKey(int n);

// "To" and "Body" empty, the subject, then the paths as "Attachment0".. in order.
MailFields MakeMailFields(const std::wstring& subject, const std::vector<std::wstring>& attachments);

// The attachment paths: from "Attachment0" upward until the first missing or empty one.
std::vector<std::wstring> MailAttachments(const MailFields& fields);

// The path without its folders (after the last '\' or '/').
std::wstring FileNamePart(const std::wstring& path);

}  // namespace hsc
