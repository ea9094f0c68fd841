"""The output actions Print, Clipboard, Mail and Editor (OutPut = 2 to 5) straight
after a capture: each acts on the capture just taken, not on an older one.

The screen shows pattern.exe; the temporary folder already holds one small
capture of another size and colour (0.bmp), so the new capture is 1.bmp and
anything that reached the older one shows. The printer, mail provider and
Paint are the stand-ins of the other suites: Wine's PostScript driver writing
to a file, the fake mapi32.dll and the fake mspaint.exe, each recording what
it was handed."""

import base64
import re
import struct
import unittest

from harness import (HELPERS_DIR, MAIN_CLASS, SCREEN, Bmp, E2ETestCase, mail_records, pattern_mismatches, read_bmp,
                     run_wine, scaled, wait_until)

PRINT, CLIPBOARD, MAIL, EDITOR = 2, 3, 4, 5
PRINTER = "Harrowmede Test PostScript"
OLD_SIZE = (64, 48)


def printed_image(postscript):
    """The pixels of the one image of a PostScript job as Wine's driver writes it
    (ASCII85, then run-length encoded, 8-bit red, green, blue rows from the top),
    as a bitmap."""
    match = re.search(rb"/Width (\d+)\s+/Height (\d+)\s+/BitsPerComponent 8\s.*?\nimage\n", postscript, re.S)
    if not match:
        raise AssertionError("no 8-bit image in the PostScript job")
    width, height = int(match.group(1)), int(match.group(2))
    encoded = postscript[match.end():postscript.index(b"~>", match.end()) + 2]
    packed = base64.a85decode(encoded, adobe=True)
    rgb, i = bytearray(), 0
    while i < len(packed) and packed[i] != 128:
        n = packed[i]
        if n < 128:
            rgb += packed[i + 1:i + n + 2]
            i += n + 2
        else:
            rgb += packed[i + 1:i + 2] * (257 - n)
            i += 2
    if len(rgb) != width * height * 3:
        raise AssertionError(f"the image holds {len(rgb)} bytes, not {width} x {height} pixels")
    # As a top-down 24-bit bitmap: blue, green, red per pixel, rows padded to 4 bytes.
    stride = (width * 3 + 3) // 4 * 4
    rows = bytearray()
    for y in range(height):
        row = bytearray(rgb[y * width * 3:(y + 1) * width * 3])
        row[0::3], row[2::3] = row[2::3], row[0::3]
        rows += row.ljust(stride, b"\0")
    header = struct.pack("<2sIHHI", b"BM", 54 + len(rows), 0, 0, 54)
    header += struct.pack("<IiiHHIIiiII", 40, width, -height, 1, 24, 0, len(rows), 0, 0, 0, 0)
    return Bmp(bytes(header + rows))


class OutputActionTest(E2ETestCase):
    def capture(self, action, env=None):
        """The pattern, an older capture, the program with this output action; then
        F12. Returns the new capture's path once it is stored."""
        self.show_pattern()
        self.preset_captures(["0.bmp"], *OLD_SIZE)
        self.prefix.preset_ini("Config.ini", "OutPut", "OutPut", action)
        self.prefix.preset_ini("Config.ini", "Interface", "PlaySound", 0)
        self.app = self.start_app(env=env)
        self.driver.key("F12")
        return self.wait_file(self.temp_dir / "1.bmp")

    def assert_pattern(self, bmp, what):
        """The whole screen as pattern.exe shows it, but for Wine's own tray window."""
        self.assertEqual((bmp.width, bmp.height), SCREEN, what)
        count, first = pattern_mismatches(bmp, self.tray_rects())
        self.assertEqual(count, 0, f"{what}: {count} pixels differ from the screen, the first {first}")

    def assert_capture_kept(self):
        self.driver.wait_window(MAIN_CLASS, "--visible")
        self.assertEqual(self.capture_names(), ["0.bmp", "1.bmp"])
        self.assertEqual(self.driver.dialogs(), [])
        self.assertTrue(self.app.running)

    def test_print_prints_the_new_capture(self):
        output = self.prefix.path / "printed.ps"
        output.unlink(missing_ok=True)
        status, out, err = run_wine(["wine", str(HELPERS_DIR / "install_printer.exe"), PRINTER, str(output)],
                                    self.prefix.env, scaled(120))
        self.assertEqual(status, 0, f"the test printer was not installed: {out}{err}")

        self.capture(PRINT)

        wait_until(lambda: output.exists() and b"%%EOF" in output.read_bytes(), 120, interval=0.5,
                   what="the PostScript job")
        postscript = output.read_text(errors="replace")
        # The new 1280 x 800 capture at its physical size (96 dpi on a 300 dpi
        # printer), not the older 64 x 48 one.
        self.assertIn("/ImageMatrix [1280 0 0 800 0 0]", postscript)
        self.assertIn("4000 2500 scale", postscript)
        self.assertNotIn(f"/ImageMatrix [{OLD_SIZE[0]} 0 0 {OLD_SIZE[1]} 0 0]", postscript)
        self.assertEqual(postscript.count("showpage"), 1)
        self.assert_pattern(printed_image(output.read_bytes()), "the printed image")
        self.assert_capture_kept()

    def test_clipboard_holds_the_new_capture(self):
        rc, out = self.driver.run("clipboard-clear")
        self.assertEqual(rc, 0, out)

        self.capture(CLIPBOARD)

        copied = self.prefix.drive_c / "clipboard.bmp"
        copied.unlink(missing_ok=True)
        wait_until(lambda: self.driver.run("clipboard-dib", self.prefix.windows_path(copied))[0] == 0, 60,
                   interval=0.5, what="a bitmap on the clipboard")
        self.assert_pattern(read_bmp(copied), "the clipboard's bitmap")
        self.assert_capture_kept()

    def test_mail_attaches_the_new_capture(self):
        program = self.prefix.program_dir
        (program / "mapi32.dll").write_bytes((HELPERS_DIR / "mapi32.dll").read_bytes())
        log = program / "mapi32.log"
        overrides = self.prefix.env.get("WINEDLLOVERRIDES", "")

        path = self.capture(MAIL, env={"WINEDLLOVERRIDES": f"{overrides};mapi32=n,b".lstrip(";")})

        wait_until(lambda: mail_records(log), 60, what="the mail call")
        records = mail_records(log)
        self.assertEqual(len(records), 1, records)
        record = records[0]
        self.assertEqual(record["files"], "1", record)
        self.assertEqual(record["file0.path"], self.windows_capture_path("1.bmp"))
        self.assertEqual(record["file0.name"], "1.bmp")
        self.assertEqual(record["file0.exists"], "1", "the attachment was not there during the call")
        self.assertEqual(int(record["file0.size"]), path.stat().st_size)
        self.assert_capture_kept()

    def test_editor_opens_the_new_capture_in_paint(self):
        (self.prefix.program_dir / "mspaint.exe").write_bytes((HELPERS_DIR / "mspaint.exe").read_bytes())
        log = self.prefix.program_dir / "mspaint.log"

        path = self.capture(EDITOR)

        wait_until(log.exists, 60, what="the fake Paint to start")
        self.assertEqual(log.read_text().splitlines(), [f'"{self.windows_capture_path("1.bmp")}"'])
        self.assert_pattern(read_bmp(path), "the capture Paint was given")
        self.assert_capture_kept()


if __name__ == "__main__":
    unittest.main()
