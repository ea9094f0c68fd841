#pragma once
#include <cstddef>

#include "effects/TextStyle.h"
#include "settings/ProfileStore.h"

namespace hsc {

inline constexpr wchar_t kTextIniName[] = L"Text.ini";

// The font record holds 32 characters with its terminator.
inline constexpr std::size_t kMaxFaceNameLength = 31;

// Applies the twelve keys of Text.ini in their order, a missing key read as
// "0": [Figure] Way (0..8 picks the figure button, other values none), Round,
// BackOpacity (held to 0..25), BackColor, ShadowOpacity, ShadowColor,
// OutLineColor, Align (0..2, other values none); [Text] Color, Name ("-1"
// leaves the face, a longer name is cut to 31 characters), Size (-1 leaves
// it), Style (0..7: exactly bold 1, italic 2, underline 4, strike-out off;
// other values none). Throws ConversionError at the first value that is not a
// decimal integer, the keys before it applied.
void LoadTextDefaults(const ProfileStore& textIni, TextSettings& settings);
void SaveTextDefaults(ProfileStore& textIni, const TextSettings& settings);

}  // namespace hsc
