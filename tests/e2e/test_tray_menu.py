"""The tray icon, as Wine shows it in its stand-alone "Wine System Tray" window:
a left click on it shows the hidden toolbar, a right click opens the tray
menu; the menu's command items are greyed while a command runs and enabled
again after it, and its "Exit" ends the program.

Menu items of another process cannot be read under Wine (its menu handles are
per process), so their state is read off the screen, where the menu draws an
enabled item's text in black and a greyed one's in grey."""

import unittest

from harness import EXE_NAME, MAIN_CLASS, TRAY_CLASS, WM_COMMAND, E2ETestCase, decode_rgb, wait_until

MENU_CLASS = "#32768"
# The icon's callback: WM_APP + 1 with the icon's id, and the mouse message in the low word.
TRAY_CALLBACK, TRAY_ICON_ID = 0x8001, 1
WM_RBUTTONUP = 0x205
WM_KEYDOWN, VK_ESCAPE = 0x100, 0x1B
WINDOW_COMMAND_ID = 101
# Items of the tray menu as the keyboard reaches them (separators are skipped).
ITEMS = ["Help", "Options", "Full Screen Capture", "Window Capture", "Scroll Capture", "Rectangle Capture",
         "Ellipse Capture", "Polygon Capture", "Video Capture", "Audio Capture", "Show Main Window", "Exit"]
# Greyed while a command runs: all but the last two.
COMMAND_ITEMS = len(ITEMS) - 2
# Options to Exit stay in sight below Wine's tray window, which covers the top of the menu.
VISIBLE_ITEMS = len(ITEMS) - 1
# Columns of the menu read for text: right of the item pictures.
TEXT_LEFT = 44


def text_bands(rgb, width, rect, below=0):
    """The item texts of the menu at rect on the screen, top to bottom, from row
    below on, as "black" or "grey": runs of rows whose text columns hold such
    pixels. Rows mostly of such pixels are separators or the menu's edge."""
    left, top, right, bottom = rect
    columns = right - 4 - (left + TEXT_LEFT)
    bands = []
    for y in range(max(top, below), bottom):
        row = rgb[(y * width + left + TEXT_LEFT) * 3:(y * width + right - 4) * 3]
        pixels = [tuple(row[i:i + 3]) for i in range(0, len(row), 3)]
        black = sum(1 for p in pixels if max(p) < 48)
        grey = sum(1 for p in pixels if max(p) - min(p) < 12 and 0x70 <= p[0] <= 0x90)
        kind = "black" if black else "grey" if grey else None
        if black + grey > columns // 2:
            kind = None
        if kind and (not bands or bands[-1][1] != y - 1 or bands[-1][0] != kind):
            bands.append([kind, y])
        elif kind:
            bands[-1][1] = y
    return [kind for kind, _ in bands]


class TrayMenuTest(E2ETestCase):
    def program_menus(self):
        pid = int(self.driver.window().fields["pid"])
        return [m for m in self.driver.windows_of_class(MENU_CLASS) if m["pid"] == pid]

    def wait_menu(self, timeout=30):
        return wait_until(lambda: next(iter(self.program_menus()), None), timeout, interval=0.2,
                          what="the tray menu")

    def open_menu(self, icon):
        """Right-clicks the icon; the menu opens.

        Wine's stand-alone tray window takes the X input focus when clicked. When
        the toolbar had it, its focus-out event reaches the program only after the
        click's callback has opened the menu, and Wine cancels the menu for it
        (WM_CANCELMODE) before it is drawn; on Windows the program's own
        SetForegroundWindow comes last. So the tray window is given the focus
        first, as a click on it would, and the click then moves no focus."""
        rc, said = self.driver.run("focus", TRAY_CLASS)
        try:
            wait_until(lambda: self.driver.window(TRAY_CLASS).fields.get("foreground") == "1", 30,
                       what="Wine's tray window in the foreground")
        except TimeoutError:
            self.fail(f"Wine's tray window did not come to the foreground (focus: {rc}, {said.strip()!r}); "
                      f"toolbar: {self.driver.window()}; menus: {self.program_menus()}")
        self.display.click(*icon, button=3)
        return self.wait_menu()

    def close_menu(self, menu):
        self.driver.post(WM_KEYDOWN, VK_ESCAPE, 0, cls=menu["hwnd"])
        wait_until(lambda: not self.program_menus(), 30, what="the tray menu to close")

    def item_kinds(self, menu):
        """{item: "black" or "grey"} for the items of the open menu that Wine's tray
        window, which stays above it, leaves in sight: the last ones."""
        shot = self.artifacts / "menu.png"
        self.artifacts.mkdir(parents=True, exist_ok=True)
        tray = self.driver.window(TRAY_CLASS).rect
        below = tray[3] if tray[0] < menu["rect"][2] else 0

        def read():
            self.assertTrue(self.display.screenshot(shot), "no screenshot")
            return text_bands(decode_rgb(shot), self.display.size[0], menu["rect"], below)

        def drawn():
            kinds = read()
            return kinds if len(kinds) >= VISIBLE_ITEMS else None

        try:
            kinds = wait_until(drawn, 30, interval=0.5, what="the menu's items drawn")
        except TimeoutError:
            self.fail(f"the menu at {menu['rect']} shows fewer than {VISIBLE_ITEMS} item texts: {read()}")
        self.assertLessEqual(len(kinds), len(ITEMS), f"more texts than items in the menu: {kinds}")
        return dict(zip(ITEMS[-len(kinds):], kinds))

    def assert_items(self, menu, greyed):
        kinds = self.item_kinds(menu)
        expected = {item: "grey" if greyed and item in ITEMS[:COMMAND_ITEMS] else "black" for item in kinds}
        self.assertEqual(kinds, expected)

    def test_left_click_on_the_icon_shows_the_hidden_toolbar(self):
        self.prefix.preset_ini("Config.ini", "Other", "TIFirst", "0")
        app = self.start_app()
        self.driver.close()
        self.driver.wait_window(MAIN_CLASS, "--hidden")

        self.display.click(*self.tray_icon())

        self.driver.wait_window(MAIN_CLASS, "--visible")
        self.assertTrue(app.running)

    def test_command_items_are_greyed_while_a_command_runs_and_exit_ends_the_program(self):
        self.prefix.preset_ini("Config.ini", "OutPut", "OutPut", 6)
        self.prefix.preset_ini("Config.ini", "Interface", "PlaySound", 0)
        self.prefix.preset_ini("Config.ini", "Other", "TIFirst", "0")
        app = self.start_app()
        icon = self.tray_icon()

        with self.subTest("idle: every item enabled"):
            menu = self.open_menu(icon)
            self.assert_items(menu, greyed=False)
            self.close_menu(menu)

        with self.subTest("during a window pick: the command items greyed, and choosing one does nothing"):
            self.driver.post(WM_COMMAND, WINDOW_COMMAND_ID)
            self.driver.wait_window(MAIN_CLASS, "--hidden")
            # The pick has the clicks, so the menu is opened as the shell reports a
            # right click on the icon, and used with the keyboard.
            self.driver.post(TRAY_CALLBACK, TRAY_ICON_ID, WM_RBUTTONUP)
            menu = self.wait_menu()
            self.assert_items(menu, greyed=True)
            self.driver.menu_choose(ITEMS.index("Full Screen Capture"))
            wait_until(lambda: not self.program_menus(), 30, what="the tray menu to close")
            self.assert_quiet(lambda: not self.capture_names() and not self.driver.window().visible,
                              "a greyed item started its command during the pick")
            # A right click ends the pick without a capture. The hook library keeps
            # that click's release from the icon too, so no menu opens.
            self.display.click(*icon, button=3)
            self.driver.wait_window(MAIN_CLASS, "--visible")
            self.assertEqual(self.capture_names(), [])
            self.assert_quiet(lambda: not self.program_menus(),
                              "the tray menu opened on the right click that ended the pick")

        with self.subTest("after the pick: enabled again, and a command item runs its command"):
            menu = self.open_menu(icon)
            self.assert_items(menu, greyed=False)
            self.driver.menu_choose(ITEMS.index("Full Screen Capture"))
            self.wait_file(self.temp_dir / "0.bmp")
            self.driver.wait_window(MAIN_CLASS, "--visible")
            self.assertEqual(self.capture_names(), ["0.bmp"])

        with self.subTest("Exit"):
            self.driver.move(205, 145)
            self.open_menu(icon)
            self.driver.menu_choose(ITEMS.index("Exit"))
            self.assertEqual(app.wait_exit(60), 0)
            self.assertEqual((self.prefix.ini("Config.ini", "Other", "Left"), self.prefix.ini("Config.ini", "Other",
                                                                                              "Top")), ("205", "145"))
            self.assertEqual(self.prefix.unix_pids(EXE_NAME), [])


if __name__ == "__main__":
    unittest.main()
