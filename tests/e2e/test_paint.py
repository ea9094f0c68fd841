"""Opening the current capture in Paint from the library, received by the stand-in
mspaint.exe beside the program, which records its command line."""

import unittest

from harness import HELPERS_DIR, LIBRARY_CLASS, E2ETestCase, wait_until

# Longer than the stand-in takes to start and write, which the positive cases show.


class PaintTest(E2ETestCase):
    def setUp(self):
        super().setUp()
        (self.prefix.program_dir / "mspaint.exe").write_bytes((HELPERS_DIR / "mspaint.exe").read_bytes())
        self.log = self.prefix.program_dir / "mspaint.log"

    def paint_lines(self):
        return self.log.read_text().splitlines() if self.log.exists() else []

    def test_editor_opens_the_current_capture(self):
        self.preset_captures(["0.bmp", "1.bmp"])
        self.start_app()
        items = self.open_library()

        # No current capture yet: nothing is opened.
        self.click_button("Editor", LIBRARY_CLASS)
        self.assert_quiet(lambda: not self.paint_lines(), "Paint was started with no current capture")

        # The Editor button, and a double click on a list item.
        for n, (how, item) in enumerate([("Editor button", items[1]), ("double click", items[0])]):
            with self.subTest(how=how):
                if how == "Editor button":
                    self.click_item(item)
                    self.click_button("Editor", LIBRARY_CLASS)
                else:
                    self.click_item(item, double=True)
                wait_until(lambda: len(self.paint_lines()) > n, 60, what="the fake Paint to start")
                self.assertEqual(self.paint_lines()[n], f'"{item.path}"')
                self.assertEqual(item.path, self.windows_capture_path(item.name))
        self.assertEqual(len(self.paint_lines()), 2, self.paint_lines())


if __name__ == "__main__":
    unittest.main()
