"""Printing the current capture on the default printer: a PostScript printer of
Wine's that writes its job to a file (tests/helpers/install_printer.cpp). Wine's
PostScript driver prints at 300 dpi; the screen has 96."""

import unittest

from harness import HELPERS_DIR, LIBRARY_CLASS, E2ETestCase, run_wine, scaled, wait_until, write_bmp

PRINTER = "Harrowmede Test PostScript"


class PrintTest(E2ETestCase):
    def install_printer(self, output):
        status, out, err = run_wine(["wine", str(HELPERS_DIR / "install_printer.exe"), PRINTER, str(output)],
                                    self.prefix.env, scaled(120))
        self.assertEqual(status, 0, f"the test printer was not installed: {out}{err}")

    def test_print_at_physical_size(self):
        output = self.prefix.path / "printed.ps"
        output.unlink(missing_ok=True)
        self.install_printer(output)
        write_bmp(self.temp_dir / "0.bmp", 960, 540, colour=(200, 30, 60))
        self.start_app()
        items = self.open_library()

        # No current capture yet: nothing is printed.
        self.click_button("Print", LIBRARY_CLASS)
        self.assert_quiet(lambda: not output.exists(), "printed with no current capture")

        self.click_item(items[0])
        self.click_button("Print", LIBRARY_CLASS)
        wait_until(lambda: output.exists() and b"%%EOF" in output.read_bytes(), 120, interval=0.5,
                   what="the PostScript job")
        postscript = output.read_text(errors="replace")
        # 960 x 540 screen pixels at 96 dpi are 3000 x 1687 printer pixels at 300 dpi.
        self.assertIn("3000 1687 scale", postscript)
        self.assertIn("/ImageMatrix [960 0 0 540 0 0]", postscript)
        self.assertEqual(postscript.count("showpage"), 1)
        self.assertEqual(self.driver.dialogs(), [])


if __name__ == "__main__":
    unittest.main()
