"""The output chooser after a capture with the output action Ask (OutPut=0): each
choice, and whether the capture stays in the temporary folder and the library.
The capture goes only once its output has happened; an output that fails is
reported and a cancelled one is not, and both keep the capture."""

import unittest

from harness import (APP_TITLE, CHOOSER_CLASS, HELPERS_DIR, IDCANCEL, LIBRARY_CLASS, MAIN_CLASS, E2ETestCase,
                     read_bmp, run_wine, scaled, wait_until, write_ini_value)

MAPI_KEY = r"HKLM\SOFTWARE\Microsoft\Windows Messaging Subsystem"
PRINTER = "Harrowmede Test PostScript"
NO_PRINTER = "There is no default printer currently selected."
NO_MAIL = "No mail program could send the capture."


class ChooserTest(E2ETestCase):
    def setUp(self):
        super().setUp()
        # A stand-in Paint beside the program, which the shell finds first.
        (self.prefix.program_dir / "mspaint.exe").write_bytes((HELPERS_DIR / "mspaint.exe").read_bytes())
        self.paint_log = self.prefix.program_dir / "mspaint.log"

    def capture_and_ask(self, env=None):
        self.prefix.preset_ini("Config.ini", "OutPut", "OutPut", 0)
        self.start_app(env=env)
        self.driver.key("F12")
        chooser = self.driver.wait_window(CHOOSER_CLASS, "--visible")
        self.assertEqual(chooser.title, "Output")
        self.assertTrue(chooser.topmost, chooser)
        # The capture is stored before the question.
        self.assertEqual(self.capture_names(), ["0.bmp"])
        return chooser

    def wait_command_end(self):
        """The chooser has closed and the toolbar is back."""
        self.driver.wait_window(CHOOSER_CLASS, "--hidden")
        wait_until(lambda: self.driver.window(MAIN_CLASS).visible, 60, what="the toolbar to come back")

    def save_then_cancel(self):
        self.click_button("Save", CHOOSER_CLASS)
        dialog = self.wait_dialog_titled("Save As")
        self.driver.press(dialog.hwnd, IDCANCEL)

    def declare_mail(self, declared):
        """Whether the system declares a Simple MAPI provider (the registry and win.ini)."""
        self.prefix.reg_add(MAPI_KEY, "MAPI", "1" if declared else "0", "REG_SZ")
        write_ini_value(self.prefix.drive_c / "windows" / "win.ini", "Mail", "MAPI", 1 if declared else 0)

    def fake_mail_provider(self):
        """The stand-in mapi32.dll beside the program; gives the environment that loads it."""
        (self.prefix.program_dir / "mapi32.dll").write_bytes((HELPERS_DIR / "mapi32.dll").read_bytes())
        overrides = self.prefix.env.get("WINEDLLOVERRIDES", "")
        return {"WINEDLLOVERRIDES": f"{overrides};mapi32=n,b".lstrip(";")}

    def install_printer(self):
        self.printed = self.prefix.path / "printed.ps"
        self.printed.unlink(missing_ok=True)
        status, out, err = run_wine(["wine", str(HELPERS_DIR / "install_printer.exe"), PRINTER, str(self.printed)],
                                    self.prefix.env, scaled(120))
        self.assertEqual(status, 0, f"the test printer was not installed: {out}{err}")

    def mailed(self):
        log = self.prefix.program_dir / "mapi32.log"
        return log.exists() and "call=MAPISendMail" in log.read_text(encoding="utf-8")

    def test_choices(self):
        click = lambda caption: lambda: self.click_button(caption, CHOOSER_CLASS)  # noqa: E731
        # (choice, set-up before the start (gives the environment), how it is made,
        #  capture kept, error box shown, proof that the output happened)
        cases = [
            ("Later", None, click("Later"), True, None, None),
            ("Tools", None, click("Tools"), True, None, None),
            ("Delete", None, click("Delete"), False, None, None),
            ("Esc", None, lambda: self.driver.key("esc"), False, None, None),
            # The user's own Cancel: nothing to report, and nothing was saved.
            ("Save, then Cancel", None, self.save_then_cancel, True, None, None),
            ("Print with no printer", None, click("Print"), True, NO_PRINTER, None),
            ("Mail with no mail program", lambda: self.declare_mail(False), click("Mail"), True, NO_MAIL, None),
            ("Clipboard", None, click("Clipboard"), False, None, None),
            ("Mail", self.fake_mail_provider, click("Mail"), False, None, self.mailed),
            # The printer stays installed in this prefix: the last case.
            ("Print", self.install_printer, click("Print"), False, None,
             lambda: self.printed.exists() and b"%%EOF" in self.printed.read_bytes()),
        ]
        for choice, prepare, make, kept, box, happened in cases:
            with self.subTest(choice=choice):
                self.fresh_start()
                self.prefix.install()
                self.declare_mail(True)
                env = prepare() if prepare else None
                self.capture_and_ask(env=env)
                make()
                if box:
                    self.expect_box(box, caption=APP_TITLE)
                self.wait_command_end()
                if happened:
                    wait_until(happened, 120, interval=0.5, what=f"the output of {choice}")
                self.assertEqual(self.driver.dialogs(), [])

                self.assertEqual(self.capture_names(), ["0.bmp"] if kept else [])
                items = self.driver.list_view()
                self.assertEqual([item.path for item in items],
                                 [self.windows_capture_path("0.bmp")] if kept else [])
                library = self.driver.window(LIBRARY_CLASS)
                self.assertEqual(library.visible, choice == "Tools", library)
                if choice == "Tools":
                    # Shown with the new capture current and selected.
                    self.assertTrue(items[0].selected, items)
                    self.assertEqual(self.driver.status_bar()[0], "1/1")

    def test_editor_opens_a_copy_in_paint(self):
        self.capture_and_ask()
        self.click_button("Editor", CHOOSER_CLASS)
        self.wait_command_end()

        editor_copy = self.wait_file(self.prefix.user_data_dir / "editor.bmp")
        bmp = read_bmp(editor_copy)
        self.assertEqual((bmp.width, bmp.height, bmp.bits), (1280, 800, 24))
        wait_until(self.paint_log.exists, 60, what="the fake Paint to start")
        self.assertEqual(self.paint_log.read_text().splitlines(),
                         [f'"{self.prefix.windows_path(editor_copy)}"'])
        # Paint edits the copy; the capture itself goes as the chooser closes.
        self.assertEqual(self.capture_names(), [])


if __name__ == "__main__":
    unittest.main()
