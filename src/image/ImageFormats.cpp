/*
 * Ties the save format index 1..4 to a file extension and an encoder. IsFormatIndex guards the
 * extension helpers, so an unknown index gives an empty extension or the name unchanged, while
 * EncodeImage throws for it.
 */
#include "image/ImageFormats.h"

#include <stdexcept>

#include "image/BmpFile.h"
#include "image/GifFile.h"
#include "image/JpegFile.h"
#include "image/PngFile.h"

namespace hsc {

bool IsFormatIndex(int formatIndex) {
    return formatIndex >= kFormatBmp && formatIndex <= kFormatGif;
}

std::wstring FormatExtension(int formatIndex) {
    static const wchar_t* const extensions[] = {L".bmp", L".jpg", L".png", L".gif"};
    // Index 1..4 maps to entries 0..3.
    return IsFormatIndex(formatIndex) ? extensions[formatIndex - 1] : L"";
}

std::wstring ReplaceExtension(const std::wstring& fileName, int formatIndex) {
    if (!IsFormatIndex(formatIndex)) return fileName;
    const std::size_t slash = fileName.find_last_of(L"\\/");
    const std::size_t nameStart = slash == std::wstring::npos ? 0 : slash + 1;
    const std::size_t dot = fileName.rfind(L'.');
    // A dot before nameStart belongs to a folder: in "C:\a.b\shot" the dot is at 4 and the name
    // starts at 7, so the extension is appended.
    const std::size_t stem = (dot == std::wstring::npos || dot < nameStart) ? fileName.size() : dot;
    return fileName.substr(0, stem) + FormatExtension(formatIndex);
}

std::vector<std::uint8_t> EncodeImage(const Image& picture, int formatIndex, int jpgQuality) {
    switch (formatIndex) {
        case kFormatBmp: return EncodeBmp(picture, 24);
        case kFormatJpg: return EncodeJpeg(picture, jpgQuality);
        case kFormatPng: return EncodePng(picture);
        case kFormatGif: return EncodeGif(picture);
        default: throw std::invalid_argument("unknown image format index");
    }
}

}  // namespace hsc
