"""Text boxes on a full-screen capture of the pattern (pattern.exe: every pixel
has a known value), by real mouse and keyboard input: the box dragged from
bottom-right to top-left gets the callout whose tail points at the bottom-right
corner, the typed text reaches the capture's file inside the box and nothing
outside it changes, text outside the ANSI code page is drawn as typed, and the
Text window's Close and Esc keep or drop the defaults in Text.ini."""

import time

from harness import LIBRARY_CLASS, E2ETestCase, pattern_mismatches, pattern_pixel, read_bmp, read_ini, wait_until

APPLY_ID = 1151  # the apply button of the edit toolbar's Panel1
TITLE = "Text"
# Controls of the Text window.
MEMO = 160
SAVE_DEFAULTS = 161
CLOSE = 162
PLAIN_BOX = 100  # the figure button of the plain box (figure 0)
BACK_SWATCH, SHADOW_SWATCH = 120, 121
FONT = 130
BOLD = 150
# The strike-out and underline check boxes of the platform's font dialog.
STRIKE_OUT, UNDERLINE = 1040, 1041
# The red, green and blue edits of the platform's colour dialog.
COLOUR_EDITS = (706, 707, 708)

FILL = 0x2080E0  # COLORREF of the box: red E0, green 80, blue 20
FILL_RGB = (0xE0, 0x80, 0x20)
TEXT_INI_KEYS = {
    "figure": ["way", "round", "backopacity", "backcolor", "shadowopacity", "shadowcolor", "outlinecolor", "align"],
    "text": ["color", "name", "size", "style"],
}


def centre(rect):
    left, top, right, bottom = rect
    return (left + right) // 2, (top + bottom) // 2


class TextTest(E2ETestCase):
    def open_pattern_capture(self, bad_number=None, **text_ini):
        """F12 over the pattern with the output action Tools and these Text.ini
        values (section Figure), the text in Tahoma: the library shows the new
        capture. Returns its path. bad_number: the text of a value that must be
        reported as not a number at start-up."""
        self.show_pattern()
        self.prefix.preset_ini("Config.ini", "OutPut", "OutPut", 7)
        self.prefix.preset_ini("Config.ini", "Interface", "PlaySound", 0)
        for key, value in text_ini.items():
            self.prefix.preset_ini("Text.ini", "Figure", key, value)
        # A face with Greek letters, which Wine's MS Sans Serif lacks.
        self.prefix.preset_ini("Text.ini", "Text", "Name", "Tahoma")
        self.prefix.preset_ini("Text.ini", "Text", "Size", 10)
        self.start_app()
        if bad_number:
            self.expect_box(f"'{bad_number}' is not a valid integer value.")
        self.capture_full_screen()
        return self.show_new_capture("0.bmp")

    def edit_buttons(self):
        return self.driver.toolbar(LIBRARY_CLASS, 1)

    def panel_shown(self):
        return any(b["id"] == APPLY_ID for b in self.edit_buttons())

    def click_edit_button_where(self, test):
        button = next(b for b in self.edit_buttons() if test(b))
        self.display.click(*centre(button["rect"]))

    def text_window(self):
        return next((d for d in self.driver.dialogs() if d.caption == TITLE), None)

    def draw_box(self, box):
        """Text mode, a drag from the box's bottom-right to its top-left corner
        (picture pixels), then a double click in it: returns the Text window."""
        left, top, right, bottom = box
        self.click_edit_button_where(lambda b: b["text"] == "Text")
        self.driver.drag(*self.screen_point(right, bottom), *self.screen_point(left, top))
        wait_until(self.panel_shown, 30, interval=0.3, what="the apply button")
        x, y = self.screen_point(*centre(box))
        self.display.move(x, y)
        time.sleep(0.3)  # a click in the instant the pointer lands may be lost
        self.driver.click(x, y, count=2)
        return self.wait_dialog_titled(TITLE)

    def type_text(self, window, text, typed=None):
        """Types text (or the part typed) into the memo, whose whole text the
        window selected on showing, until it holds text."""
        self.display.xdotool("type", "--delay", "60", typed or text)
        wait_until(lambda: self.driver.get_text(window.hwnd, MEMO) == text, 30, interval=0.3,
                   what=f"{text!r} in the memo")

    def apply(self, path):
        before = path.read_bytes()
        self.click_edit_button_where(lambda b: b["id"] == APPLY_ID)
        wait_until(lambda: path.read_bytes() != before, 60, interval=0.3, what="the capture's file rewritten")
        wait_until(lambda: not self.panel_shown(), 30, interval=0.3, what="the apply button to hide")
        return read_bmp(path)

    def control_rect(self, window, ident):
        rc, out = self.driver.run("control-rect", window.hwnd, ident)
        self.assertEqual(rc, 0, out)
        fields = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
        return tuple(int(v) for v in fields["rect"].split(","))

    def text_pixels(self, bmp, rect):
        left, top, right, bottom = rect
        return [bmp.pixel(x, y) for y in range(top, bottom) for x in range(left, right)]

    def test_box_dragged_up_and_left_points_at_its_corner_and_holds_the_typed_text(self):
        # Way 0 would be the plain box; the drag direction decides.
        path = self.open_pattern_capture(Way=0, BackOpacity=25, BackColor=FILL, ShadowOpacity=25)
        box = (60, 50, 260, 190)
        window = self.draw_box(box)
        self.assertEqual(self.driver.get_text(window.hwnd, MEMO), "Double Click to edit")

        # Beside the box on the screen, inside the screen.
        frame = next(w for w in self.driver.windows_of_class("#32770") if w["title"] == TITLE)["rect"]
        box_left, box_top = self.screen_point(box[0], box[1])
        box_right = box_left + box[2] - box[0]
        self.assertTrue(frame[0] == box_right + 10 or frame[2] == box_left - 20, (frame, box))
        self.assertTrue(0 <= frame[0] and frame[2] <= 1280 and 0 <= frame[1] and frame[3] <= 800, frame)
        self.assertEqual((frame[1] + frame[3]) // 2, max(box_top, (frame[3] - frame[1]) // 2), frame)

        self.type_text(window, "Hello")
        bmp = self.apply(path)

        # Nothing outside the box changed.
        count, first = pattern_mismatches(bmp, exclude=[box] + self.tray)
        self.assertEqual(count, 0, f"first changed pixel outside the box: {first}")
        # Inner frame (70, 60, 250, 180); W 180, H 120: tail steps 30 and 24. The
        # tail of figure 4 runs from the box's bottom edge (y 156) to (250, 180);
        # the place of figure 3's tail is bare.
        self.assertEqual(bmp.pixel(224, 166), FILL_RGB, "the tail of the bottom-right callout")
        self.assertEqual(bmp.pixel(96, 166), pattern_pixel(96, 166), "a tail at the bottom-left")
        self.assertEqual(bmp.pixel(100, 140), FILL_RGB, "the box's fill")
        # Text rectangle (75, 65, 245, 151): one line of glyphs at its top, centred.
        glyph_rows = self.text_pixels(bmp, (75, 65, 245, 90))
        self.assertGreater(sum(p != FILL_RGB for p in glyph_rows), 20, "no glyphs at the top of the box")
        self.assertEqual(set(self.text_pixels(bmp, (75, 110, 245, 150))), {FILL_RGB}, "glyphs below the first line")
        self.assertEqual(set(self.text_pixels(bmp, (75, 65, 120, 90))), {FILL_RGB}, "the line is not centred")

    def test_a_bad_number_in_text_ini_is_reported_and_changes_still_redraw_the_box(self):
        # The keys before the bad one are applied.
        path = self.open_pattern_capture(bad_number="1x", BackOpacity=25, BackColor=FILL, ShadowOpacity="1x")
        box = (60, 50, 260, 190)
        window = self.draw_box(box)
        self.type_text(window, "Hello")
        # The plain box instead of the callout the drag gave.
        self.display.click(*centre(self.control_rect(window, PLAIN_BOX)))
        bmp = self.apply(path)
        # The plain box fills the inner frame where figure 4 leaves the bottom-left bare.
        self.assertEqual(bmp.pixel(96, 166), FILL_RGB, "the box was not redrawn as the plain box")

    def test_text_outside_the_ansi_code_page_is_drawn_as_typed(self):
        path = self.open_pattern_capture(BackOpacity=25, BackColor=FILL, ShadowOpacity=25)
        # Two boxes of one size, fully opaque: the same text draws the same pixels.
        boxes = [(40, 40, 160, 140), (180, 40, 300, 140)]
        # Greek capitals: question marks once narrowed to the ANSI code page.
        ascii_text, greek_text = "???!", "\u03a3\u03a9\u0394!"
        window = self.draw_box(boxes[0])
        self.type_text(window, ascii_text)
        self.apply(path)
        window = self.draw_box(boxes[1])
        # xdotool's typing of letters off the keyboard map is lost now and then
        # under Wine: the letters are put in the memo whole (which a multi-line
        # edit does not report as a change), then the last one typed.
        self.driver.set_text(window.hwnd, MEMO, greek_text[:-1])
        self.display.xdotool("key", "ctrl+End")
        self.type_text(window, greek_text, typed=greek_text[-1])
        bmp = self.apply(path)
        text_rects = [(left + 15, top + 15, right - 15, top + 40) for left, top, right, _ in boxes]
        ascii_pixels, greek_pixels = (self.text_pixels(bmp, rect) for rect in text_rects)
        self.assertGreater(sum(p != FILL_RGB for p in greek_pixels), 20, "no glyphs in the second box")
        self.assertNotEqual(greek_pixels, ascii_pixels, "the Greek letters were drawn as question marks")

    def choose_colour(self, window, swatch, rgb):
        """Clicks the swatch and confirms the colour dialog with rgb; returns
        the red, green and blue the dialog opened on."""
        self.display.click(*centre(self.control_rect(window, swatch)))
        dialog = self.wait_dialog_titled("Color")
        opened = tuple(int(self.driver.get_text(dialog.hwnd, edit)) for edit in COLOUR_EDITS)
        for edit, value in zip(COLOUR_EDITS, rgb):
            self.driver.set_text(dialog.hwnd, edit, str(value))
        self.driver.press(dialog.hwnd, 1)
        wait_until(lambda: self.text_window() and not any(d.caption == "Color" for d in self.driver.dialogs()), 30,
                   interval=0.3, what="the colour dialog to close")
        return opened

    def test_colour_swatches_open_on_their_own_last_colour_and_fill_the_box(self):
        path = self.open_pattern_capture(BackOpacity=25, BackColor=FILL, ShadowOpacity=25)
        window = self.draw_box((60, 50, 260, 190))
        # Each dialog keeps its own colour: first the window's own light yellow,
        # not the swatch's colour from Text.ini; then the colour last chosen there.
        self.assertEqual(self.choose_colour(window, BACK_SWATCH, (1, 2, 3)), (255, 255, 128))
        self.assertEqual(self.choose_colour(window, SHADOW_SWATCH, (0, 0, 255)), (64, 64, 64))
        self.assertEqual(self.choose_colour(window, BACK_SWATCH, (10, 200, 30)), (1, 2, 3))
        bmp = self.apply(path)
        self.assertEqual(bmp.pixel(100, 140), (10, 200, 30), "the box's fill")
        self.assertEqual(bmp.pixel(253, 140), (0, 0, 255), "the shadow right of the box")

    def close_saving(self, window, text_ini):
        """Close with "Save as the defaults" checked; returns the Style written,
        then shows the window again."""
        text_ini.unlink()  # the same values again would leave the same bytes
        self.display.click(*centre(self.control_rect(window, CLOSE)))
        wait_until(lambda: self.text_window() is None, 30, interval=0.3, what="the Text window to hide")
        style = wait_until(lambda: read_ini(text_ini).get("text", {}).get("style"), 30, interval=0.3,
                           what="Text.ini written")
        x, y = self.screen_point(160, 120)
        self.display.move(x, y)
        time.sleep(0.3)
        self.driver.click(x, y, count=2)
        return style, self.wait_dialog_titled(TITLE)

    def font_dialog(self, window, *toggles):
        """The Font button, then the font dialog's check boxes toggled and OK."""
        self.display.click(*centre(self.control_rect(window, FONT)))
        dialog = self.wait_dialog_titled("Font")
        for ident in toggles:
            self.display.click(*centre(self.control_rect(dialog, ident)))
        self.display.click(*centre(self.control_rect(dialog, 1)))
        wait_until(lambda: self.text_window() and not any(d.caption == "Font" for d in self.driver.dialogs()), 30,
                   interval=0.3, what="the font dialog to close")

    def test_font_styles_show_on_the_buttons_unless_struck_out(self):
        self.open_pattern_capture()
        text_ini = self.prefix.user_file("Text.ini")
        window = self.draw_box((60, 50, 260, 190))
        self.display.click(*centre(self.control_rect(window, SAVE_DEFAULTS)))
        # Underlined and struck out: no button shows the underline.
        self.font_dialog(window, UNDERLINE, STRIKE_OUT)
        style, window = self.close_saving(window, text_ini)
        self.assertEqual(style, "0")
        # Underlined alone: "U" is down.
        self.font_dialog(window, STRIKE_OUT)
        style, window = self.close_saving(window, text_ini)
        self.assertEqual(style, "4")
        # "B" as well: bold and underline.
        self.display.click(*centre(self.control_rect(window, BOLD)))
        style, window = self.close_saving(window, text_ini)
        self.assertEqual(style, "5")

    def test_close_with_save_as_the_defaults_writes_text_ini_and_esc_does_not(self):
        self.open_pattern_capture(Way=2, BackOpacity=7)
        text_ini = self.prefix.user_file("Text.ini")
        before = text_ini.read_bytes()
        window = self.draw_box((60, 50, 260, 190))

        # The check box and a figure, then Esc in the memo: hidden, nothing written.
        for control in (SAVE_DEFAULTS, PLAIN_BOX, MEMO):
            self.display.click(*centre(self.control_rect(window, control)))
        self.driver.key("esc")
        wait_until(lambda: self.text_window() is None, 30, interval=0.3, what="the Text window to hide")
        self.assertEqual(text_ini.read_bytes(), before)

        # Shown again, the check box kept: Close writes the twelve keys.
        x, y = self.screen_point(160, 120)
        self.display.move(x, y)
        time.sleep(0.3)
        self.driver.click(x, y, count=2)
        window = self.wait_dialog_titled(TITLE)
        self.display.click(*centre(self.control_rect(window, CLOSE)))
        wait_until(lambda: self.text_window() is None, 30, interval=0.3, what="the Text window to hide")
        saved = wait_until(lambda: text_ini.read_bytes() != before and read_ini(text_ini), 30, interval=0.3,
                           what="Text.ini rewritten")
        self.assertEqual({section: sorted(saved.get(section, {})) for section in TEXT_INI_KEYS},
                         {section: sorted(keys) for section, keys in TEXT_INI_KEYS.items()})
        self.assertEqual((saved["figure"]["way"], saved["figure"]["backopacity"]), ("0", "7"))
