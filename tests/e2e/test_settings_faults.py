"""Damaged, unwritable or unreachable settings: the program starts whole, keeps the
user's files and choices, says once what it did, and always exits.

Each case starts the program as a user would find it after a crash, a full disk
or a disk not yet connected, and checks what the user sees and gets: the box or
balloon, the settings files, the captures and hot keys at work."""

import subprocess
import unittest

from harness import BALLOON_APPEARS_WITHIN, MAIN_CLASS, MSG_QUIT, E2ETestCase, read_ini, wait_until

PROBLEMS_BOX = "Some settings could not be used:"
DIRECTDRAW_KEY = r"HKLM\Software\Microsoft\DirectDraw"
WM_ENDSESSION = 0x16
# The capture folder watch looks again every 2 s.
FOLDER_SEEN_WITHIN = 30


class SettingsFaultTest(E2ETestCase):
    def problems_box(self):
        """The one box that tells the settings problems; returns its text once closed."""
        return self.expect_box(PROBLEMS_BOX, startswith=True).text

    def assert_starts_whole_and_exits(self, app):
        """Toolbar with every capture button, hot keys live (F12 stores a capture), then quit."""
        captions = [b["text"] for b in self.driver.toolbar(MAIN_CLASS)]
        self.assertEqual(captions[:6], ["Full Screen", "Window", "Scroll", "Shape", "Video", "Audio"])
        before = len(self.capture_names())
        self.driver.key("F12")  # stored first, whatever the output action then does
        wait_until(lambda: len(self.capture_names()) == before + 1, 30, what="the capture stored")
        self.assertEqual(self.quit_app(app), 0)

    def test_a_damaged_config_is_set_aside_and_replaced_by_the_defaults(self):
        for what, damaged in (("empty", b""), ("zeros", bytes(600)), ("cut short", b"\xff\xfe[\x00O\x00u\x00")):
            with self.subTest(what):
                self.fresh_start()
                self.preset_captures(["0.bmp"])
                config = self.prefix.user_file("Config.ini")
                config.parent.mkdir(parents=True, exist_ok=True)
                config.write_bytes(damaged)
                app = self.start_app()
                text = self.problems_box()
                self.assertIn("Config.ini", text)
                asides = [f for f in self.prefix.user_data_dir.iterdir() if f.name.startswith("Config (damaged ")]
                self.assertEqual(len(asides), 1, text)
                self.assertIn(asides[0].name, text, "the box says where the old file went")
                self.assertEqual(asides[0].read_bytes(), damaged, "the damaged file is kept as it was")
                self.assertEqual(read_ini(config), read_ini(self.prefix.program_dir / "Config.ini"))
                self.assertEqual(self.capture_names()[:1], ["0.bmp"], "a capture was lost")
                self.assert_starts_whole_and_exits(app)

    def test_bad_values_take_their_defaults_are_told_once_and_options_writes_them_back(self):
        self.prefix.preset_ini("Config.ini", "OutPut", "OutPut", 6)
        self.prefix.preset_ini("Config.ini", "OutPut", "Jpg", "abc")
        self.prefix.preset_ini("Config.ini", "OutPut", "SaveDays", "99")
        self.prefix.preset_ini("Config.ini", "Other", "Left", "x")
        self.prefix.preset_ini("HotKey.ini", "HotKey", "CASKey1", "oops")
        app = self.start_app()
        text = self.problems_box()
        for line in ('[OutPut], key Jpg = "abc"', '[OutPut], key SaveDays = "99"', '[Other], key Left = "x"',
                     'HotKey.ini, section [HotKey], key CASKey1 = "oops"'):
            self.assertIn(line, text)

        # Options opens, and opened again tells nothing new.
        self.click_button("Options")
        dialog = self.wait_dialog_titled("Options")
        self.assertEqual([d for d in self.driver.dialogs() if d.caption != "Options"], [])
        self.driver.press(dialog.hwnd, 101)  # OK
        # HotKey.ini is written after config.ini: the dialog closes once both are.
        wait_until(lambda: not any(d.hwnd == dialog.hwnd for d in self.driver.dialogs()), 30,
                   what="the Options dialog to close")
        self.assertEqual(self.prefix.ini("Config.ini", "OutPut", "Jpg"), "80")
        self.assertEqual(self.prefix.ini("Config.ini", "OutPut", "SaveDays"), "6")
        self.assertEqual(self.prefix.ini("HotKey.ini", "HotKey", "CASKey1"), "0")
        self.assertEqual(self.quit_app(app), 0)
        self.assertNotEqual(self.prefix.ini("Config.ini", "Other", "Left"), "x")

    def test_exit_ends_the_program_when_config_cannot_be_written(self):
        config = self.prefix.user_file("Config.ini")
        self.prefix.preset_ini("Config.ini", "Other", "Left", "40")
        self.prefix.preset_ini("Config.ini", "Other", "Top", "50")
        result = subprocess.run(["chattr", "+i", str(config)], capture_output=True, text=True)
        if result.returncode != 0:
            self.skipTest(f"a file cannot be made unwritable for root here: {result.stderr.strip()}")
        self.addCleanup(subprocess.run, ["chattr", "-i", str(config)], check=False)
        app = self.start_app()
        self.driver.move(321, 234)
        self.driver.post(MSG_QUIT)
        box = self.expect_box("Cannot create file", startswith=True, dismiss=False, caption=None)
        self.assertIn("config.ini", box.text.lower())
        self.dismiss(box)
        self.assertEqual(app.wait_exit(60), 0)
        self.assertEqual(self.prefix.ini("Config.ini", "Other", "Left"), "40")

        # At the end of the session nobody is there to answer a box: every exit step runs without one.
        self.prefix.reg_add(DIRECTDRAW_KEY)
        self.prefix.reg_add(DIRECTDRAW_KEY, "EmulationOnly", 0)
        app = self.start_app()
        self.assertEqual(self.prefix.reg_query(DIRECTDRAW_KEY, "EmulationOnly"), ("REG_DWORD", 1))
        self.driver.post(WM_ENDSESSION, 1, 0)
        wait_until(lambda: self.prefix.reg_query(DIRECTDRAW_KEY, "EmulationOnly") == ("REG_DWORD", 0), 30,
                   what="EmulationOnly set back to 0")
        self.assert_quiet(lambda: not self.driver.dialogs(), "a box at the end of the session")
        app.kill()

    def test_a_capture_folder_not_there_yet_is_kept_and_used_once_it_is(self):
        later = self.prefix.drive_c / "later captures"
        self.prefix.preset_ini("Config.ini", "OutPut", "OutPut", 6)
        self.prefix.preset_ini("Config.ini", "OutPut", "TempFolder", str(self.prefix.windows_path(later)) + "\\")
        stored = self.prefix.ini("Config.ini", "OutPut", "TempFolder")
        app = self.start_app()
        wait_until(self.tray_balloons, BALLOON_APPEARS_WITHIN, interval=0.3, what="the tray balloon about the folder")
        self.assertEqual(self.driver.dialogs(), [], "a box at log-on")

        self.capture_full_screen()
        self.wait_file(self.temp_dir / "0.bmp")
        self.assertEqual(self.prefix.ini("Config.ini", "OutPut", "TempFolder"), stored, "the user's folder forgotten")

        later.mkdir()
        self.addCleanup(lambda: [f.unlink() for f in later.iterdir()] and None)

        def stored_there():
            self.capture_full_screen()
            return (later / "0.bmp").is_file()

        # Each look is a new capture: the folder is taken up within the watch's interval.
        wait_until(stored_there, FOLDER_SEEN_WITHIN, interval=2.5, what="a capture in the folder once it is there")
        self.assertTrue(app.running)


if __name__ == "__main__":
    unittest.main()
