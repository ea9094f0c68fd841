"""The output chooser after a capture with the output action Ask (OutPut=0): each
choice, and whether the capture stays in the temporary folder and the library."""

import unittest

from harness import (CHOOSER_CLASS, HELPERS_DIR, IDCANCEL, LIBRARY_CLASS, MAIN_CLASS, E2ETestCase, read_bmp,
                     wait_until)


class ChooserTest(E2ETestCase):
    def setUp(self):
        super().setUp()
        # A stand-in Paint beside the program, which the shell finds first.
        (self.prefix.program_dir / "mspaint.exe").write_bytes((HELPERS_DIR / "mspaint.exe").read_bytes())
        self.paint_log = self.prefix.program_dir / "mspaint.log"

    def capture_and_ask(self):
        self.prefix.preset_ini("Config.ini", "OutPut", "OutPut", 0)
        self.start_app()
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

    def test_choices(self):
        # (choice, how it is made, capture kept)
        cases = [
            ("Later", lambda: self.click_button("Later", CHOOSER_CLASS), True),
            ("Tools", lambda: self.click_button("Tools", CHOOSER_CLASS), True),
            ("Delete", lambda: self.click_button("Delete", CHOOSER_CLASS), False),
            ("Esc", lambda: self.driver.key("esc"), False),
            ("Save, then Cancel", self.save_then_cancel, False),
        ]
        for choice, make, kept in cases:
            with self.subTest(choice=choice):
                self.fresh_start()
                self.capture_and_ask()
                make()
                self.wait_command_end()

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
