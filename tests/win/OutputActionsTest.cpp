/*
 * Tests the editor's output actions against the Windows services they drive: the clipboard, a test
 * printer that prints into a file, Simple MAPI mail, shell launches and the common save dialog.
 * Each test sets up process-wide state through scoped helpers: scratch folders, environment
 * variables, registry and win.ini entries, and the current folder. Their destructors put the old
 * state back in the reverse order of declaration. Mail and Paint are answered by fake programs
 * beside the test exe, and the tests read back what those fakes log to the file named by
 * HSC_FAKE_LOG. The save-dialog tests drive the modal dialog from a second thread while the test's
 * own thread blocks inside it.
 */
#include <windows.h>
#include <commdlg.h>
#include <dlgs.h>
#include <gtest/gtest.h>
#include <winspool.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../helpers/PrinterInstall.h"
#include "ScratchFiles.h"
#include "editor/Clipboard.h"
#include "editor/MailFields.h"
#include "editor/Printing.h"
#include "editor/SaveDialog.h"
#include "editor/SendMail.h"
#include "editor/ShellActions.h"
#include "image/Image.h"
#include "ui/Errors.h"
#include "ui/Handles.h"

namespace hsc {
namespace {

std::wstring ExeFolder() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

// GetTempPathW's result ends in a backslash, so names are appended to it directly.
std::wstring TempFolder() {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    return temp;
}

using testing::WriteBytes;

// A fresh folder (with a space in its name), removed afterwards.
class ScratchFolder : public testing::ScratchFolder {
public:
    // Names built here contain spaces, so every path that the code under test gets from Path()
    // must survive a space; file names are appended straight onto Path().
    explicit ScratchFolder(const std::wstring& tag) : testing::ScratchFolder(L"hsc outputs " + tag) {}
};

// Sets an environment variable of this process for one test.
class ScopedEnvironment {
public:
    // GetEnvironmentVariableW returns 0 for an unset variable and a size of 32768 or more when the
    // buffer is too small; either way the old value counts as absent.
    ScopedEnvironment(const wchar_t* name, const std::wstring& value) : name_(name) {
        wchar_t old[32768] = {};
        const DWORD length = GetEnvironmentVariableW(name, old, 32768);
        had_ = length > 0 && length < 32768;
        old_ = had_ ? old : L"";
        SetEnvironmentVariableW(name, value.c_str());
    }
    // A null value removes the variable, so a variable that did not exist before the test is gone
    // again after it.
    ~ScopedEnvironment() { SetEnvironmentVariableW(name_.c_str(), had_ ? old_.c_str() : nullptr); }
    const std::wstring& Old() const { return old_; }

private:
    std::wstring name_;
    std::wstring old_;
    bool had_ = false;
};

// The broad sharing flags let it read a file that another process still has open for writing; the
// loop ends at end of file, where ReadFile succeeds with 0 bytes, or on an error, and an
// unopenable file gives an empty string.
std::string ReadBytes(const std::wstring& path) {
    UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return {};
    std::string bytes;
    char buffer[65536];
    DWORD read = 0;
    while (ReadFile(file.Get(), buffer, sizeof buffer, &read, nullptr) && read > 0) bytes.append(buffer, read);
    return bytes;
}

// Converts in two passes: the call without a buffer returns the byte count, and the second call
// fills a string of exactly that size.
std::string Utf8(const std::wstring& text) {
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
    return bytes;
}

// Polls for a condition; the machines are shared and slow at times.
bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
    // Checks every 20 ms until the deadline and then once more, so a condition that turns true
    // during the last sleep is still seen.
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        Sleep(20);
    }
    return condition();
}

// A picture whose every pixel differs: red = x, green = y, blue = x ^ y.
Image Pattern(int width, int height) {
    // The masks keep each channel in 0..255 for sizes above 256; e.g. pixel (5, 3) is Rgb(5, 3,
    // 6).
    Image picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) picture.At(x, y) = Rgb(x & 0xFF, y & 0xFF, (x ^ y) & 0xFF);
    return picture;
}

// --- Clipboard -----------------------------------------------------------------

TEST(Clipboard, ReplacesTheContentsWithA24BitDib) {
    // Text is put on the clipboard first, so the test can see that the copy replaces the contents
    // rather than adding to them.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    const wchar_t text[] = L"old contents";
    HGLOBAL textMemory = GlobalAlloc(GMEM_MOVEABLE, sizeof text);
    std::memcpy(GlobalLock(textMemory), text, sizeof text);
    GlobalUnlock(textMemory);
    // Once SetClipboardData succeeds, the clipboard owns the memory, so it is not freed here.
    ASSERT_TRUE(SetClipboardData(CF_UNICODETEXT, textMemory));
    CloseClipboard();

    const Image picture = Pattern(7, 5);  // odd width: rows are padded
    CopyPictureToClipboard(nullptr, picture);

    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    // The DIB is what is read below; CF_BITMAP shows that the bitmap form is offered as well.
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
    HANDLE data = GetClipboardData(CF_DIB);
    ASSERT_NE(data, nullptr);
    const auto* bytes = static_cast<const std::uint8_t*>(GlobalLock(data));
    ASSERT_NE(bytes, nullptr);
    const SIZE_T size = GlobalSize(data);
    BITMAPINFOHEADER header{};
    std::memcpy(&header, bytes, sizeof header);
    EXPECT_EQ(header.biSize, sizeof header);
    EXPECT_EQ(header.biWidth, 7);
    EXPECT_EQ(header.biHeight, 5);
    EXPECT_EQ(header.biBitCount, 24);
    EXPECT_EQ(header.biCompression, static_cast<DWORD>(BI_RGB));
    const std::size_t rowBytes = 24;  // 7 * 3 = 21, padded to 4
    ASSERT_GE(size, sizeof header + rowBytes * 5);
    for (int y = 0; y < 5; ++y) {
        // A positive biHeight means the rows are stored bottom-up, so picture row y is stored row
        // 4 - y; e.g. the top row is the fifth row stored.
        const std::uint8_t* row = bytes + sizeof header + rowBytes * static_cast<std::size_t>(4 - y);  // bottom-up
        for (int x = 0; x < 7; ++x) {
            const std::uint32_t expected = picture.At(x, y);
            // DIB pixels are stored blue, green, red, so the bytes are reordered into Rgb's red,
            // green, blue.
            const std::uint32_t actual = Rgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
            EXPECT_EQ(actual, expected) << x << "," << y;
        }
    }
    GlobalUnlock(data);
    CloseClipboard();
}

// --- Printing ------------------------------------------------------------------

// The test printer of the prefix, installed once (idempotent) with its report on failure.
void RequireTestPrinter() {
    // Joins every installer step into one text, so a failed install shows the whole report.
    const auto result = testing::InstallFilePrinter();
    std::wstring report;
    for (const auto& step : result.steps) report += step + L"\n";
    ASSERT_TRUE(result.ok) << Utf8(report);
}

// The data of a PostScript image: ASCII85, then run-length decoding.
std::string DecodeAscii85RunLength(const std::string& text, std::size_t start) {
    std::string raw;
    std::uint32_t group = 0;
    int count = 0;
    for (std::size_t i = start; i < text.size(); ++i) {
        const char c = text[i];
        // '~' begins ASCII85's ~> end marker, so decoding stops there.
        if (c == '~') break;
        // 'z' stands for four zero bytes, but only between groups, when no digit of a group is
        // pending.
        if (c == 'z' && count == 0) {
            raw.append(4, '\0');
            continue;
        }
        // Line breaks and other characters outside the digits '!'..'u' are skipped.
        if (c < '!' || c > 'u') continue;
        group = group * 85 + static_cast<std::uint32_t>(c - '!');
        // Five base-85 digits form a 32-bit group, written most significant byte first; e.g.
        // digits 0,0,0,0,1 give the bytes 0 0 0 1.
        if (++count == 5) {
            for (int shift = 24; shift >= 0; shift -= 8) raw.push_back(static_cast<char>(group >> shift));
            group = 0;
            count = 0;
        }
    }
    // A final partial group of n digits is padded with the top digit 84 and yields n - 1 bytes; a
    // lone leftover digit yields nothing.
    if (count > 1) {
        for (int pad = count; pad < 5; ++pad) group = group * 85 + 84;
        for (int k = 0; k < count - 1; ++k) raw.push_back(static_cast<char>(group >> (24 - 8 * k)));
    }
    std::string out;
    // Run-length decoding: a length byte L below 128 copies the next L + 1 bytes, a byte above 128
    // repeats the next byte 257 - L times, and 128 ends the data; e.g. 0xFE then 'x' gives "xxx".
    for (std::size_t i = 0; i < raw.size();) {
        const auto length = static_cast<std::uint8_t>(raw[i++]);
        if (length == 128) break;
        if (length < 128) {
            // A literal run longer than the remaining data copies only what is left, because
            // append clamps the count.
            out.append(raw, i, length + 1u);
            i += length + 1u;
        } else if (i < raw.size()) {
            out.append(257u - length, raw[i++]);
        }
    }
    return out;
}

std::size_t CountOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    // Each search resumes one character after the last match, so overlapping matches count; e.g.
    // "aa" occurs twice in "aaa".
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

int ScreenDpi(int axis) {
    WindowDC screen(nullptr);
    // A null window gives the device context of the whole screen.
    return GetDeviceCaps(screen.Get(), axis);
}

TEST(Printing, PutsThePictureAtTheTopLeftAtItsPhysicalSize) {
    RequireTestPrinter();
    // What the expected numbers rest on: a 96 dpi screen, the driver's 300 dpi default.
    ASSERT_EQ(ScreenDpi(LOGPIXELSX), 96);
    ASSERT_EQ(ScreenDpi(LOGPIXELSY), 96);
    {
        // The printer's own context supplies its resolution; the block closes it before printing
        // starts.
        UniqueMemoryDC printer(CreateDCW(L"WINSPOOL", testing::kTestPrinterName, nullptr, nullptr));
        ASSERT_TRUE(printer);
        ASSERT_EQ(GetDeviceCaps(printer.Get(), LOGPIXELSX), 300);
        ASSERT_EQ(GetDeviceCaps(printer.Get(), LOGPIXELSY), 300);
    }

    ScratchFolder folder(L"print");
    const std::wstring output = folder.Path() + L"page.ps";
    // At 96 dpi, 960 x 540 pixels is 10 x 5.625 inches, which on the 300 dpi printer is 3000 x
    // 1687.5 device pixels; the expected scale truncates this to 1687.
    Image picture = Pattern(960, 540);
    PrintPicture(nullptr, picture, output);

    const std::string ps = ReadBytes(output);
    ASSERT_FALSE(ps.empty());
    // rfind from position 0 can only match at 0, so this checks that the output starts with the
    // PostScript header.
    EXPECT_EQ(ps.rfind("%!PS-Adobe", 0), 0u);
    EXPECT_NE(ps.find("%%Title: Harrowmede Screen Capture"), std::string::npos);
    EXPECT_EQ(CountOf(ps, "%%Page: "), 1u);
    // One image, drawn from the device origin (the top-left of the printable area)
    // and stretched to 960 * 300 / 96 by 540 * 300 / 96 device pixels, truncated.
    ASSERT_EQ(CountOf(ps, "\nimage\n"), 1u);
    EXPECT_NE(ps.find("0 0 translate\n3000 1687 scale\n"), std::string::npos) << ps.substr(0, 1500);
    EXPECT_NE(ps.find("/Width 960\n"), std::string::npos);
    EXPECT_NE(ps.find("/Height 540\n"), std::string::npos);
    EXPECT_NE(ps.find("/ImageMatrix [960 0 0 540 0 0]"), std::string::npos);
    // Device space of the page: y grows downwards from the top-left corner.
    EXPECT_NE(ps.find("1 -1 scale\n"), std::string::npos);

    // The image data are the picture's pixels, top row first, red, green, blue.
    const std::size_t data = ps.find(">>\nimage\n");
    ASSERT_NE(data, std::string::npos);
    // Skipping the 9 characters of ">>\nimage\n" starts decoding at the image data.
    const std::string rgb = DecodeAscii85RunLength(ps, data + 9);
    // Three bytes per pixel with no row padding: 960 * 540 * 3 = 1,555,200.
    ASSERT_EQ(rgb.size(), 960u * 540u * 3u);
    int mismatches = 0;
    for (int y = 0; y < 540; ++y) {
        for (int x = 0; x < 960; ++x) {
            const std::size_t at = (static_cast<std::size_t>(y) * 960 + x) * 3;
            const std::uint32_t actual = Rgb(static_cast<std::uint8_t>(rgb[at]), static_cast<std::uint8_t>(rgb[at + 1]),
                                             static_cast<std::uint8_t>(rgb[at + 2]));
            // Only the first five mismatches are reported one by one, so a wholly wrong image does
            // not flood the log; the count still includes all of them.
            if (actual != picture.At(x, y) && mismatches++ < 5) ADD_FAILURE() << "pixel " << x << "," << y;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// The first call, without a buffer, only reports the size needed. The extra byte keeps the buffer
// non-empty when there are no printers, and a failing second call gives an empty list. Level 4 is
// enough to get the names.
std::vector<std::wstring> PrinterNames() {
    DWORD needed = 0, count = 0;
    EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 4, nullptr, 0, &needed, &count);
    std::vector<BYTE> buffer(needed + 1);
    std::vector<std::wstring> names;
    if (!EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 4, buffer.data(), needed, &needed, &count)) return names;
    const auto* printers = reinterpret_cast<const PRINTER_INFO_4W*>(buffer.data());
    for (DWORD i = 0; i < count; ++i) names.push_back(printers[i].pPrinterName);
    return names;
}

TEST(Printing, WithoutADefaultPrinterRaisesTheUsersError) {
    RequireTestPrinter();
    const std::vector<std::wstring> names = PrinterNames();
    // Deleting the test printer leaves the prefix without any printer only when it is the sole
    // one, so with others present the test cannot arrange its premise.
    if (names.size() != 1) GTEST_SKIP() << "the prefix has printers of its own";
    {
        HANDLE printer = nullptr;
        PRINTER_DEFAULTSW access{};
        access.DesiredAccess = PRINTER_ALL_ACCESS;
        // OpenPrinterW takes a non-const name, hence the cast; full access includes the right to
        // delete.
        ASSERT_TRUE(OpenPrinterW(const_cast<wchar_t*>(testing::kTestPrinterName), &printer, &access));
        EXPECT_TRUE(DeletePrinter(printer));
        ClosePrinter(printer);
    }
    ScratchFolder folder(L"noprinter");
    const std::wstring output = folder.Path() + L"page.ps";
    try {
        PrintPicture(nullptr, Pattern(10, 10), output);
        ADD_FAILURE() << "printed without a printer";
    } catch (const UserError& e) {
        EXPECT_EQ(e.Message(), L"There is no default printer currently selected");
    }
    // A failed print must not leave an output file behind.
    EXPECT_EQ(GetFileAttributesW(output.c_str()), INVALID_FILE_ATTRIBUTES);
    // Installs the printer again so that later tests find it.
    RequireTestPrinter();
}

// --- Mail ------------------------------------------------------------------------

// Records of the fake provider's log: one key -> value map per call.
std::vector<std::map<std::string, std::string>> MailRecords(const std::wstring& log) {
    // A "call=MAPISendMail" line starts a record, and every other key=value line except "end"
    // fills the newest record; lines before the first call are dropped, and a repeated key keeps
    // its last value. In values, \n and \r become line breaks, and a backslash before any other
    // character keeps just that character, e.g. a\\b becomes a\b.
    std::vector<std::map<std::string, std::string>> records;
    std::istringstream lines(ReadBytes(log));
    std::string line;
    while (std::getline(lines, line)) {
        if (line == "call=MAPISendMail") {
            records.emplace_back();
        } else if (line != "end" && !records.empty()) {
            const std::size_t equals = line.find('=');
            std::string value = line.substr(equals + 1);
            std::string unescaped;
            for (std::size_t i = 0; i < value.size(); ++i) {
                if (value[i] == '\\' && i + 1 < value.size()) {
                    const char next = value[++i];
                    unescaped.push_back(next == 'n' ? '\n' : next == 'r' ? '\r' : next);
                } else {
                    unescaped.push_back(value[i]);
                }
            }
            records.back()[line.substr(0, equals)] = unescaped;
        }
    }
    return records;
}

// A Wine DLL override of this prefix ("native,builtin" loads the DLL beside the exe
// before Wine's own), restored afterwards. Wine reads the overrides at each load,
// so setting it here has the effect WINEDLLOVERRIDES has at process start.
class ScopedDllOverride {
public:
    // Opens or creates the per-user override key and saves the current entry for this DLL, so the
    // destructor can restore it or delete it. The read size leaves the last wchar_t of the zeroed
    // buffer untouched, so the string is always terminated.
    ScopedDllOverride(const wchar_t* dll, const wchar_t* order) : dll_(dll) {
        RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\DllOverrides", 0, nullptr, 0,
                        KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, key_.Put(), nullptr);
        wchar_t value[64] = {};
        DWORD bytes = sizeof value - sizeof(wchar_t);
        had_ = RegQueryValueExW(key_.Get(), dll, nullptr, nullptr, reinterpret_cast<BYTE*>(value), &bytes) ==
               ERROR_SUCCESS;
        old_ = value;
        Set(order);
    }
    ~ScopedDllOverride() {
        if (had_)
            Set(old_);
        else
            RegDeleteValueW(key_.Get(), dll_.c_str());
    }

private:
    void Set(const std::wstring& order) {
        // The size counts the terminating null, as REG_SZ data includes it.
        RegSetValueExW(key_.Get(), dll_.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(order.c_str()),
                       static_cast<DWORD>((order.size() + 1) * sizeof(wchar_t)));
    }

    UniqueRegKey key_;
    std::wstring dll_;
    std::wstring old_;
    bool had_ = false;
};

// The fake provider beside the test exe answers instead of Wine's own mapi32,
// which would accept every mail and send nothing.
class FakeMailProvider : public ::testing::Test {
protected:
    // A mapi32 already in the process would be reused rather than loaded through the override, so
    // none may be loaded yet.
    void SetUp() override {
        const std::wstring fake = ExeFolder() + L"mapi32.dll";
        ASSERT_NE(GetFileAttributesW(fake.c_str()), INVALID_FILE_ATTRIBUTES) << "the fake mapi32.dll is missing";
        ASSERT_EQ(GetModuleHandleW(L"mapi32.dll"), nullptr) << "a mapi32 is loaded already";
    }
    // SendMail must unload mapi32 again, or the override set for the next test would have no
    // effect.
    void TearDown() override { EXPECT_EQ(GetModuleHandleW(L"mapi32.dll"), nullptr) << "SendMail kept mapi32 loaded"; }

    // Members are built in order: the folder, the log path inside it, the variable naming the log,
    // then the override. Destruction runs in reverse, so the override and the variable are
    // restored before the folder is removed.
    ScratchFolder folder_{L"mail"};
    std::wstring log_ = folder_.Path() + L"mail.log";
    ScopedEnvironment logVariable_{L"HSC_FAKE_LOG", log_};
    ScopedDllOverride override_{L"mapi32", L"native,builtin"};
};

TEST_F(FakeMailProvider, HandsOverEveryAttachmentWithItsFileName) {
    ASSERT_TRUE(SimpleMapiAvailable());
    const std::wstring first = folder_.Path() + L"0.bmp";
    // A name with a letter of the system code page, when it has one: the provider
    // reads its strings in that code page, not in UTF-8.
    BOOL lossy = FALSE;
    // lossy is set when é has no exact form in the ANSI code page; a plain e is then used so that
    // the name stays representable.
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, L"\u00e9", 1, nullptr, 0, nullptr, &lossy);
    const std::wstring second = folder_.Path() + (lossy ? L"12 e.png" : L"12 \u00e9.png");
    WriteBytes(first, std::string(1234, 'a'));
    WriteBytes(second, std::string(77, 'b'));
    MailFields fields = MakeMailFields(L"https://subject.example/", {first, second});
    fields.Set(L"Attachment3", folder_.Path() + L"after a gap.bmp");  // not reached: 2 is missing

    // A real owner window: the compose dialog is asked for.
    HWND owner = CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    // 0 is Simple MAPI's success value.
    EXPECT_EQ(SendMail(owner, fields), 0);
    DestroyWindow(owner);

    const auto records = MailRecords(log_);
    ASSERT_EQ(records.size(), 1u);
    auto r = records[0];
    EXPECT_EQ(r["session"], "0");
    EXPECT_EQ(r["uiparam"], std::to_string(reinterpret_cast<ULONG_PTR>(owner)));
    // MAPI_LOGON_UI (0x1), MAPI_NEW_SESSION (0x2) and MAPI_DIALOG (0x8); the test without an owner
    // expects no MAPI_DIALOG.
    EXPECT_EQ(r["flags"], std::to_string(0x1 | 0x2 | 0x8));
    EXPECT_EQ(r["reserved"], "0");
    EXPECT_EQ(r["subject"], "https://subject.example/");
    EXPECT_EQ(r.count("note"), 0u);
    EXPECT_EQ(r["note.null"], "1");  // empty body: no note text at all
    EXPECT_EQ(r["recipients"], "0");
    EXPECT_EQ(r["originator.set"], "0");
    ASSERT_EQ(r["files"], "2");
    const std::pair<std::wstring, std::string> expected[] = {{first, "1234"}, {second, "77"}};
    for (int i = 0; i < 2; ++i) {
        const std::string prefix = "file" + std::to_string(i) + ".";
        // The expected strings go through Utf8 to compare with the byte strings in the log.
        EXPECT_EQ(r[prefix + "path"], Utf8(expected[i].first));
        EXPECT_EQ(r[prefix + "name"], Utf8(FileNamePart(expected[i].first)));
        // 4294967295 is (ULONG)-1, Simple MAPI's value for an attachment placed at no position in
        // the body.
        EXPECT_EQ(r[prefix + "position"], "4294967295");
        EXPECT_EQ(r[prefix + "flags"], "0");
        EXPECT_EQ(r[prefix + "reserved"], "0");
        EXPECT_EQ(r[prefix + "type.set"], "0");
        EXPECT_EQ(r[prefix + "exists"], "1");
        // The file sizes found on disk, 1234 and 77, show that the files handed over are the ones
        // written above.
        EXPECT_EQ(r[prefix + "size"], expected[i].second);
    }
}

TEST_F(FakeMailProvider, RecipientAndNoteWithoutOwnerOrCompose) {
    MailFields fields;
    fields.Set(L"To", L"someone@example.org");
    // The check below expects an empty subject to reach the provider as a null pointer, not as an
    // empty string.
    fields.Set(L"Subject", L"");
    fields.Set(L"Body", L"two\r\nlines");
    EXPECT_EQ(SendMail(nullptr, fields), 0);

    const auto records = MailRecords(log_);
    ASSERT_EQ(records.size(), 1u);
    auto r = records[0];
    EXPECT_EQ(r["uiparam"], "0");
    // Without an owner, uiparam is 0 and MAPI_DIALOG is left out.
    EXPECT_EQ(r["flags"], std::to_string(0x1 | 0x2));
    EXPECT_EQ(r["subject.null"], "1");
    EXPECT_EQ(r["note"], "two\r\nlines");
    ASSERT_EQ(r["recipients"], "1");
    // Class 1 is MAPI_TO; the address carries an SMTP: prefix while the name is the plain address.
    EXPECT_EQ(r["recipient0.class"], "1");
    EXPECT_EQ(r["recipient0.name"], "someone@example.org");
    EXPECT_EQ(r["recipient0.address"], "SMTP:someone@example.org");
    EXPECT_EQ(r["files"], "0");
}

// Restores a registry string value of HKLM and the [Mail] MAPI entry of win.ini.
class MapiDeclarationOff {
public:
    // Sets the MAPI declaration to "0" in both the registry and win.ini after saving the old
    // values. The profile read uses "\x1" as its default to tell a missing entry from an empty
    // one.
    MapiDeclarationOff() {
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, key_.Put(),
                        nullptr);
        wchar_t value[64] = {};
        DWORD bytes = sizeof value - sizeof(wchar_t);
        hadValue_ = RegQueryValueExW(key_.Get(), L"MAPI", nullptr, nullptr, reinterpret_cast<BYTE*>(value), &bytes) ==
                    ERROR_SUCCESS;
        oldValue_ = value;
        wchar_t profile[64] = {};
        GetProfileStringW(L"Mail", L"MAPI", L"\x1", profile, 64);
        hadProfile_ = std::wstring(profile) != L"\x1";
        oldProfile_ = profile;
        // 2 * sizeof(wchar_t) covers "0" and its terminator.
        RegSetValueExW(key_.Get(), L"MAPI", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"0"), 2 * sizeof(wchar_t));
        WriteProfileStringW(L"Mail", L"MAPI", L"0");
    }
    ~MapiDeclarationOff() {
        if (hadValue_)
            RegSetValueExW(key_.Get(), L"MAPI", 0, REG_SZ, reinterpret_cast<const BYTE*>(oldValue_.c_str()),
                           static_cast<DWORD>((oldValue_.size() + 1) * sizeof(wchar_t)));
        else
            RegDeleteValueW(key_.Get(), L"MAPI");
        // A null string deletes the entry, so an entry that was absent before is absent again.
        WriteProfileStringW(L"Mail", L"MAPI", hadProfile_ ? oldProfile_.c_str() : nullptr);
    }

private:
    static constexpr wchar_t kKey[] = L"SOFTWARE\\Microsoft\\Windows Messaging Subsystem";
    UniqueRegKey key_;
    bool hadValue_ = false;
    bool hadProfile_ = false;
    std::wstring oldValue_;
    std::wstring oldProfile_;
};

TEST_F(FakeMailProvider, NothingHappensWhenTheSystemDeclaresNoProvider) {
    {
        MapiDeclarationOff off;
        EXPECT_FALSE(SimpleMapiAvailable());
        // The log must stay empty as well, so the provider is never called when the system
        // declares none.
        EXPECT_EQ(SendMail(nullptr, MakeMailFields(L"s", {folder_.Path() + L"x.bmp"})), kMailUnavailable);
    }
    // Once the scope ends, the declaration is back and mail counts as available again.
    EXPECT_TRUE(SimpleMapiAvailable());
    EXPECT_TRUE(MailRecords(log_).empty());
}

// --- Shell -------------------------------------------------------------------------

TEST(Shell, OpensPaintWithTheQuotedPath) {
    // The fake Paint in a folder of its own at the front of the search path.
    ScratchFolder folder(L"paint");
    // FALSE lets the copy overwrite an existing file of that name.
    ASSERT_TRUE(CopyFileW((ExeFolder() + L"mspaint.exe").c_str(), (folder.Path() + L"mspaint.exe").c_str(), FALSE));
    const std::wstring log = folder.Path() + L"paint.log";
    ScopedEnvironment logVariable(L"HSC_FAKE_LOG", log);
    wchar_t path[32768] = {};
    GetEnvironmentVariableW(L"PATH", path, 32768);
    // Declared after the log variable and the folder, so PATH is restored first and both variables
    // are restored before the folder is removed.
    ScopedEnvironment searchPath(L"PATH", folder.Path() + L";" + path);

    EXPECT_TRUE(OpenInPaint(nullptr, L"C:\\path with space\\0.bmp"));
    // The fake runs in its own process, so the test polls until the log holds a whole line before
    // comparing it.
    ASSERT_TRUE(WaitFor([&] { return ReadBytes(log).find('\n') != std::string::npos; })) << "fake Paint never ran";
    // The path must arrive as one argument, quoted because of its spaces.
    EXPECT_EQ(ReadBytes(log), "\"C:\\path with space\\0.bmp\"\n");
}

TEST(Shell, AMissingFolderFailsWithoutABox) {
    const auto started = std::chrono::steady_clock::now();
    // The parent folder does not exist either, so the open must fail.
    EXPECT_FALSE(OpenFolder(nullptr, TempFolder() + L"hsc no such folder\\deeper"));
    // Nothing waits for a user: with an error box this would not return at all.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60));
}

// --- Save dialog ----------------------------------------------------------------

// Finds the save dialog of this process and drives it from another thread while
// GetSaveFileNameW runs its modal loop on the test's thread.
class SaveDialogDriver {
public:
    // The thread starts at construction, before RunSaveDialog blocks, and polls up to WaitFor's 30
    // seconds for the dialog; if none appears, it records a failure instead of running the script.
    explicit SaveDialogDriver(std::function<void(HWND)> script)
        : thread_([this, script = std::move(script)] {
              HWND dialog = nullptr;
              if (WaitFor([&] { return (dialog = FindDialog()) != nullptr; })) {
                  // Let the dialog finish its WM_INITDIALOG work.
                  WaitFor([&] { return IsWindowVisible(dialog) != FALSE; });
                  script(dialog);
              } else {
                  failure_ = "no save dialog appeared";
              }
          }) {}
    // Joins when Join was not called, since destroying a joinable std::thread terminates the
    // process.
    ~SaveDialogDriver() {
        if (thread_.joinable()) thread_.join();
    }
    void Join() { thread_.join(); }
    const std::string& Failure() const { return failure_; }

private:
    // Finds a top-level window of this process with the dialog class "#32770" and a cmb1 child,
    // the file-type combo; returning FALSE stops the enumeration at the first match.
    static HWND FindDialog() {
        struct Search {
            DWORD process;
            HWND found;
        } search{GetCurrentProcessId(), nullptr};
        EnumWindows(
            [](HWND hwnd, LPARAM lparam) -> BOOL {
                auto* s = reinterpret_cast<Search*>(lparam);
                DWORD process = 0;
                GetWindowThreadProcessId(hwnd, &process);
                wchar_t cls[64] = {};
                GetClassNameW(hwnd, cls, 64);
                if (process == s->process && std::wstring(cls) == L"#32770" && GetDlgItem(hwnd, cmb1)) {
                    s->found = hwnd;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

    // Declared before thread_, so it exists before the thread that may write it starts.
    std::string failure_;
    std::thread thread_;
};

// The dialog makes the folder it ends in the current folder, which then cannot be
// removed; every test puts the old one back.
class ScopedCurrentDirectory {
public:
    ScopedCurrentDirectory() { GetCurrentDirectoryW(MAX_PATH, old_); }
    ~ScopedCurrentDirectory() { SetCurrentDirectoryW(old_); }

private:
    wchar_t old_[MAX_PATH] = {};
};

HWND NameBox(HWND dialog) {
    // The file-name control is the cmb13 combo box in newer dialog templates and the edt1 edit box
    // in older ones; whichever exists is used.
    HWND box = GetDlgItem(dialog, cmb13);
    return box ? box : GetDlgItem(dialog, edt1);
}

std::wstring NameBoxText(HWND dialog) {
    wchar_t text[512] = {};
    // At most 511 characters plus a terminator are copied.
    SendMessageW(NameBox(dialog), WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text));
    return text;
}

// Picks a file type as the user does: the type combo's selection, then the
// notifications a mouse pick sends (Wine's dialog acts on CBN_SELENDOK).
void ChooseType(HWND dialog, int typeIndex) {
    HWND types = GetDlgItem(dialog, cmb1);
    // Types count from 1, like the filter index, while combo items count from 0; e.g. type 4
    // selects item 3.
    SendMessageW(types, CB_SETCURSEL, static_cast<WPARAM>(typeIndex - 1), 0);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELENDOK), reinterpret_cast<LPARAM>(types));
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELCHANGE), reinterpret_cast<LPARAM>(types));
}

int SelectedType(HWND dialog) {
    // CB_GETCURSEL is zero-based, so 1 is added; with no selection it returns CB_ERR, -1, giving
    // 0.
    return static_cast<int>(SendMessageW(GetDlgItem(dialog, cmb1), CB_GETCURSEL, 0, 0)) + 1;
}

TEST(SaveDialog, ChangingTheTypeRewritesTheExtensionInTheNameBox) {
    ScopedCurrentDirectory keepFolder;
    SaveDialogState state;  // "Image", type 1
    std::vector<std::wstring> seen;
    int initialType = 0;
    // The script runs on the driver thread, but SendMessageW makes each message run on the test's
    // thread inside the modal loop and waits for it, so each NameBoxText sees the result of the
    // ChooseType before it.
    SaveDialogDriver driver([&](HWND dialog) {
        initialType = SelectedType(dialog);
        seen.push_back(NameBoxText(dialog));
        ChooseType(dialog, 4);  // "Image" has no dot: left alone
        seen.push_back(NameBoxText(dialog));
        // With an extension present, type 4 replaces .bmp, giving Image.gif.
        SetWindowTextW(NameBox(dialog), L"Image.bmp");
        ChooseType(dialog, 4);
        seen.push_back(NameBoxText(dialog));
        // Everything after the last dot is replaced, trailing text included: with type 3 this
        // becomes my.shot.png.
        SetWindowTextW(NameBox(dialog), L"my.shot.bmp extra");
        ChooseType(dialog, 3);
        seen.push_back(NameBoxText(dialog));
        // The only dot here is in a folder name, and the file name has none, so type 2 leaves the
        // text alone.
        SetWindowTextW(NameBox(dialog), L"C:\\my.dir\\shot");
        ChooseType(dialog, 2);
        seen.push_back(NameBoxText(dialog));
        // PostMessageW does not wait, so the thread can end while the dialog closes on the test's
        // thread.
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_FALSE(RunSaveDialog(nullptr, state));
    // Join ensures the script has finished writing initialType and seen before they are checked.
    driver.Join();
    ASSERT_EQ(driver.Failure(), "");
    EXPECT_EQ(initialType, 1);
    EXPECT_EQ(seen, (std::vector<std::wstring>{L"Image", L"Image", L"Image.gif", L"my.shot.png", L"C:\\my.dir\\shot"}));
    // Cancel keeps what the dialog had.
    EXPECT_EQ(state.fileName, L"Image");
    EXPECT_EQ(state.typeIndex, 1);
}

TEST(SaveDialog, OkReturnsTheChosenNameAndTypeForTheNextUse) {
    ScratchFolder folder(L"save");
    // Declared after the folder, so the old current folder is restored first and the scratch
    // folder, no longer current, can be removed.
    ScopedCurrentDirectory keepFolder;
    SaveDialogState state;
    state.fileName = folder.Path() + L"shot.png";
    state.typeIndex = 7;  // outside 1..4: the first type
    int initialType = 0;
    std::wstring initialName;
    SaveDialogDriver driver([&](HWND dialog) {
        initialType = SelectedType(dialog);
        initialName = NameBoxText(dialog);
        ChooseType(dialog, 2);
        // OK after choosing type 2 makes the dialog rewrite shot.png's extension, and the state
        // takes both the path and the type.
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    EXPECT_TRUE(RunSaveDialog(nullptr, state));
    driver.Join();
    ASSERT_EQ(driver.Failure(), "");
    EXPECT_EQ(initialType, 1);
    // The box shows only the file-name part of the given path.
    EXPECT_EQ(initialName, L"shot.png");
    EXPECT_EQ(state.typeIndex, 2);
    // fileName comes back as a full path, now ending in .jpg as type 2 gives.
    EXPECT_EQ(state.fileName, folder.Path() + L"shot.jpg");
}

}  // namespace
}  // namespace hsc
