#pragma once
#include "image/Geometry.h"
#include "image/Image.h"

namespace hsc {

// What the editing canvas asks of the text tool. The canvas owns the text box:
// it hands the tool a copy of the picture under the box to draw the text
// figure on, shows the result over the picture, and writes it into the
// picture only when the text is applied.
class TextFigureTool {
public:
    virtual ~TextFigureTool() = default;
    // Draws the text figure into target, in place, inside (left, top, right,
    // bottom). figure is the drag direction of a newly drawn box (1 from the
    // top-left, 2 top-right, 3 bottom-left, 4 bottom-right), or -1 to keep the
    // current figure.
    virtual void DrawTextFigure(Image& target, int figure, int left, int top, int right, int bottom) = 0;
    // Shows the tool's window beside the text box (screen pixels), where the
    // user types and styles the text; each change there calls the library's RedrawTextBox.
    virtual void ShowBeside(const Rect& box) = 0;
    virtual void Close() = 0;
};

// The tool before a text tool is given: the box stays empty, no window shows.
class NoTextFigureTool : public TextFigureTool {
public:
    void DrawTextFigure(Image&, int, int, int, int, int) override {}
    void ShowBeside(const Rect&) override {}
    void Close() override {}
};

}  // namespace hsc
