#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace hsc {

// A folder of its own under the system's temporary folder for the converted
// copies a mail attaches, so a copy keeps the capture's name (0.jpg for 0.bmp),
// which the recipient sees, without touching a file of that name anywhere else.
// The folder and everything put in it go when the object does.
class MailFolder {
public:
    MailFolder() = default;
    MailFolder(const MailFolder&) = delete;
    MailFolder& operator=(const MailFolder&) = delete;
    ~MailFolder();

    // The path of a file named `name` in the folder, which is made on first use.
    // Raises UserError when no folder can be made.
    std::wstring PathFor(const std::wstring& name);
    // A file written in the folder, removed with it.
    void Keep(const std::wstring& path) { files_.push_back(path); }

private:
    std::wstring folder_;
    std::vector<std::wstring> files_;
};

}  // namespace hsc
