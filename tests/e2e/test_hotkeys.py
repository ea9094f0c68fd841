"""Hot keys through the hook library to the commands, and a click on the toolbar.

F12 takes a full-screen capture; with the output action Temp (OutPut=6) it is
stored as 0.bmp in the temporary folder and nothing else is shown. F8 shows the
Video Record bar. Keys are handled in the order they arrive, so that bar for a
later key proves that an earlier key was handled and did nothing."""

import unittest

from harness import MAIN_CLASS, VK, E2ETestCase, wait_until


class HotKeyTest(E2ETestCase):
    def start_with_default_hot_keys(self):
        self.prefix.preset_ini("Config.ini", "OutPut", "OutPut", 6)
        app = self.start_app()
        # The default HotKey.ini gives F12 to Full Screen and F8 to Video.
        self.assertEqual(self.prefix.ini("HotKey.ini", "HotKey", "HotKey0"), "{")
        self.assertEqual(self.prefix.ini("HotKey.ini", "HotKey", "HotKey4"), "w")
        return app

    def wait_capture(self, name):
        self.wait_file(self.temp_dir / name)
        wait_until(lambda: self.driver.window().visible, 60, what="the toolbar to come back")

    def test_f12_pressed_reaches_full_screen_command_through_hook_library(self):
        app = self.start_with_default_hot_keys()

        self.driver.key("F12")
        self.wait_capture("0.bmp")
        self.assertEqual(self.capture_names(), ["0.bmp"])

        # Modifiers must match exactly: Ctrl+F12 is no hot key.
        self.driver.key("ctrl+F12")
        self.driver.key("F8")
        self.expect_video_bar()
        self.assertEqual(self.capture_names(), ["0.bmp"], "Ctrl+F12 took a capture")
        self.assertTrue(app.running)

    def test_key_release_reported_by_hook_starts_nothing(self):
        app = self.start_with_default_hot_keys()

        lparam = self.driver.hook_key(VK["F12"], release=True)
        self.assertEqual(lparam >> 31, 1)
        self.driver.hook_key(VK["F8"])
        self.expect_video_bar()
        self.assertEqual(self.capture_names(), [], "a released F12 took a capture")

        # The same report as a press does start the command.
        self.driver.hook_key(VK["F12"])
        self.wait_capture("0.bmp")
        self.assertTrue(app.running)

    def test_options_button_click(self):
        app = self.start_app()
        buttons = self.driver.toolbar(MAIN_CLASS)
        self.assertEqual(buttons[-1]["text"], "Products", buttons)
        options = next((b for b in buttons if b["text"] == "Options"), None)
        self.assertIsNotNone(options, f"no Options button in {buttons}")
        self.assertIs(options, buttons[-2], "Options is not the button before Products")

        left, top, right, bottom = options["rect"]
        self.display.click((left + right) // 2, (top + bottom) // 2)
        self.wait_dialog_titled("Options")
        self.assertTrue(app.running)


if __name__ == "__main__":
    unittest.main()
