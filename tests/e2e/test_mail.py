"""Mailing captures from the library through Simple MAPI, received by the stand-in
provider (tests/helpers/dll/mapi32.cpp) in place of Wine's own: the attachments
per format and selection, the converted copies and what is left afterwards.
The user's own files beside the captures that carry the names of the converted
copies (0.jpg for 0.bmp) are never touched."""

import unittest
from pathlib import PureWindowsPath

from harness import HELPERS_DIR, LIBRARY_CLASS, E2ETestCase, mail_records, wait_until

CAPTURES = ["0.bmp", "1.bmp", "2.bmp"]
# Files of the user's own, named as the converted copies of the captures would be.
USER_FILES = {f"{n}.{ext}": f"the user's own {n}.{ext}".encode() for n in range(3) for ext in ("jpg", "png", "gif")}
MAPI_LOGON_UI, MAPI_NEW_SESSION, MAPI_DIALOG = 0x1, 0x2, 0x8
FORMATS = {"Bmp": 0, "Jpg": 1, "Png": 2, "Gif": 3}  # items of the format menu


class MailTest(E2ETestCase):
    def test_attachments_by_format_and_selection(self):
        program = self.prefix.program_dir
        (program / "mapi32.dll").write_bytes((HELPERS_DIR / "mapi32.dll").read_bytes())
        log = program / "mapi32.log"
        self.preset_captures(CAPTURES)
        sizes = {name: (self.temp_dir / name).stat().st_size for name in CAPTURES}
        for name, content in USER_FILES.items():
            (self.temp_dir / name).write_bytes(content)
        overrides = self.prefix.env.get("WINEDLLOVERRIDES", "")
        self.start_app(env={"WINEDLLOVERRIDES": f"{overrides};mapi32=n,b".lstrip(";")})
        items = self.open_library()
        # The first item becomes the current capture.
        self.click_item(items[0])
        wait_until(lambda: self.driver.status_bar()[0] == "1/3", 60, what="the first capture to become current")

        # (format, selected items, by the Mail button or its format menu); formats
        # chosen from the menu stay chosen, so the button's Bmp cases come first.
        cases = [
            ("Bmp", [0, 2], "button"),
            ("Bmp", [], "button"),
            ("Jpg", [0, 2], "menu"),
            ("Png", [], "menu"),
            ("Gif", [1], "menu"),
        ]
        for fmt, selected, how in cases:
            with self.subTest(format=fmt, selected=selected, how=how):
                before = len(mail_records(log))
                self.driver.select_items(selected)
                if how == "button":
                    self.click_button("Mail", LIBRARY_CLASS)
                else:
                    self.click_button("Mail", LIBRARY_CLASS, arrow=True)
                    self.driver.menu_choose(FORMATS[fmt])
                wait_until(lambda: len(mail_records(log)) > before, 60, what="the mail call")
                record = mail_records(log)[-1]

                self.assertEqual(int(record["flags"]), MAPI_LOGON_UI | MAPI_NEW_SESSION | MAPI_DIALOG)
                self.assertNotEqual(record["uiparam"], "0")
                self.assertEqual(record["recipients"], "0")
                self.assertTrue(record.get("subject"), record)
                # In list order; with nothing selected, the current capture.
                attached = [items[i].path for i in selected] or [items[0].path]
                extension = "." + fmt.lower()
                expected = [path.rsplit(".", 1)[0] + extension for path in attached]
                self.assertEqual(int(record["files"]), len(expected), record)
                copies = []
                for n, path in enumerate(expected):
                    name = path.rsplit("\\", 1)[1]
                    sent = record[f"file{n}.path"]
                    if fmt == "Bmp":
                        self.assertEqual(sent, path)
                    else:
                        # A copy elsewhere, which the recipient sees under the capture's name.
                        self.assertEqual(PureWindowsPath(sent).name.lower(), name, record)
                        self.assertNotEqual(PureWindowsPath(sent).parent, PureWindowsPath(path).parent, record)
                        copies.append(self.unix_path(sent))
                    self.assertEqual(record[f"file{n}.name"], name)
                    self.assertEqual(record[f"file{n}.position"], str(0xFFFFFFFF))
                    self.assertEqual(record[f"file{n}.exists"], "1", f"{name} was not there during the call")
                    if fmt == "Bmp":
                        self.assertEqual(int(record[f"file{n}.size"]), sizes[name], "a BMP was not sent as it is")
                    else:
                        self.assertGreater(int(record[f"file{n}.size"]), 0)
                # The converted copies are gone; the captures and the user's files remain untouched.
                wait_until(lambda: not any(copy.exists() or copy.parent.exists() for copy in copies), 30,
                           what=f"the converted copies to go: {copies}")
                self.assertEqual(sorted(f.name for f in self.temp_dir.iterdir()), sorted([*CAPTURES, *USER_FILES]))
                self.assertEqual({name: (self.temp_dir / name).stat().st_size for name in CAPTURES}, sizes)
                self.assertEqual({name: (self.temp_dir / name).read_bytes() for name in USER_FILES}, USER_FILES)

    def unix_path(self, windows_path):
        """Where a C: path of the prefix is on the Linux side."""
        path = PureWindowsPath(windows_path)
        self.assertEqual(path.drive.upper(), "C:", windows_path)
        return self.prefix.drive_c.joinpath(*path.parts[1:])


if __name__ == "__main__":
    unittest.main()
