"""Closing the toolbar hides it to the tray; the first such close explains it in a balloon."""

import unittest

from harness import BALLOON_APPEARS_WITHIN, MSG_SHOW_TOOLBAR, E2ETestCase, wait_until

WM_CLOSE = 0x10
NO_BALLOON_WAIT = 8


class CloseToTrayTest(E2ETestCase):
    def assert_no_balloon(self):
        # Absence can only be shown by looking for a while: longer than the tray's own
        # delay, which the positive case measures.
        self.assert_quiet(lambda: not self.tray_balloons(), "a tray balloon appeared", seconds=NO_BALLOON_WAIT)

    def close_to_tray(self, app):
        self.driver.close()
        self.driver.wait_window(state="--hidden")
        self.assertTrue(app.running, "closing the toolbar ended the program")

    def test_first_close_shows_balloon_once(self):
        # A missing TIFirst takes the shipped 1, as for a new user.
        self.prefix.preset_ini("Config.ini", "Other", "TIFirst", None)
        app = self.start_app()
        self.assertEqual(self.tray_balloons(), [])

        self.close_to_tray(app)
        balloon = wait_until(self.tray_balloons, BALLOON_APPEARS_WITHIN, interval=0.3, what="the tray balloon")[0]
        self.assertEqual(self.prefix.ini("Config.ini", "Other", "TIFirst"), "0")

        # Put the balloon away, bring the toolbar back and close it again: no balloon now.
        self.driver.post(WM_CLOSE, cls=balloon["hwnd"])
        wait_until(lambda: not self.tray_balloons(), 40, interval=0.5, what="the balloon to go")
        self.driver.post(MSG_SHOW_TOOLBAR)
        self.driver.wait_window(state="--visible")
        self.close_to_tray(app)
        self.assert_no_balloon()
        self.assertEqual(self.prefix.ini("Config.ini", "Other", "TIFirst"), "0")

    def test_no_balloon_without_tifirst(self):
        self.prefix.preset_ini("Config.ini", "Other", "TIFirst", "0")
        app = self.start_app()
        self.close_to_tray(app)
        self.assert_no_balloon()
        self.assertTrue(app.running)


if __name__ == "__main__":
    unittest.main()
