"""Hot keys through the hook library to the commands, and a click on the toolbar.

The capture commands are not built yet: the program answers them with an
information box "<command> is not available in this version.", which is what
these tests see arrive. Keys are handled in the order they arrive, so a box for
a later key proves that an earlier key was handled and did nothing."""

import unittest

from harness import MAIN_CLASS, VK, E2ETestCase


def unavailable(command):
    return f"{command} is not available in this version."


FULL_SCREEN = unavailable("Full Screen Capture")
WINDOW = unavailable("Window Capture")


class HotKeyTest(E2ETestCase):
    def start_with_default_hot_keys(self):
        app = self.start_app()
        # The default HotKey.ini gives F12 to Full Screen and F11 to Window.
        self.assertEqual(self.prefix.ini("HotKey.ini", "HotKey", "HotKey0"), "{")
        self.assertEqual(self.prefix.ini("HotKey.ini", "HotKey", "HotKey1"), "z")
        return app

    def test_f12_pressed_reaches_full_screen_command_through_hook_library(self):
        app = self.start_with_default_hot_keys()

        self.driver.key("F12")
        self.expect_box(FULL_SCREEN)

        # Modifiers must match exactly: Ctrl+F12 is no hot key.
        self.driver.key("ctrl+F12")
        self.driver.key("F11")
        self.expect_box(WINDOW)
        self.assertTrue(app.running)

    def test_key_release_reported_by_hook_starts_nothing(self):
        app = self.start_with_default_hot_keys()

        lparam = self.driver.hook_key(VK["F12"], release=True)
        self.assertEqual(lparam >> 31, 1)
        self.driver.hook_key(VK["F11"])
        self.expect_box(WINDOW)

        # The same report as a press does start the command.
        self.driver.hook_key(VK["F12"])
        self.expect_box(FULL_SCREEN)
        self.assertTrue(app.running)

    def test_options_button_click(self):
        app = self.start_app()
        buttons = self.toolbar_buttons()
        self.assertEqual(buttons[-1]["text"], "Products", buttons)
        options = next((b for b in buttons if b["text"] == "Options"), None)
        self.assertIsNotNone(options, f"no Options button in {buttons}")
        self.assertIs(options, buttons[-2], "Options is not the button before Products")

        left, top, right, bottom = options["rect"]
        self.display.click((left + right) // 2, (top + bottom) // 2)
        self.expect_box(unavailable("Options"))
        self.assertTrue(app.running)

    def toolbar_buttons(self):
        rc, out = self.driver.run("toolbar", MAIN_CLASS)
        self.assertEqual(rc, 0, f"no toolbar found: {out}")
        buttons = []
        for line in out.splitlines():
            if line.startswith("button="):
                index, ident, hidden, rect, text = line[len("button="):].split("|", 4)
                if hidden == "0":
                    buttons.append({"id": int(ident), "rect": tuple(int(v) for v in rect.split(",")),
                                    "text": text.strip()})
        return buttons


if __name__ == "__main__":
    unittest.main()
