"""Start-up and end of the program: the toolbar window, the user data folder, the
single-instance guard, the quit message, the DirectDraw switch, a missing hook library."""

import unittest

from harness import APP_TITLE, HOOK_DLL, MAIN_CLASS, SCREEN, SETTINGS_FILES, E2ETestCase, read_ini

DIRECTDRAW_KEY = r"HKLM\Software\Microsoft\DirectDraw"


class StartupTest(E2ETestCase):
    def test_start_shows_topmost_tool_window_and_provisions_user_data(self):
        # A settings file the user already has is kept as it is.
        self.prefix.preset_ini("Text.ini", "Test", "Marker", "kept")
        kept = self.prefix.user_file("Text.ini").read_bytes()

        app = self.start_app()
        state = self.driver.window()

        self.assertEqual(state.title, APP_TITLE)
        self.assertTrue(state.visible and state.topmost and state.toolwindow, state)
        left, top, right, bottom = state.rect
        self.assertTrue(0 <= left and 0 <= top and right <= SCREEN[0] and bottom <= SCREEN[1],
                        f"window {state.rect} is not on the {SCREEN} screen")
        self.assertGreater(state.client[2] - state.client[0], 0)
        self.assertGreater(state.client[3] - state.client[1], 0)

        folder = self.prefix.user_data_dir
        self.assertTrue((folder / "Temp").is_dir() or self.prefix.user_file("Temp").is_dir(),
                        f"no Temp folder in {folder}")
        for name in SETTINGS_FILES:
            default = self.prefix.program_dir / name
            self.assertTrue(default.exists(), f"the program folder has no default {name}")
            copied = self.prefix.user_file(name)
            self.assertTrue(copied.exists(), f"{name} was not copied to {folder}")
            if name == "Text.ini":
                self.assertEqual(copied.read_bytes(), kept, "an existing Text.ini was overwritten")
            elif name == "Config.ini":
                # Nothing is written back at start: the capture folder setting stays as chosen.
                self.assertEqual(read_ini(copied), read_ini(default), "Config.ini differs from the default")
            else:
                self.assertEqual(copied.read_bytes(), default.read_bytes(), f"{name} differs from the default")
        self.assertTrue(app.running)

    def test_single_instance(self):
        self.prefix.preset_ini("Config.ini", "Other", "TIFirst", "0")
        first = self.start_app()
        hwnd = self.driver.window().hwnd

        second = self.start_app(wait_visible=False)
        self.assertEqual(second.wait_exit(), 0)
        self.assertEqual(len(self.driver.windows_of_class(MAIN_CLASS, visible=False)), 1)
        self.assertEqual(self.driver.window().hwnd, hwnd)

        # Closed to the tray, the first instance comes back when the program is started again.
        self.driver.close()
        self.driver.wait_window(state="--hidden")
        third = self.start_app(wait_visible=False)
        self.assertEqual(third.wait_exit(), 0)
        state = self.driver.wait_window(state="--visible")
        self.assertEqual(state.hwnd, hwnd)
        self.assertEqual(len(self.driver.windows_of_class(MAIN_CLASS, visible=False)), 1)
        self.assertTrue(first.running)

    def test_window_position_is_read_at_start_and_written_at_quit(self):
        cases = [
            # (Left, Top) in the file; None removes the key
            ((-1, 7), "centred"),
            ((200, 150), (200, 150)),
            # Missing keys take the shipped place, centred, never a corner the user did not choose.
            ((None, None), "centred"),
        ]
        for (left, top), expected in cases:
            with self.subTest(left=left, top=top):
                self.fresh_start()
                self.prefix.preset_ini("Config.ini", "Other", "Left", left)
                self.prefix.preset_ini("Config.ini", "Other", "Top", top)
                app = self.start_app()
                state = self.driver.window()
                if expected == "centred":
                    expected = ((SCREEN[0] - state.width) // 2, (SCREEN[1] - state.height) // 2)
                    self.assertAlmostEqual(state.rect[0], expected[0], delta=1, msg=state)
                    self.assertAlmostEqual(state.rect[1], expected[1], delta=1, msg=state)
                else:
                    self.assertEqual(state.rect[:2], expected, state)

                # Quitting writes where the window is now, not what was read.
                moved = self.driver.move(321, 234)
                self.assertEqual(moved.rect[:2], (321, 234))
                self.assertEqual(self.quit_app(app), 0)
                self.assertFalse(self.driver.windows_of_class(MAIN_CLASS, visible=False))
                self.assertEqual(self.prefix.ini("Config.ini", "Other", "Left"), "321")
                self.assertEqual(self.prefix.ini("Config.ini", "Other", "Top"), "234")

    def test_directdraw_emulation_switched_on_while_running(self):
        # (value before start or "no key"/"no value") -> (while running, after exit); None: missing.
        cases = [
            (0, 1, 0),
            ("no value", 1, 0),
            (5, 5, 5),
            ("no key", None, None),
        ]
        for before, running, after in cases:
            with self.subTest(before=before):
                self.fresh_start()
                self.prefix.reg_delete(DIRECTDRAW_KEY)
                if before != "no key":
                    self.prefix.reg_add(DIRECTDRAW_KEY)
                if isinstance(before, int):
                    self.prefix.reg_add(DIRECTDRAW_KEY, "EmulationOnly", before)
                app = self.start_app()
                self.assertEqual(self._emulation_only(), running)
                self.assertEqual(self.quit_app(app), 0)
                self.assertEqual(self._emulation_only(), after)
                if before == "no key":
                    self.assertFalse(self.prefix.reg_key_exists(DIRECTDRAW_KEY), "the DirectDraw key was created")

    def _emulation_only(self):
        found = self.prefix.reg_query(DIRECTDRAW_KEY, "EmulationOnly")
        if found is None:
            return None
        kind, value = found
        self.assertEqual(kind, "REG_DWORD")
        return value

    def test_missing_hook_library_ends_the_program(self):
        self.prefix.install(without=[HOOK_DLL])
        app = self.start_app(wait_visible=False)

        box = self.expect_box("DLL: Can't loading program", caption=None, dismiss=False)
        state = self.driver.window()
        self.assertFalse(state and state.visible, "the toolbar showed although the hook library is missing")
        self.dismiss(box)
        self.assertEqual(app.wait_exit(), 1)


if __name__ == "__main__":
    unittest.main()
