/*
 * Tests the image file layer against the real file system and the platform's own decoders. It
 * covers WriteFileAtomically's replace-and-clean-up behaviour and its error wording,
 * SaveGraphicAs's formats and extensions, BMP loading and thumbnails from files, FileByteSource's
 * bounds, and the GDI conversions between Image and bitmaps, ending with a capture of a window on
 * screen. The file tests each make their own TempFolder, whose Names listing lets them assert that
 * no temporary file was left behind. The test that decodes through WIC opens a ComScope first, so
 * COM is initialised on the thread before DecodeWithWic creates its factory.
 */
#include <windows.h>
#include <wincodec.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "image/BmpFile.h"
#include "image/GdiImage.h"
#include "image/Image.h"
#include "image/ImageFiles.h"
#include "image/ImageFormats.h"
#include "image/Thumbnail.h"
#include "ui/Errors.h"
#include "ui/Handles.h"

using namespace hsc;

namespace {

using Bytes = std::vector<std::uint8_t>;

// A fresh folder under the system's temporary folder, removed with its files.
class TempFolder {
public:
    // The name joins the process id with a per-process counter, so separate test processes and
    // several folders within one process get different paths. The trailing backslash lets callers
    // append file names directly.
    TempFolder() {
        wchar_t base[MAX_PATH];
        GetTempPathW(MAX_PATH, base);
        static int counter = 0;
        path_ = std::wstring(base) + L"hsc-image-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                std::to_wstring(++counter) + L"\\";
        CreateDirectoryW(path_.c_str(), nullptr);
    }
    // Attributes are reset first so a read-only file can still be deleted. An entry that is not a
    // file is removed as a folder, which covers the "taken" folder of the failed-move test.
    // RemoveDirectoryW only removes empty folders, so the outer folder goes only once its entries
    // are gone.
    ~TempFolder() {
        for (const std::wstring& name : Names()) {
            const std::wstring full = path_ + name;
            SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (!DeleteFileW(full.c_str())) RemoveDirectoryW(full.c_str());
        }
        RemoveDirectoryW(path_.c_str());
    }
    const std::wstring& Path() const { return path_; }
    // Lists files and subfolders alike, without the "." and ".." entries, and returns an empty set
    // if the folder cannot be listed. A std::set lets tests compare against an expected set
    // whatever order FindNextFileW returns.
    std::set<std::wstring> Names() const {
        std::set<std::wstring> names;
        WIN32_FIND_DATAW data;
        HANDLE find = FindFirstFileW((path_ + L"*").c_str(), &data);
        if (find == INVALID_HANDLE_VALUE) return names;
        do {
            const std::wstring name = data.cFileName;
            if (name != L"." && name != L"..") names.insert(name);
        } while (FindNextFileW(find, &data));
        FindClose(find);
        return names;
    }

private:
    std::wstring path_;
};

// A missing file gives an empty vector, the same as an empty file. That is why the tests also
// check Names for existence.
Bytes ReadAll(const std::wstring& path) {
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes bytes directly, not through WriteFileAtomically, so tests can plant existing or damaged
// files.
void WriteRaw(const std::wstring& path, const Bytes& bytes) {
    std::ofstream out(std::filesystem::path(path), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Returns a zero FILETIME if the attributes cannot be read.
FILETIME CreationTime(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data);
    return data.ftCreationTime;
}

// Four colours in 16 x 16 blocks (the JPEG colour blocks): exact for GIF, near for JPEG.
Image Blocks(int w, int h) {
    // The colour index is (x/16 + 2*(y/16)) % 4. For example, (20, 5) gives 1 + 0 = 1 and (5, 20)
    // gives 0 + 2 = 2, so the four colours form a checker of 16-pixel blocks.
    const std::uint32_t colours[] = {0xE02020, 0x20C040, 0x2040E0, 0xF0F0F0};
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.At(x, y) = colours[(x / 16 + 2 * (y / 16)) % 4];
    return img;
}

// What the platform's own decoders (WIC) read from a file.
Image DecodeWithWic(const std::wstring& path) {
    IWICImagingFactory* factory = nullptr;
    IWICBitmapDecoder* decoder = nullptr;
    IWICBitmapFrameDecode* frame = nullptr;
    IWICFormatConverter* converter = nullptr;
    Image out;
    // Each later step runs only if every earlier one succeeded, so the single HRESULT carries the
    // first failure to the EXPECT below.
    HRESULT hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                  reinterpret_cast<void**>(&factory));
    if (SUCCEEDED(hr))
        hr = factory->CreateDecoderFromFilename(path.c_str(), nullptr, GENERIC_READ, WICDecodeMetadataCacheOnDemand,
                                                &decoder);
    if (SUCCEEDED(hr)) hr = decoder->GetFrame(0, &frame);
    if (SUCCEEDED(hr)) hr = factory->CreateFormatConverter(&converter);
    if (SUCCEEDED(hr)) {
        hr = converter->Initialize(frame, GUID_WICPixelFormat32bppBGR, WICBitmapDitherTypeNone, nullptr, 0.0,
                                   WICBitmapPaletteTypeCustom);
    }
    UINT w = 0, h = 0;
    if (SUCCEEDED(hr)) hr = converter->GetSize(&w, &h);
    if (SUCCEEDED(hr)) {
        out = Image(static_cast<int>(w), static_cast<int>(h), 0);
        // The stride is w*4 and the buffer size w*h*4, because Image's pixel vector has no row
        // padding. Clearing the top byte afterwards means only colour bits are compared.
        hr = converter->CopyPixels(nullptr, w * 4, w * h * 4, reinterpret_cast<BYTE*>(out.pixels.data()));
        for (auto& p : out.pixels) p &= 0xFFFFFF;
    }
    // On failure the test is marked failed and an empty Image comes back, so the caller's size
    // assertions stop there.
    EXPECT_TRUE(SUCCEEDED(hr)) << std::hex << hr;
    // Released in reverse order of creation. Pointers left null by a failed step are skipped.
    for (IUnknown* u : {static_cast<IUnknown*>(converter), static_cast<IUnknown*>(frame),
                        static_cast<IUnknown*>(decoder), static_cast<IUnknown*>(factory)}) {
        if (u) u->Release();
    }
    return out;
}

// Keeps COM initialised on the test's thread for one scope, as CoCreateInstance of the WIC factory
// needs it.
class ComScope {
public:
    ComScope() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    ~ComScope() { CoUninitialize(); }
};

TEST(WriteFileAtomically, ReplacesAnExistingFileAndLeavesNoTemporaryFile) {
    TempFolder folder;
    const std::wstring target = folder.Path() + L"0.bmp";
    WriteRaw(target, Bytes(5000, 0xAA));
    // An old creation time, which the capture age purge reads: it must survive.
    HANDLE h = CreateFileW(target.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    SYSTEMTIME old{2001, 2, 0, 3, 4, 5, 6, 0};
    FILETIME oldTime;
    SystemTimeToFileTime(&old, &oldTime);
    SetFileTime(h, &oldTime, nullptr, nullptr);
    CloseHandle(h);
    // Wine on Linux does not store a creation time set this way; Windows does.
    const FILETIME before = CreationTime(target);
    const bool creationTimeKept = CompareFileTime(&before, &oldTime) == 0;

    const Bytes fresh{1, 2, 3, 4, 5, 6, 7};
    WriteFileAtomically(target, fresh);
    EXPECT_EQ(ReadAll(target), fresh);
    // Only the target remains: whatever temporary file carried the new bytes has gone.
    EXPECT_EQ(folder.Names(), std::set<std::wstring>{L"0.bmp"});
    // The creation time is compared only where the earlier SetFileTime actually took effect.
    // Otherwise the check would fail for a reason unrelated to WriteFileAtomically.
    if (creationTimeKept) {
        const FILETIME kept = CreationTime(target);
        EXPECT_EQ(CompareFileTime(&kept, &oldTime), 0);
    }

    // A new file, and an empty one.
    WriteFileAtomically(folder.Path() + L"new.png", Bytes());
    EXPECT_EQ(folder.Names(), (std::set<std::wstring>{L"0.bmp", L"new.png"}));
    EXPECT_TRUE(ReadAll(folder.Path() + L"new.png").empty());
}

TEST(WriteFileAtomically, FailsWithTheFileCreationWording) {
    TempFolder folder;
    const std::wstring target = folder.Path() + L"missing\\shot.bmp";
    try {
        WriteFileAtomically(target, {1, 2, 3});
        ADD_FAILURE() << "wrote into a missing folder";
    } catch (const UserError& e) {
        // The expected message is the wording, the quoted full path, then SystemErrorText of the
        // Win32 code, joined by ". ".
        EXPECT_EQ(e.Message(), L"Cannot create file \"" + target + L"\". " + SystemErrorText(ERROR_PATH_NOT_FOUND));
    }
    // A failed write leaves no temporary file in the folder.
    EXPECT_TRUE(folder.Names().empty());
    // The system text is trimmed: no line break and no full stop at its end.
    const std::wstring text = SystemErrorText(ERROR_PATH_NOT_FOUND);
    ASSERT_FALSE(text.empty());
    EXPECT_NE(text.back(), L'.');
    EXPECT_NE(text.back(), L'\n');
    EXPECT_NE(text.back(), L' ');
}

TEST(WriteFileAtomically, RemovesItsTemporaryFileWhenTheFinalMoveFails) {
    TempFolder folder;
    // A folder of that name cannot be replaced by a file.
    const std::wstring target = folder.Path() + L"taken";
    ASSERT_TRUE(CreateDirectoryW(target.c_str(), nullptr));
    try {
        WriteFileAtomically(target, Bytes(100, 7));
        ADD_FAILURE() << "replaced a folder";
    } catch (const UserError& e) {
        // rfind from position 0 only matches at the start. This checks that the message begins
        // with the wording and path, leaving the system text after it unchecked.
        EXPECT_EQ(e.Message().rfind(L"Cannot create file \"" + target + L"\". ", 0), 0u)
            << std::string(e.Message().begin(), e.Message().end());
    }
    // The blocking folder stays, and any temporary file written before the failed move has been
    // removed.
    EXPECT_EQ(folder.Names(), std::set<std::wstring>{L"taken"});
}

TEST(WriteFileAtomically, WritesThePiecesInOrderAndKeepsTheTargetWhenTheWriterFails) {
    TempFolder folder;
    const std::wstring target = folder.Path() + L"0.bmp";
    // The writer overload hands the lambda a ByteSink to call in pieces. The empty piece adds
    // nothing, so the file holds 1,2,9,9,9.
    WriteFileAtomically(target, [](const ByteSink& sink) {
        sink(Bytes{1, 2});
        sink(Bytes{});
        sink(Bytes(3, 9));
    });
    EXPECT_EQ(ReadAll(target), (Bytes{1, 2, 9, 9, 9}));

    // Fails half-way: the old file stays whole and the temporary file goes.
    EXPECT_THROW(WriteFileAtomically(target,
                                     [](const ByteSink& sink) {
                                         sink(Bytes(100, 7));
                                         // The writer's own exception comes out of
                                         // WriteFileAtomically as the same type, after 100 bytes
                                         // had already gone to the temporary file.
                                         throw std::invalid_argument("encoder gave up");
                                     }),
                 std::invalid_argument);
    EXPECT_EQ(ReadAll(target), (Bytes{1, 2, 9, 9, 9}));
    EXPECT_EQ(folder.Names(), std::set<std::wstring>{L"0.bmp"});
}

TEST(SaveGraphicAs, WritesEveryFormatUnderItsExtension) {
    ComScope com;
    TempFolder folder;
    const Image picture = Blocks(53, 37);
    const wchar_t* extensions[] = {L"bmp", L"jpg", L"png", L"gif"};
    // Indexing extensions by format - 1 ties kFormatBmp through kFormatGif to entries 0 to 3 in
    // this order.
    for (int format = kFormatBmp; format <= kFormatGif; ++format) {
        SCOPED_TRACE(format);
        // The given name has two dots and ends in .bmp. Each format's file comes back as
        // my.shot.<its extension>, so all four exist side by side.
        const std::wstring path = SaveGraphicAs(picture, format, folder.Path() + L"my.shot.bmp", 75);
        EXPECT_EQ(path, folder.Path() + L"my.shot." + extensions[format - 1]);
        const Image back = DecodeWithWic(path);
        ASSERT_EQ(back.width, 53);
        ASSERT_EQ(back.height, 37);
        // The samples hit the centre of each 16-pixel block: x = 8, 24, 40 and y = 8, 24. Each of
        // the three colour bytes may differ by at most 24.
        if (format == kFormatJpg) {
            // Lossy: the middle of each block stays near its colour.
            for (int y = 8; y < 37; y += 16)
                for (int x = 8; x < 53; x += 16)
                    for (int shift = 0; shift < 24; shift += 8) {
                        const int want = (picture.At(x, y) >> shift) & 0xFF, got = (back.At(x, y) >> shift) & 0xFF;
                        EXPECT_LE(std::abs(want - got), 24) << x << "," << y;
                    }
        } else {
            // BMP, PNG and GIF must decode to exactly the picture's pixels.
            EXPECT_EQ(back.pixels, picture.pixels);
        }
    }
    EXPECT_EQ(folder.Names(), (std::set<std::wstring>{L"my.shot.bmp", L"my.shot.jpg", L"my.shot.png", L"my.shot.gif"}));
    // The BMP is the 24-bit one.
    EXPECT_EQ(ReadAll(folder.Path() + L"my.shot.bmp").at(28), 24);
}

TEST(SaveGraphicAs, JpegQualityReallyChangesTheFile) {
    TempFolder folder;
    Image picture(200, 150);
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x) picture.At(x, y) = Rgb(x, y, (x * y) & 0xFF);
    // A name without an extension gets one added: "low" becomes low.jpg.
    const std::wstring low = SaveGraphicAs(picture, kFormatJpg, folder.Path() + L"low", 10);
    const std::wstring high = SaveGraphicAs(picture, kFormatJpg, folder.Path() + L"high", 95);
    EXPECT_EQ(low, folder.Path() + L"low.jpg");
    EXPECT_LT(ReadAll(low).size() * 2, ReadAll(high).size());
}

TEST(SaveGraphicAs, WritesNothingForAnUnknownFormat) {
    TempFolder folder;
    for (int format : {0, 5, -1}) {
        const std::wstring name = folder.Path() + L"shot.bmp";
        // For formats 0, 5 and -1, the name comes back unchanged, nothing is written, and nothing
        // is thrown.
        EXPECT_EQ(SaveGraphicAs(Blocks(4, 4), format, name, 75), name);
    }
    EXPECT_TRUE(folder.Names().empty());
}

TEST(LoadBmpFile, ReadsWhatWasSavedAndReportsBadFiles) {
    TempFolder folder;
    const Image picture = Blocks(61, 17);
    const std::wstring path = folder.Path() + L"1.bmp";
    // Written as 32-bit and read back exactly. The damaged file below is a 24-bit one.
    WriteFileAtomically(path, EncodeBmp(picture, 32));
    EXPECT_EQ(LoadBmpFile(path).pixels, picture.pixels);

    const std::wstring missing = folder.Path() + L"2.bmp";
    try {
        LoadBmpFile(missing);
        ADD_FAILURE() << "loaded a missing file";
    } catch (const UserError& e) {
        // Open failures use "Cannot open file" with the same path-and-system-text shape as the
        // write error.
        EXPECT_EQ(e.Message(), L"Cannot open file \"" + missing + L"\". " + SystemErrorText(ERROR_FILE_NOT_FOUND));
    }

    const std::wstring bad = folder.Path() + L"3.bmp";
    Bytes cut = EncodeBmp(picture, 24);
    // Halving the file cuts into the pixel data. Both the loader and the thumbnail maker must
    // report it as BmpError.
    cut.resize(cut.size() / 2);
    WriteRaw(bad, cut);
    EXPECT_THROW(LoadBmpFile(bad), BmpError);
    EXPECT_THROW(MakeThumbnailFromFile(bad), BmpError);
}

TEST(MakeThumbnailFromFile, MatchesTheThumbnailOfThePicture) {
    TempFolder folder;
    Image picture(1024, 512);
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 1024; ++x) picture.At(x, y) = x < 512 ? 0xFF0000 : Rgb(0, y / 2, 255);
    const std::wstring path = folder.Path() + L"0.bmp";
    WriteFileAtomically(path, EncodeBmp(picture, 24));
    PictureSize size;
    // size receives the full picture's dimensions, read from the file.
    const Image thumb = MakeThumbnailFromFile(path, &size);
    EXPECT_EQ(size.width, 1024);
    EXPECT_EQ(size.height, 512);
    // The thumbnail made from the file must equal MakeThumbnail of the in-memory picture, pixel
    // for pixel.
    EXPECT_EQ(thumb.pixels, MakeThumbnail(picture).pixels);
    // These two pixels fix where the scaled picture starts inside the thumbnail: white at row 24,
    // the picture's red from row 25.
    EXPECT_EQ(thumb.At(0, 24), 0xFFFFFFu);
    EXPECT_EQ(thumb.At(0, 25), 0xFF0000u);
}

TEST(FileByteSource, ReadsPiecesAndRefusesToReadPastTheEnd) {
    TempFolder folder;
    const std::wstring path = folder.Path() + L"data";
    Bytes data(70000);
    // Taking i*7 as a byte makes neighbouring bytes differ, so a read from a wrong offset shows.
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 7);
    WriteRaw(path, data);
    FileByteSource source(path);
    EXPECT_EQ(source.Size(), data.size());
    std::uint8_t piece[3];
    // Offset 65537 lies past the first 65536 bytes, and the next read goes back to 0. Reads are
    // therefore placed by offset, not taken in sequence.
    source.Read(65537, 3, piece);
    EXPECT_EQ(Bytes(piece, piece + 3), Bytes(data.begin() + 65537, data.begin() + 65540));
    source.Read(0, 1, piece);
    EXPECT_EQ(piece[0], 0);
    // 69999 is the last byte of 70000. Reading 2 from there runs one byte past the end and must
    // throw BmpError.
    EXPECT_THROW(source.Read(69999, 2, piece), BmpError);
}

TEST(GdiImage, BitmapsRoundTripThePicture) {
    Image picture(53, 29);
    for (int y = 0; y < 29; ++y)
        for (int x = 0; x < 53; ++x) picture.At(x, y) = Rgb(x * 4, y * 8, (x + y) * 3);
    UniqueBitmap bitmap = BitmapFromImage(picture);
    ASSERT_TRUE(bitmap);
    DIBSECTION dib{};
    // GetObjectW fills a whole DIBSECTION only for a DIB section, so this checks that
    // BitmapFromImage makes one.
    ASSERT_EQ(GetObjectW(bitmap.Get(), sizeof dib, &dib), static_cast<int>(sizeof dib));
    EXPECT_EQ(dib.dsBmih.biBitCount, 32);
    // Top-down: the first row in memory is the top row.
    const auto* bits = static_cast<const std::uint32_t*>(dib.dsBm.bmBits);
    EXPECT_EQ(bits[0] & 0xFFFFFF, picture.At(0, 0));
    // With width 53, element 53 is the first pixel of row 1. This shows that 32-bit rows are
    // packed with no padding.
    EXPECT_EQ(bits[53] & 0xFFFFFF, picture.At(0, 1));
    EXPECT_EQ(ImageFromBitmap(bitmap.Get()).pixels, picture.pixels);
    // An empty image and a null bitmap are both refused with invalid_argument.
    EXPECT_THROW(BitmapFromImage(Image()), std::invalid_argument);
    EXPECT_THROW(ImageFromBitmap(nullptr), std::invalid_argument);
}

TEST(GdiImage, ReadsADeviceBitmapDrawnWithGdi) {
    WindowDC screen(nullptr);
    // A screen-compatible device bitmap, unlike the DIB above, so ImageFromBitmap must convert
    // from the display's own format.
    UniqueBitmap bitmap(CreateCompatibleBitmap(screen.Get(), 20, 10));
    UniqueMemoryDC dc(CreateCompatibleDC(screen.Get()));
    {
        ScopedSelect select(dc.Get(), bitmap.Get());
        UniqueBrush red(CreateSolidBrush(RGB(255, 0, 0))), blue(CreateSolidBrush(RGB(0, 0, 255)));
        RECT left{0, 0, 10, 10}, right{10, 0, 20, 10};
        FillRect(dc.Get(), &left, red.Get());
        FillRect(dc.Get(), &right, blue.Get());
    }
    const Image picture = ImageFromBitmap(bitmap.Get());
    ASSERT_EQ(picture.width, 20);
    ASSERT_EQ(picture.height, 10);
    EXPECT_EQ(picture.At(3, 7), 0xFF0000u);
    EXPECT_EQ(picture.At(15, 2), 0x0000FFu);
}

// A borderless topmost window showing a colour formula of its own pixels.
std::uint32_t PatternAt(int x, int y) {
    // Each channel is masked to a byte, so any pixel position gives a valid colour.
    return Rgb((x * 5) & 0xFF, (y * 7) & 0xFF, ((x ^ y) * 3) & 0xFF);
}

LRESULT CALLBACK PatternProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT client;
        GetClientRect(hwnd, &client);
        Image img(client.right, client.bottom);
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) img.At(x, y) = PatternAt(x, y);
        BITMAPINFO info{};
        // The negative height makes the DIB top-down, so img's row 0 is drawn at the window's top,
        // matching Image's row order.
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), img.width, -img.height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        SetDIBitsToDevice(dc, 0, 0, img.width, img.height, 0, 0, 0, img.height, img.pixels.data(), &info,
                          DIB_RGB_COLORS);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

TEST(GdiImage, CapturesTheScreenPixelForPixel) {
    const int bits = CaptureBitsPerPixel();
    EXPECT_TRUE(bits == 16 || bits == 24 || bits == 32) << bits;
    WNDCLASSW wc{};
    wc.lpfnWndProc = PatternProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"HscImagePattern";
    RegisterClassW(&wc);
    // 64 by 48 pixels at (100, 120), the same place and size as the pattern window created below.
    const RECT area{100, 120, 100 + 64, 120 + 48};
    HWND hwnd = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, wc.lpszClassName, L"", WS_POPUP | WS_VISIBLE,
                                area.left, area.top, 64, 48, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_TRUE(hwnd);
    Image want(64, 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) want.At(x, y) = PatternAt(x, y);
    // Poll until the window is on screen; the display may be slow.
    Image got;
    // Messages are pumped so the window receives WM_PAINT. The capture repeats until it matches or
    // 10000 ms pass, and the unsigned subtraction keeps the timeout correct across a tick-count
    // wrap.
    for (DWORD start = GetTickCount(); GetTickCount() - start < 10000;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        got = CaptureScreenRect(area);
        if (got.pixels == want.pixels) break;
        Sleep(50);
    }
    DestroyWindow(hwnd);
    UnregisterClassW(wc.lpszClassName, wc.hInstance);
    ASSERT_EQ(got.width, 64);
    ASSERT_EQ(got.height, 48);
    EXPECT_EQ(got.pixels, want.pixels);
    // A rectangle with left equal to right has zero width and must capture an empty Image.
    EXPECT_TRUE(CaptureScreenRect(RECT{10, 10, 10, 50}).Empty());
}

}  // namespace
