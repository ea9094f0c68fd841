"""The Options dialog driven by real input: clicks on its tabs and buttons, keys
typed into a hot-key slot, capture buttons dragged between its two bars.

What each case checks is what the user sees or gets afterwards: the settings
files and the Run value written, the main toolbar's buttons, and the hot keys
and the output action at work on a capture."""

import unittest

from harness import CHOOSER_CLASS, MAIN_CLASS, VIDEO_BAR_CLASS, E2ETestCase, wait_until

TITLE = "Options"
# Control ids of the dialog.
TABS, OK, CANCEL = 100, 101, 102
TOOLS_BAR, HIDE_BAR = 110, 111
LARGE_SIZE = 132
AUTOSTART = 141
ACTION_BASE, HOT_KEY_EDIT_BASE = 150, 160
DEFAULT_ALL = 190
TEMP_FOLDER = 210
HOT_KEY_MARK_BASE, HOT_KEY_NOTE = 191, 197
KEY_FRAMES, QUALITY_SLIDER = 242, 240
PAGES = {"Interface": 0, "Hot Keys": 1, "Output": 2, "Video": 3, "Audio": 4}

RUN_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Run"
AUTOSTART_VALUE = "Harrowmede Screen Capture"
CAPTURE_CAPTIONS = ["Full Screen", "Window", "Scroll", "Shape", "Video", "Audio"]
DEFAULT_KEYS = ["F12", "F11", "F10", "F9", "F8", "F7"]


def centre(rect):
    left, top, right, bottom = rect
    return (left + right) // 2, (top + bottom) // 2


class OptionsTest(E2ETestCase):
    # The dialog and its controls.
    def open_options(self):
        """Options on the main toolbar; returns the dialog once it shows."""
        self.click_button("Options")
        return self.wait_dialog_titled(TITLE)

    def control_fields(self, dialog, ident):
        rc, out = self.driver.run("control-rect", dialog.hwnd, ident)
        self.assertEqual(rc, 0, out)
        return dict(line.split("=", 1) for line in out.splitlines() if "=" in line)

    def control(self, dialog, ident):
        """(screen rectangle, shown) of a control of the dialog."""
        fields = self.control_fields(dialog, ident)
        return tuple(int(v) for v in fields["rect"].split(",")), fields["visible"] == "1"

    def click_control(self, dialog, ident):
        rect, shown = self.control(dialog, ident)
        self.assertTrue(shown, f"control {ident} is not on the page shown")
        self.display.click(*centre(rect))

    def tab(self, dialog, index):
        """(screen rectangle of tab `index`, the tab selected)."""
        rc, out = self.driver.run("tab-rect", dialog.hwnd, TABS, index)
        self.assertEqual(rc, 0, out)
        fields = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
        return tuple(int(v) for v in fields["rect"].split(",")), int(fields["selected"])

    def selected_page(self, dialog):
        return self.tab(dialog, 0)[1]

    def open_page(self, dialog, name):
        self.display.click(*centre(self.tab(dialog, PAGES[name])[0]))
        wait_until(lambda: self.selected_page(dialog) == PAGES[name], 30, what=f"the {name} page")

    def close_with(self, dialog, ident):
        self.click_control(dialog, ident)
        wait_until(lambda: not any(d.hwnd == dialog.hwnd for d in self.driver.dialogs()), 30,
                   what="the Options dialog to close")

    def bar_buttons(self, dialog, bar):
        """The buttons of one of the Interface page's two bars: caption to screen rectangle, in order."""
        hwnd = self.control_fields(dialog, bar)["hwnd"]
        for index in range(2):
            rc, out = self.driver.run("toolbar", dialog.hwnd, index)
            self.assertEqual(rc, 0, out)
            if f"hwnd={hwnd}" in out.splitlines():
                return {b["text"]: b["rect"] for b in self.driver.toolbar(dialog.hwnd, index)}
        self.fail(f"bar {bar} is not among the page's toolbars")

    def main_captions(self):
        return [b["text"] for b in self.driver.toolbar(MAIN_CLASS)]

    def drag_capture_button(self, dialog, caption, to):
        """Drags a capture button of the Tools Bar with the mouse to a screen point."""
        rect = self.bar_buttons(dialog, TOOLS_BAR)[caption]
        self.driver.drag(*centre(rect), *to)

    # The cases.
    def test_hot_key_typed_into_a_slot_replaces_f12_and_default_all_restores_it(self):
        self.prefix.preset_ini("Config.ini", "OutPut", "OutPut", 6)
        app = self.start_app()
        dialog = self.open_options()
        self.open_page(dialog, "Hot Keys")

        # The slot's action button puts the keys into its edit.
        self.click_control(dialog, ACTION_BASE)
        self.driver.key("ctrl+shift+F5")
        edit = HOT_KEY_EDIT_BASE
        wait_until(lambda: self.driver.get_text(dialog.hwnd, edit) == "Ctrl + Shift + F5", 30,
                   what="the typed combination in the Full Screen slot")
        # Ctrl alone, released: the slot shows nothing and is stored as deleted.
        self.click_control(dialog, ACTION_BASE + 1)
        self.driver.key("ctrl")
        wait_until(lambda: self.driver.get_text(dialog.hwnd, edit + 1) == "", 30, what="the Window slot emptied")
        # Alt combinations and F10 come as system keys; neither opens a menu that would keep the next key.
        self.click_control(dialog, ACTION_BASE + 3)
        for combination, shown in (("alt+F5", "Alt + F5"), ("shift+F10", "Shift + F10"), ("F9", "F9")):
            self.driver.key(combination)
            wait_until(lambda: self.driver.get_text(dialog.hwnd, edit + 3) == shown, 30,
                       what=f"{shown} in the Shape slot")
        self.close_with(dialog, OK)

        hot_keys = self.prefix.user_file("HotKey.ini")
        self.assertEqual(self.prefix.ini("HotKey.ini", "HotKey", "HotKey0"), "t", hot_keys.read_bytes())
        self.assertEqual(self.prefix.ini("HotKey.ini", "HotKey", "CASKey0"), "5")
        self.assertEqual(self.prefix.ini("HotKey.ini", "HotKey", "CASKey1"), "-1")

        # F12 no longer captures (F8 after it proves it was handled), the new combination does.
        self.driver.key("F12")
        self.driver.key("F8")
        self.expect_video_bar()
        self.assertEqual(self.capture_names(), [], "F12 still captures")
        self.driver.key("ctrl+shift+F5")
        self.wait_file(self.temp_dir / "0.bmp")
        wait_until(lambda: self.driver.window().visible, 60, what="the toolbar to come back")

        # Default All gives every slot its default key back.
        dialog = self.open_options()
        self.open_page(dialog, "Hot Keys")
        self.click_control(dialog, DEFAULT_ALL)
        wait_until(lambda: [self.driver.get_text(dialog.hwnd, edit + i) for i in range(6)] == DEFAULT_KEYS, 30,
                   what="the default keys in the six slots")
        self.close_with(dialog, OK)
        self.assertEqual([self.prefix.ini("HotKey.ini", "HotKey", f"HotKey{i}") for i in range(6)],
                         ["{", "z", "y", "x", "w", "v"])
        self.assertEqual({self.prefix.ini("HotKey.ini", "HotKey", f"CASKey{i}") for i in range(6)}, {"0"})
        self.capture_full_screen()
        self.wait_file(self.temp_dir / "1.bmp")
        self.assertTrue(app.running)

    def test_a_slot_refuses_keys_that_would_stop_typing_and_keys_another_slot_has(self):
        self.prefix.preset_ini("Config.ini", "OutPut", "OutPut", 6)
        app = self.start_app()
        dialog = self.open_options()
        self.open_page(dialog, "Hot Keys")
        self.click_control(dialog, ACTION_BASE)
        # Each refusal leaves F12 in the slot and says why inside the dialog.
        for combination, why in (("a", "A types or edits text"), ("ctrl+c", "Ctrl + C is used by Windows"),
                                 ("F11", "F11 is already the Window Capture hot key"),
                                 ("Return", "types or edits text")):
            self.driver.key(combination)
            wait_until(lambda: why in self.driver.get_text(dialog.hwnd, HOT_KEY_NOTE), 30,
                       what=f"the reason {combination} is refused")
            self.assertEqual(self.driver.get_text(dialog.hwnd, HOT_KEY_EDIT_BASE), "F12")
            self.assertEqual(self.dialogs_but(dialog), [], "a box instead of the note")
        # A letter with Ctrl and Alt is taken.
        self.driver.key("ctrl+alt+a")
        wait_until(lambda: self.driver.get_text(dialog.hwnd, HOT_KEY_EDIT_BASE) == "Ctrl + Alt + A", 30,
                   what="Ctrl + Alt + A in the Full Screen slot")
        self.close_with(dialog, OK)
        self.assertEqual(self.prefix.ini("HotKey.ini", "HotKey", "HotKey0"), "A")
        self.assertEqual(self.prefix.ini("HotKey.ini", "HotKey", "CASKey0"), "3")
        self.assertTrue(app.running)

    def test_a_stored_key_that_would_stop_typing_is_not_used_and_its_slot_is_marked(self):
        self.prefix.preset_ini("Config.ini", "OutPut", "OutPut", 6)
        self.prefix.preset_ini("HotKey.ini", "HotKey", "HotKey0", "A")
        app = self.start_app()
        box = self.expect_box("Some settings could not be used:", startswith=True)
        self.assertIn("Full Screen Capture is not used: A types or edits text", box.text)
        # The key A is not kept from the program in front: it starts no capture (F8 proves it was handled).
        self.driver.key("a")
        self.driver.key("F8")
        self.expect_video_bar()
        self.assertEqual(self.capture_names(), [])
        dialog = self.open_options()
        self.assertEqual([d for d in self.driver.dialogs() if d.caption != TITLE], [], "told twice")
        self.open_page(dialog, "Hot Keys")
        self.assertEqual(self.driver.get_text(dialog.hwnd, HOT_KEY_MARK_BASE), "Not used")
        self.assertEqual(self.driver.get_text(dialog.hwnd, HOT_KEY_MARK_BASE + 1), "")
        self.assertIn("A types or edits text", self.driver.get_text(dialog.hwnd, HOT_KEY_NOTE))
        self.close_with(dialog, CANCEL)
        self.assertTrue(app.running)

    def dialogs_but(self, dialog):
        return [d for d in self.driver.dialogs() if d.hwnd != dialog.hwnd]

    def test_capture_buttons_dragged_to_the_hidden_bar_leave_the_main_toolbar(self):
        self.start_app()
        self.assertEqual(self.main_captions()[:6], CAPTURE_CAPTIONS)
        width = self.driver.window().width

        # Dragged away: gone from the main toolbar at once, and the window narrower.
        dialog = self.open_options()
        hide_bar, _ = self.control(dialog, HIDE_BAR)
        self.drag_capture_button(dialog, "Video", centre(hide_bar))
        wait_until(lambda: "Video" not in self.main_captions(), 30, what="Video off the main toolbar")
        self.assertEqual(list(self.bar_buttons(dialog, HIDE_BAR)), ["Video"])
        self.assertLess(self.driver.window().width, width, self.driver.toolbar(MAIN_CLASS))
        # Cancel brings the stored arrangement back.
        self.close_with(dialog, CANCEL)
        wait_until(lambda: self.main_captions()[:6] == CAPTURE_CAPTIONS, 30, what="Video back after Cancel")
        self.assertEqual(self.driver.window().width, width)

        # Again, and Audio dropped on the left half of Full Screen goes before it; OK stores both.
        dialog = self.open_options()
        self.assertEqual(list(self.bar_buttons(dialog, TOOLS_BAR)), CAPTURE_CAPTIONS)
        self.drag_capture_button(dialog, "Video", centre(hide_bar))
        wait_until(lambda: "Video" not in self.main_captions(), 30, what="Video off the main toolbar")
        left, top, right, bottom = self.bar_buttons(dialog, TOOLS_BAR)["Full Screen"]
        self.drag_capture_button(dialog, "Audio", (left + 3, (top + bottom) // 2))
        expected = ["Audio", "Full Screen", "Window", "Scroll", "Shape"]
        wait_until(lambda: self.main_captions()[:5] == expected, 30, what="Audio first on the main toolbar")
        self.close_with(dialog, OK)
        self.assertEqual(self.main_captions(), expected + ["Tools", "Options", "Products"])
        stored = [(self.prefix.ini("Config.ini", "Interface", f"Button{i}"),
                   self.prefix.ini("Config.ini", "Interface", f"IsShow{i}")) for i in range(6)]
        self.assertEqual(stored, [("5", "1"), ("0", "1"), ("1", "1"), ("2", "1"), ("3", "1"), ("4", "0")])

        # The large size reaches the main toolbar at once; Cancel brings the stored medium size back.
        def button_size():
            left, top, right, bottom = self.driver.toolbar(MAIN_CLASS)[0]["rect"]
            return right - left, bottom - top

        medium = button_size()
        dialog = self.open_options()
        self.click_control(dialog, LARGE_SIZE)
        # Taller with the larger picture; as wide at least (the widest caption may set the width).
        wait_until(lambda: button_size()[1] > medium[1] and button_size()[0] >= medium[0], 30,
                   what=f"main toolbar buttons larger than {medium}")
        self.close_with(dialog, CANCEL)
        wait_until(lambda: button_size() == medium, 30, what=f"main toolbar buttons of {medium} after Cancel")

    def test_output_temp_autostart_key_frames_and_the_video_bar_page(self):
        app = self.start_app()
        program = self.prefix.windows_path(self.prefix.program_dir / "ScreenCapture.exe")

        # Output "Temp" and autostart on, with OK.
        dialog = self.open_options()
        self.click_control(dialog, AUTOSTART)
        self.open_page(dialog, "Output")
        temp = next(b for b in self.driver.toolbar(dialog.hwnd, 0) if b["text"] == "Temp")
        self.display.click(*centre(temp["rect"]))
        self.close_with(dialog, OK)
        self.assertEqual(self.prefix.ini("Config.ini", "OutPut", "OutPut"), "6")
        value = self.prefix.reg_query(RUN_KEY, AUTOSTART_VALUE)
        self.assertIsNotNone(value, "no per-user Run value")
        self.assertEqual(value[1].lower(), program.lower())

        # F12 stores the capture without asking.
        self.capture_full_screen()
        self.wait_file(self.temp_dir / "0.bmp")
        chooser = self.driver.window(CHOOSER_CLASS)
        self.assertFalse(chooser and chooser.visible, "the output chooser showed")

        # A key-frames text that is no number stops OK with the dialog open, nothing written.
        dialog = self.open_options()
        self.assertEqual(self.selected_page(dialog), PAGES["Output"])
        self.open_page(dialog, "Interface")
        self.click_control(dialog, AUTOSTART)
        self.open_page(dialog, "Video")
        self.driver.set_text(dialog.hwnd, KEY_FRAMES, "many")
        self.click_control(dialog, OK)
        box = wait_until(lambda: next((d for d in self.driver.dialogs() if d.caption != TITLE), None), 30,
                         what="the conversion error")
        self.assertIn("many", box.text)
        self.dismiss(box)
        self.assertTrue(any(d.hwnd == dialog.hwnd for d in self.driver.dialogs()), "the dialog closed")
        self.assertIsNotNone(self.prefix.reg_query(RUN_KEY, AUTOSTART_VALUE), "the Run value went before OK")
        # Corrected, OK takes autostart off.
        self.driver.set_text(dialog.hwnd, KEY_FRAMES, "30")
        self.close_with(dialog, OK)
        self.assertEqual(self.prefix.ini("Config.ini", "Video", "Key Frames"), "30")
        self.assertIsNone(self.prefix.reg_query(RUN_KEY, AUTOSTART_VALUE), "the Run value is still there")

        # The Video bar's Options opens the dialog on the Video page; Esc closes it.
        self.driver.key("F8")
        self.driver.wait_window(VIDEO_BAR_CLASS)
        self.click_button("Options", VIDEO_BAR_CLASS)
        dialog = self.wait_dialog_titled(TITLE)
        self.assertEqual(self.selected_page(dialog), PAGES["Video"])
        self.assertTrue(self.control(dialog, QUALITY_SLIDER)[1], "the Video page's controls do not show")
        self.driver.key("esc")
        wait_until(lambda: not any(d.hwnd == dialog.hwnd for d in self.driver.dialogs()), 30,
                   what="Esc to close the dialog")
        self.driver.close(VIDEO_BAR_CLASS)
        self.driver.wait_window(VIDEO_BAR_CLASS, "--hidden")
        self.assertTrue(app.running)


    def test_a_capture_folder_holding_the_users_pictures_is_kept_only_when_the_user_says_so(self):
        pictures = self.empty_folder("My Pictures")
        for name in ("holiday.bmp", "scan 2.bmp"):
            (pictures / name).write_bytes(b"BM")
        (pictures / "7.bmp").write_bytes(b"BM")  # named as a capture: not counted
        stored = self.prefix.ini("Config.ini", "OutPut", "TempFolder", "")
        app = self.start_app()
        folder = str(self.prefix.windows_path(pictures)) + "\\"
        dialog = self.open_options()
        self.open_page(dialog, "Output")
        self.driver.set_text(dialog.hwnd, TEMP_FOLDER, folder)
        for answer, kept in ((7, False), (6, True)):  # No, then Yes
            self.click_control(dialog, OK)
            box = wait_until(lambda: next((d for d in self.driver.dialogs() if d.caption == TITLE and
                                           d.hwnd != dialog.hwnd), None), 30, what="the question about the folder")
            self.assertIn("already holds 2 pictures", box.text)
            self.assertIn("Delete All deletes them", box.text)
            self.dismiss(box, button=answer)
            if not kept:
                self.assertTrue(any(d.hwnd == dialog.hwnd for d in self.driver.dialogs()), "No closed the dialog")
                self.assertEqual(self.prefix.ini("Config.ini", "OutPut", "TempFolder", ""), stored)
        wait_until(lambda: not any(d.hwnd == dialog.hwnd for d in self.driver.dialogs()), 30,
                   what="the Options dialog to close")
        self.assertEqual(self.prefix.ini("Config.ini", "OutPut", "TempFolder"), folder)
        self.assertEqual(sorted(f.name for f in pictures.iterdir()), ["7.bmp", "holiday.bmp", "scan 2.bmp"])
        self.assertTrue(app.running)


if __name__ == "__main__":
    unittest.main()
