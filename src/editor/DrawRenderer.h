#pragma once
#include "editor/DrawGeometry.h"
#include "editor/DrawStyle.h"
#include "image/Geometry.h"
#include "image/Image.h"

namespace hsc {

// Draws the drawing into part, a copy of the picture's pixels whose top-left
// pixel is the picture's pixel origin. Lines, shapes and steps are drawn
// anti-aliased with GDI+; Highlight, Blur and Pixelate change the pixels of
// their rectangle as the redaction functions say. The unused top byte of
// every pixel stays 0.
void RenderDrawing(Image& part, Point origin, const Drawing& drawing, const DrawStyle& style);

}  // namespace hsc
