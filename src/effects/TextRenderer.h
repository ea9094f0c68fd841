#pragma once
#include <cstddef>
#include <string>

#include "effects/TextStyle.h"
#include "image/Geometry.h"
#include "image/Image.h"

namespace hsc {

// Draws the text box of figureCode (0..8) into target, in place, inside area:
// the shadow and the box blended at their opacities, the outline, and text
// wrapped at word breaks in the box's text rectangle, aligned by style, with
// "&" marking the next character underlined ("&&" draws one). Pixels outside
// area never change; an area too small for the figure (see TextFigureFits)
// draws nothing.
void RenderTextFigure(Image& target, int figureCode, const TextStyle& style, const std::wstring& text,
                      const Rect& area);

// The renderer keeps its working buffers between redraws of a box (on this
// thread), shrinking them when they are far larger than the box drawn.
// ReleaseTextWork gives them back, for when the box is applied or discarded;
// TextWorkBytes tells how much they hold.
void ReleaseTextWork();
std::size_t TextWorkBytes();

}  // namespace hsc
