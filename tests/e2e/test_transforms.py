"""The library's image operations on a capture by real input: the edit toolbar,
the list's context menu and the dialogs Color balance, ResizeForm and
BorderForm, each rewriting the capture's BMP file.

The capture is the pattern pattern.exe shows (red x, green y, blue from both
high bytes), written as a 300 x 260 capture before the start, so every
operation has a known answer: the expected pixels are computed here from the
pattern, as rows of (red, green, blue), and follow the operations in turn."""

import struct
import unittest

from harness import (IDOK, LIBRARY_CLASS, SCREEN, E2ETestCase, ini_value, pattern_pixel, read_bmp, wait_until,
                     write_ini_value)

SIZE = (300, 260)
ROTATE, FLIP, MIRROR, INVERT = "  Rotate  ", "Flip", "Mirror", "Invert"


def pattern_rows(width, height):
    return [[pattern_pixel(x, y) for x in range(width)] for y in range(height)]


def write_rows_bmp(path, rows):
    """A bottom-up 24-bit bitmap file of the rows."""
    width, height = len(rows[0]), len(rows)
    stride = (width * 3 + 3) // 4 * 4
    image = b"".join(bytes(c for r, g, b in row for c in (b, g, r)).ljust(stride, b"\0") for row in reversed(rows))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(image), 0, 0, 54)
    header += struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(image), 3780, 3780, 0, 0)
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(header + image)


def bmp_rows(bmp):
    data = bmp.rgb()
    stride = bmp.width * 3
    return [[tuple(data[y * stride + x * 3:y * stride + x * 3 + 3]) for x in range(bmp.width)]
            for y in range(bmp.height)]


def nearest(rows, width, height):
    """The rows scaled to width x height, each new pixel the old one under its centre."""
    old_width, old_height = len(rows[0]), len(rows)
    return [[rows[(2 * y + 1) * old_height // (2 * height)][(2 * x + 1) * old_width // (2 * width)]
             for x in range(width)] for y in range(height)]


# What each operation does to the rows, written apart from the program.
EXPECTED = {
    "rotate right": lambda rows: [list(column) for column in zip(*rows[::-1])],
    "rotate left": lambda rows: [list(column) for column in zip(*rows)][::-1],
    "flip": lambda rows: [row[::-1] for row in rows],
    "mirror": lambda rows: rows[::-1],
    "invert": lambda rows: [[(255 - r, 255 - g, 255 - b) for r, g, b in row] for row in rows],
}


class TransformsTest(E2ETestCase):
    def setUp(self):
        super().setUp()
        self.rows = pattern_rows(*SIZE)
        self.capture = self.temp_dir / "0.bmp"
        write_rows_bmp(self.capture, self.rows)

    def open_capture(self):
        """The library with the pattern capture current."""
        self.start_app()
        items = self.open_library()
        self.assertEqual([item.name for item in items], ["0.bmp"])
        self.click_item(items[0])
        wait_until(lambda: self.driver.status_bar()[4].endswith("0.bmp"), 30, interval=0.3,
                   what="the capture to become current")
        return items[0]

    def click_edit_button(self, caption, nth=0):
        """Clicks the nth button of that caption on the edit toolbar."""
        buttons = self.driver.toolbar(LIBRARY_CLASS, 1)
        matches = [b for b in buttons if b["text"] == caption.strip()]
        self.assertGreater(len(matches), nth, f"no button {caption!r} on the edit toolbar: {buttons}")
        left, top, right, bottom = matches[nth]["rect"]
        self.display.click((left + right) // 2, (top + bottom) // 2)

    def wait_rewritten(self, before, what):
        """The capture's bitmap once its bytes differ from before."""
        wait_until(lambda: self.capture.read_bytes() != before, 60, interval=0.2, what=f"{what} to rewrite the file")
        return read_bmp(self.capture)

    def assert_rows(self, bmp, rows, what, origin=(0, 0)):
        """The rows stand in the bitmap at origin, pixel for pixel."""
        left, top = origin
        found = bmp_rows(bmp)
        for y, row in enumerate(rows):
            got = found[top + y][left:left + len(row)]
            if got != row:
                x = next(i for i, (a, b) in enumerate(zip(got, row)) if a != b)
                self.fail(f"{what}: pixel ({x}, {y}) is {got[x]}, expected {row[x]}")

    def apply(self, name, start):
        """Starts an operation, waits for the file and checks it against the rows."""
        before = self.capture.read_bytes()
        start()
        bmp = self.wait_rewritten(before, name)
        self.rows = EXPECTED[name](self.rows)
        self.assertEqual((bmp.width, bmp.height), (len(self.rows[0]), len(self.rows)), name)
        self.assert_rows(bmp, self.rows, name)
        return bmp

    def assert_untouched(self, what):
        before, stamp = self.capture.read_bytes(), self.capture.stat().st_mtime_ns
        self.assert_quiet(lambda: self.capture.read_bytes() == before and self.capture.stat().st_mtime_ns == stamp,
                          f"{what} changed the capture's file")

    def test_toolbar_transforms_rewrite_the_capture(self):
        self.open_capture()
        for name, caption, nth in (("rotate right", ROTATE, 0), ("rotate left", ROTATE, 1), ("flip", FLIP, 0),
                                   ("mirror", MIRROR, 0), ("invert", INVERT, 0)):
            with self.subTest(name):
                self.apply(name, lambda: self.click_edit_button(caption, nth))
        # After a size-changing operation the list shows the picture's size and
        # the estimate of four bytes a pixel; the status bar follows.
        self.apply("rotate right", lambda: self.click_edit_button(ROTATE))
        texts = self.driver.list_view()[0].texts
        self.assertEqual(texts[3], f"{SIZE[1]} x {SIZE[0]}")
        self.assertEqual(texts[2], "0.30 MB")  # 260 x 300 x 4 bytes
        self.assertEqual(self.driver.status_bar()[1:5], texts[1:5])

    def test_context_menu_flip_flips_and_mirror_mirrors(self):
        left, top, right, bottom = self.open_capture().rect
        # The list's menu: "Rotate" (item 6) holds Rotate Right, Rotate Left, Flip, Mirror.
        for n, (name, index) in enumerate((("flip", 2), ("mirror", 3))):
            with self.subTest(name):
                # Two right clicks at one spot within the double-click time are a
                # double click, which opens no menu: each lands elsewhere on the item.
                at = (left + (right - left) * (n + 1) // 3, (top + bottom) // 2)

                def choose():
                    self.display.click(*at, button=3)
                    self.driver.menu_choose(6)
                    self.driver.menu_choose(index - 1)  # the submenu opens on its first item
                self.apply(name, choose)

    def test_color_balance(self):
        self.open_capture()
        # Brightness 20 typed into its spin edit (Alt+B reaches the row's track bar, Tab its edit).
        before = self.capture.read_bytes()
        self.click_edit_button("Color")
        self.wait_dialog_titled("Color balance")
        for key in ("alt+b", "tab", "2", "0", "enter"):
            self.driver.key(key)
        bmp = self.wait_rewritten(before, "brightness 20")
        self.rows = [[tuple(min(255, c + 20) for c in pixel) for pixel in row] for row in self.rows]
        self.assert_rows(bmp, self.rows, "brightness 20")

        # OK with every amount 0 leaves the file as it is, its date too.
        self.click_edit_button("Color")
        self.wait_dialog_titled("Color balance")
        self.driver.key("enter")
        wait_until(lambda: not self.driver.dialogs(), 30, what="the dialog to close")
        self.assert_untouched("OK at all zeros")

    def test_resize(self):
        self.open_capture()
        # A size below 1 x 1 is refused in the dialog, which stays open.
        self.click_edit_button("Resize")
        dialog = self.wait_dialog_titled("ResizeForm")
        for key in ("tab", "0", "enter"):
            self.driver.key(key)
        box = self.wait_dialog_titled("Resize")
        self.assertEqual(box.text, "The size must be at least 1 x 1 pixel.")
        self.dismiss(box, button=IDOK)
        self.assertIn(dialog.hwnd, [d.hwnd for d in self.driver.dialogs()])
        self.driver.key("esc")
        wait_until(lambda: not self.driver.dialogs(), 30, what="the dialog to close")
        self.assert_untouched("a refused size")

        # 50 % from the percent list (100 % is chosen, the list has the focus);
        # then a width typed with the aspect ratio kept: 500 x 130 / 150 = 433.
        for name, keys, size in (("50 %", ("up",), (150, 130)), ("width 500", ("tab", "5", "0", "0"), (500, 433))):
            with self.subTest(name):
                before = self.capture.read_bytes()
                self.click_edit_button("Resize")
                self.wait_dialog_titled("ResizeForm")
                for key in keys + ("enter",):
                    self.driver.key(key)
                bmp = self.wait_rewritten(before, name)
                self.assertEqual((bmp.width, bmp.height), size)
                self.rows = nearest(self.rows, *size)
                self.assert_rows(bmp, self.rows, name)
                self.assertEqual(self.driver.list_view()[0].texts[3], f"{size[0]} x {size[1]}")

    def test_border_enlarges_the_capture_and_saves_the_defaults(self):
        # Defaults of a shadow 3 and a background 2 wide; the other keys missing.
        frame = self.prefix.user_file("Frame.ini")
        for key, value in (("Effect Size", 1), ("Shadow Size", 3), ("Back Size", 2), ("Back Color", 0xFFFFFF)):
            write_ini_value(frame, "Bolder", key, value)
        self.open_capture()
        # Esc cancels, also with "Save these settings as the defaults" checked.
        defaults = frame.read_bytes()
        self.click_edit_button("Border")
        self.wait_dialog_titled("BorderForm")
        for key in ("alt+s", "esc"):
            self.driver.key(key)
        wait_until(lambda: not self.driver.dialogs(), 30, what="the dialog to close")
        self.assert_untouched("a cancelled border")
        self.assertEqual(frame.read_bytes(), defaults, "a cancelled border wrote Frame.ini")

        before = self.capture.read_bytes()
        self.click_edit_button("Border")
        self.wait_dialog_titled("BorderForm")
        for key in ("alt+s", "enter"):  # "Save these settings as the defaults", then OK
            self.driver.key(key)

        bmp = self.wait_rewritten(before, "the border")
        margin = 3 + 2
        self.assertEqual((bmp.width, bmp.height), (SIZE[0] + 2 * margin, SIZE[1] + 2 * margin))
        self.assert_rows(bmp, self.rows, "the framed picture", origin=(2, 2))
        self.assertEqual(bmp.pixel(0, 0), (255, 255, 255), "the background")
        self.assertEqual(bmp.pixel(bmp.width - 1, bmp.height - 1), (255, 255, 255), "the background")
        # The shadow: the picture's place moved by 3 and blurred, black a column right of the picture.
        self.assertEqual(bmp.pixel(2 + SIZE[0] + 1, SIZE[1] // 2), (0, 0, 0), "the shadow")
        self.assertEqual(self.driver.list_view()[0].texts[3], f"{bmp.width} x {bmp.height}")
        saved = {key: ini_value(frame, "Bolder", key) for key in (
            "Effect Size", "Shadow Size", "Shadow Color", "Back Size", "Back Color", "Outline Size", "Outline Color")}
        self.assertEqual(saved, {"Effect Size": "1", "Shadow Size": "3", "Shadow Color": "0", "Back Size": "2",
                                 "Back Color": "16777215", "Outline Size": "0", "Outline Color": "0"})

    def test_border_refuses_a_picture_wider_than_the_screen(self):
        write_rows_bmp(self.capture, pattern_rows(SCREEN[0] + 1, 4))
        self.open_capture()
        self.click_edit_button("Border")
        self.expect_box(f"Don't use images bigger than {SCREEN[0]} x {SCREEN[1]}", caption="Too big file")
        self.assertFalse(any(d.caption == "BorderForm" for d in self.driver.dialogs()))
        self.assert_untouched("a refused border")


if __name__ == "__main__":
    unittest.main()
