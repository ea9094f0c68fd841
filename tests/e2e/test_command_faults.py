"""Commands against the failures round them: a settings box at start-up, a
hot key pressed in another program, a main window that must keep answering
while a command waits, an empty selection, and the end of the session.

The Video Record bar that F8 shows proves that hot keys are live again."""

import time
import unittest

from harness import CHOOSER_CLASS, MAIN_CLASS, VK, E2ETestCase, wait_until

KEY_TARGET_CLASS = "HarrowmedeKeyTarget"
OVERLAY_CLASS = "TCaptureForm"
DIRECTDRAW_KEY = r"HKLM\Software\Microsoft\DirectDraw"
WM_COMMAND = 0x111
WM_ENDSESSION = 0x16
RECTANGLE_ITEM = 202
VK_F4 = 0x73
VK_A = 0x41


class CommandFaultTest(E2ETestCase):
    def start_keeping_captures(self, **more_settings):
        self.prefix.preset_ini("Config.ini", "OutPut", "OutPut", 6)
        self.prefix.preset_ini("Config.ini", "Interface", "PlaySound", 0)
        for key, (section, value) in more_settings.items():
            self.prefix.preset_ini("Config.ini", section, key, value)
        return self.start_app()

    def test_the_settings_box_comes_once_every_window_exists(self):
        # A value that cannot be used is told in a box, after start-up is complete:
        # while it shows, a hot key captures and the toolbar is on screen.
        self.prefix.preset_ini("Config.ini", "OutPut", "OutPut", 6)
        self.prefix.preset_ini("Config.ini", "OutPut", "ScrollTime", "abc")
        app = self.start_app(wait_visible=False)
        box = self.expect_box("Some settings could not be used:", dismiss=False, startswith=True)
        self.assertIn('key ScrollTime = "abc"', box.text)
        self.driver.wait_window(MAIN_CLASS, "--visible")
        self.driver.hook_key(VK["F12"])
        self.wait_file(self.temp_dir / "0.bmp")
        self.dismiss(box)
        self.driver.wait_window(MAIN_CLASS, "--visible")
        self.assertTrue(app.running)

    def test_a_failed_capture_leaves_the_toolbar_back_and_the_hot_keys_live(self):
        self.preset_captures([f"{n}.bmp" for n in range(999)], width=1, height=1)
        app = self.start_keeping_captures()
        self.driver.key("F12")
        self.expect_box("Cannot create file", startswith=True)
        self.driver.wait_window(MAIN_CLASS, "--visible")
        self.driver.key("F8")
        self.expect_video_bar()
        self.assertTrue(app.running)

    def focus_key_target(self):
        """Another program's window, in the foreground with the keyboard."""
        self.start_helper("key_target")
        self.driver.wait_window(KEY_TARGET_CLASS, "--visible")
        self.assertTrue(self.driver.focus(KEY_TARGET_CLASS))
        wait_until(lambda: self.driver.window(KEY_TARGET_CLASS).fields.get("foreground") == "1", 30,
                   what="the key target in the foreground")

    def keys_of_key_target(self):
        return self.driver.window(KEY_TARGET_CLASS).title.split()[1:]

    def test_a_hot_key_is_kept_from_the_focused_program_other_keys_reach_it(self):
        self.start_keeping_captures()
        self.focus_key_target()

        self.driver.key("a")
        wait_until(lambda: f" {VK_A}" in self.driver.window(KEY_TARGET_CLASS).title, 30,
                   what="the key A in the key target")
        self.driver.key("F12")
        self.wait_file(self.temp_dir / "0.bmp")
        self.driver.wait_window(MAIN_CLASS, "--visible")
        self.assertEqual(self.keys_of_key_target(), [str(VK_A)], "F12 reached the program in the foreground as well")

    def test_the_chooser_a_hot_key_opens_takes_the_keyboard_from_the_focused_program(self):
        self.prefix.preset_ini("Config.ini", "OutPut", "OutPut", 0)
        self.prefix.preset_ini("Config.ini", "Interface", "PlaySound", 0)
        self.start_app()
        self.focus_key_target()
        self.driver.key("F12")
        self.driver.wait_window(CHOOSER_CLASS, "--visible")
        wait_until(lambda: self.driver.window(CHOOSER_CLASS).fields.get("foreground") == "1", 30,
                   what="the chooser in the foreground")
        self.wait_file(self.temp_dir / "0.bmp")
        # Esc closes the chooser, which then deletes the capture it was asked about.
        self.driver.key("esc")
        self.driver.wait_window(CHOOSER_CLASS, "--hidden")
        wait_until(lambda: self.capture_names() == [], 30, what="the capture deleted by the closed chooser")
        self.assertEqual(self.keys_of_key_target(), [], "keys went to the program that had the keyboard")

    def test_the_main_window_keeps_answering_while_a_capture_waits_for_the_screen(self):
        self.start_keeping_captures()
        # The full-screen command waits 500 ms after the toolbar hides.
        answer_ms = self.driver.answer_time("F12")
        self.assertLess(answer_ms, 100, "the main window did not run messages during the wait")
        self.wait_file(self.temp_dir / "0.bmp")

    def test_an_empty_selection_stores_nothing_and_says_so(self):
        app = self.start_keeping_captures()
        self.driver.post(WM_COMMAND, RECTANGLE_ITEM)
        self.driver.wait_window(OVERLAY_CLASS, "--visible")
        wait_until(lambda: self.driver.window(OVERLAY_CLASS).fields.get("foreground") == "1", 30,
                   what="the overlay in the foreground")
        # Both corners on one point, as two single clicks (not a double click)
        # with the pointer back where the first one was.
        self.display.click(300, 300)
        time.sleep(0.7)
        self.display.move(310, 310)
        self.display.move(300, 300)
        time.sleep(0.7)
        self.display.click(300, 300)
        self.expect_box("Nothing was captured: the selected area is empty.")
        self.driver.wait_window(MAIN_CLASS, "--visible")
        self.assertEqual(self.capture_names(), [])
        self.driver.key("F8")
        self.expect_video_bar()
        self.assertTrue(app.running)

    def test_the_end_of_the_session_keeps_what_exit_keeps(self):
        self.prefix.reg_add(DIRECTDRAW_KEY)
        self.prefix.reg_add(DIRECTDRAW_KEY, "EmulationOnly", 0)
        app = self.start_app()
        self.driver.move(321, 234)
        self.assertEqual(self.prefix.reg_query(DIRECTDRAW_KEY, "EmulationOnly"), ("REG_DWORD", 1))
        # What the system sends every program when the user logs off.
        self.driver.post(WM_ENDSESSION, 1, 0)
        wait_until(lambda: self.prefix.ini("Config.ini", "Other", "Left") == "321", 30,
                   what="the toolbar's position written")
        self.assertEqual(self.prefix.ini("Config.ini", "Other", "Top"), "234")
        wait_until(lambda: self.prefix.reg_query(DIRECTDRAW_KEY, "EmulationOnly") == ("REG_DWORD", 0), 30,
                   what="EmulationOnly set back to 0")
        app.kill()


if __name__ == "__main__":
    unittest.main()
