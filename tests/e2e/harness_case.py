"""The base class of the suites: a prefix per suite, a fresh program folder per
test, artifacts of failed tests, and the helpers the tests share."""

import contextlib
import shutil
import tempfile
import time
import unittest
from pathlib import Path

from harness_base import (APP_TITLE, ARTIFACTS_DIR, EXE_NAME, HELPERS_DIR, IDOK, LIBRARY_CLASS, MAIN_CLASS, MSG_QUIT,
                          PATTERN_CLASS, PICTURE_CLASS, PICTURE_TOP, QUIET_SECONDS, TRAY_CLASS, TRAY_ICON_CLASS, TRAY_ICON_INSET, VIDEO_BAR_CLASS,
                          WORK_DIR, log, scaled, wait_until)
from harness_display import Display
from harness_pictures import write_bmp
from harness_prefix import App, Prefix
from harness_wine import _slug, wineserver_kill

_display = None
BUTTON_DIALOG_CLASS = "ButtonDialog"
TTS_BALLOON = 0x40  # the balloon style of a tooltip window
# The file name box of the common Save As dialog: cmb13, or the edit edt1 of older dialogs.
FILE_NAME_BOX, FILE_NAME_EDIT = 0x47C, 0x480


def mail_records(log_path):
    """What the stand-in Simple MAPI provider recorded, oldest call first: dicts of key to value."""
    records, current = [], None
    for line in log_path.read_text(encoding="utf-8").splitlines() if log_path.exists() else []:
        if line == "call=MAPISendMail":
            current = {}
        elif line == "end" and current is not None:
            records.append(current)
            current = None
        elif current is not None and "=" in line:
            key, value = line.split("=", 1)
            current[key] = value.replace("\\\\", "\\")
    return records


def shared_display():
    """One display for the whole run, stopped at exit."""
    global _display
    if _display is None:
        _display = Display().start()
        import atexit
        atexit.register(_display.stop)
    return _display


def stop_shared_display():
    if _display:
        _display.stop()


class E2ETestCase(unittest.TestCase):
    """A suite: one prefix copy per test class. Each test starts with the program
    folder laid out afresh, no user data folder and no Wine process running."""

    prefix = None
    display = None

    @classmethod
    def setUpClass(cls):
        cls.display = shared_display()
        cls.prefix = Prefix(cls.display, cls.__name__)

    @classmethod
    def tearDownClass(cls):
        if cls.prefix:
            cls.prefix.remove()

    def setUp(self):
        # Program starts and driver runs tried again, with why: in the report of the test.
        self.retries = []
        self.driver = self.prefix.driver
        self.driver.history.clear()
        self.driver.retries = self.retries
        self.prefix.reset_wine()
        self.prefix.reset_user_data()
        self.prefix.install()
        self.artifacts = ARTIFACTS_DIR / self.id()
        shutil.rmtree(self.artifacts, ignore_errors=True)
        self.apps = []
        self.display.watch_move = self.driver.watch_pointer
        self.display.park_pointer()

    def tearDown(self):
        if self._failed():
            self.keep_artifacts()
        else:
            shutil.rmtree(self.artifacts, ignore_errors=True)
        for app in self.apps:
            app.kill()
        wineserver_kill(self.prefix.path)

    def _failed(self):
        """Whether this test has failed so far (tearDown runs before the outcome is
        final). Python 3.11 reports failures at once; older ones collect them."""
        outcome = self._outcome
        result = getattr(outcome, "result", None)
        if result is not None:
            for test, _ in list(result.failures) + list(result.errors):
                if test is self or getattr(test, "test_case", None) is self:
                    return True
        return any(exc_info for _, exc_info in getattr(outcome, "errors", []))

    def fresh_start(self):
        """For a table of cases in one test: no program running and no user data."""
        self.prefix.reset_wine()
        self.prefix.reset_user_data()

    def keep_artifacts(self, label=None):
        """Keeps the screen, the driver's log, the program's output and the user
        data folder of a failed test (or subtest: label), and prints where."""
        self.artifacts.mkdir(parents=True, exist_ok=True)
        shot = self.artifacts / (f"screen-{_slug(label)}.png" if label else "screen.png")
        self.display.screenshot(shot)
        (self.artifacts / "driver.log").write_text("".join(self.driver.history))
        if self.prefix.user_data_dir.exists():
            shutil.copytree(self.prefix.user_data_dir, self.artifacts / "user data", dirs_exist_ok=True,
                            ignore=shutil.ignore_patterns("*.bmp", "*.avi", "*.wav"))
        log(f"\n  artifacts of {self.id()}{' ' + label if label else ''}: {self.artifacts}")
        log(f"    screenshot: {shot}")
        for app in self.apps:
            log(f"    program stderr: {app.stderr_path}")

    @contextlib.contextmanager
    def subTest(self, msg=None, **params):
        """A subtest that keeps a screenshot at the moment it fails, while the
        program is still in the failing state."""
        context = super().subTest(msg, **params) if msg is not None else super().subTest(**params)
        with context:
            try:
                yield
            except unittest.SkipTest:
                raise
            except Exception:
                words = ([str(msg)] if msg is not None else []) + [f"{k}={v}" for k, v in params.items()]
                self.keep_artifacts(" ".join(words))
                raise

    # Helpers for the tests.
    def start_app(self, wait_visible=True, timeout=60, env=None, command=None):
        """Starts the program and, with wait_visible, waits for its toolbar.

        Now and then Wine's launcher gives up at once: the process ends with exit
        code 1, silently, before any window of the program exists. The program
        itself never ends that way, so that one case is started once more, with
        the user data folder put back as it was before the first start (which may
        have begun to provision it), and the retry is recorded in the report."""
        before = self._keep_user_data() if wait_visible else None
        try:
            for last_try in (False, True):
                app = self.prefix.start(self.artifacts, f"app{len(self.apps) + 1}", env, command)
                self.apps.append(app)
                if not wait_visible or self.wait_main_window(app, timeout=timeout, launch_may_fail=not last_try):
                    return app
                why = (f"{EXE_NAME} ended with exit code {app.exit_code} before any window of it existed, "
                       f"with nothing on stderr ({app.stderr_path.name}); started again")
                self.retries.append(why)
                log(f"harness: RETRY {self.id()}: {why}")
                self._restore_user_data(before)
        finally:
            if before:
                shutil.rmtree(before.parent, ignore_errors=True)

    def _keep_user_data(self):
        """A copy of the user data folder as it is now, or None when there is none."""
        if not self.prefix.user_data_dir.is_dir():
            return None
        WORK_DIR.mkdir(parents=True, exist_ok=True)
        copy = Path(tempfile.mkdtemp(prefix="user-data-", dir=WORK_DIR)) / "kept"
        shutil.copytree(self.prefix.user_data_dir, copy)
        return copy

    def _restore_user_data(self, kept):
        shutil.rmtree(self.prefix.user_data_dir, ignore_errors=True)
        if kept:
            shutil.copytree(kept, self.prefix.user_data_dir)

    def wait_main_window(self, app, timeout=60, launch_may_fail=False):
        """Waits for the toolbar to show and returns its state; fails at once if the
        program ends instead. With launch_may_fail, returns None for a start that
        Wine's launcher dropped: exit code 1, nothing on stderr, and no main window
        seen, shown or hidden, while it ran."""
        deadline = time.monotonic() + scaled(timeout)
        window_seen = False
        while True:
            state = self.driver.window()
            window_seen = window_seen or state is not None
            if state and state.visible:
                return state
            if not app.running:
                if launch_may_fail and app.exit_code == 1 and not window_seen and not app.stderr().strip():
                    return None
                self.fail(f"{EXE_NAME} ended with exit code {app.exit_code} before its window showed; "
                          f"stderr: {app.stderr()[-2000:]}")
            if time.monotonic() >= deadline:
                self.fail(f"no visible window of class {MAIN_CLASS!r} within {scaled(timeout):.0f} s; "
                          f"window: {state}; message boxes: {self.driver.dialogs()}")
            time.sleep(0.2)

    def assert_quiet(self, check, message, seconds=QUIET_SECONDS):
        """Watches for something that must not happen: check() must hold through
        the whole window (QUIET_SECONDS, scaled), not only at its end."""
        deadline = time.monotonic() + scaled(seconds)
        while True:
            self.assertTrue(check(), message)
            if time.monotonic() >= deadline:
                return
            time.sleep(0.2)

    def quit_app(self, app, timeout=60):
        self.driver.post(MSG_QUIT)
        return app.wait_exit(timeout)

    def expect_box(self, text, caption=APP_TITLE, dismiss=True, timeout=60, startswith=False):
        """Waits for exactly one message box of the program with this text (or
        beginning with it) and closes it."""
        dialogs = self.driver.wait_dialog(timeout=timeout)
        self.assertEqual(len(dialogs), 1, f"expected one message box, found {dialogs}")
        box = dialogs[0]
        if startswith:
            self.assertTrue(box.text.startswith(text), f"message box {box}")
        else:
            self.assertEqual(box.text, text, f"message box {box}")
        if caption is not None:
            self.assertEqual(box.caption, caption, f"message box {box}")
        if dismiss:
            self.dismiss(box)
        return box

    def expect_video_bar(self):
        """The answer to the Video hot key (F8): the Video Record bar shows. Keys
        are handled in the order they arrive, so it proves that every key before
        it was handled. The bar is closed again and the toolbar is back."""
        self.driver.wait_window(VIDEO_BAR_CLASS)
        self.driver.close(VIDEO_BAR_CLASS)
        self.driver.wait_window(VIDEO_BAR_CLASS, "--hidden")
        self.driver.wait_window(MAIN_CLASS)

    def dismiss(self, box, timeout=30, button=None):
        button = button if button is not None else next(iter(box.buttons), 1)
        self.driver.press(box.hwnd, button)
        wait_until(lambda: not any(d.hwnd == box.hwnd for d in self.driver.dialogs()), timeout,
                   what="the message box to close")

    def save_as(self, windows_path):
        """Names the file in the Save As dialog, once it shows, and presses its OK."""
        dialog = self.wait_dialog_titled("Save As")
        rc, _ = self.driver.run("get-text", dialog.hwnd, FILE_NAME_BOX)
        self.driver.set_text(dialog.hwnd, FILE_NAME_BOX if rc == 0 else FILE_NAME_EDIT, windows_path)
        self.driver.press(dialog.hwnd, IDOK)

    def wait_dialog_titled(self, caption, timeout=60):
        """The program's dialog (#32770) of that caption, once it is there."""
        return wait_until(lambda: next((d for d in self.driver.dialogs() if d.caption == caption), None), timeout,
                          interval=0.2, what=f"the {caption!r} dialog")

    # The pattern window, the captures and the capture library.
    def start_helper(self, name, *args):
        """Starts the test program tests/helpers/NAME.cpp with these arguments; it
        ends with the test."""
        helper = App(self.prefix, self.artifacts, f"{name}{len(self.apps) + 1}",
                     command=["wine", str(HELPERS_DIR / f"{name}.exe"), *(str(a) for a in args)])
        self.apps.append(helper)
        return helper

    def show_pattern(self):
        """Covers the screen with pattern.exe (below every other window)."""
        helper = self.start_helper("pattern")
        self.driver.wait_window(PATTERN_CLASS, "--visible")
        return helper

    def start_button_dialog(self, x, y):
        """button_dialog.exe at (x, y) and the layout it prints: rectangles and
        colours by name, as tuples of numbers."""
        helper = self.start_helper("button_dialog", x, y)
        self.driver.wait_window(BUTTON_DIALOG_CLASS, "--visible")

        def layout():
            text = helper.stdout_path.read_text(errors="replace") if helper.stdout_path.exists() else ""
            fields = {parts[0]: tuple(int(v) for v in parts[1:])
                      for parts in (line.split() for line in text.splitlines()) if parts}
            return fields if "parent" in fields else None

        return wait_until(layout, 30, what="the button dialog's layout on its stdout")

    def empty_folder(self, name):
        """C:\\NAME in the suite's prefix, made or emptied of its files."""
        folder = self.prefix.drive_c / name
        folder.mkdir(exist_ok=True)
        for old in folder.iterdir():
            old.unlink()
        return folder

    @property
    def temp_dir(self):
        """The temporary capture folder (the default TempFolder)."""
        return self.prefix.user_data_dir / "Temp"

    def capture_names(self):
        """Names of the capture files, by number."""
        if not self.temp_dir.is_dir():
            return []
        names = [f.name for f in self.temp_dir.iterdir() if f.is_file() and f.suffix.lower() == ".bmp"]
        return sorted(names, key=lambda n: (len(n), n))

    def windows_capture_path(self, name):
        return self.prefix.windows_path(self.temp_dir / name)

    def preset_captures(self, names, width=4, height=3):
        """Small valid capture files in the temporary folder before a start."""
        for i, name in enumerate(names):
            write_bmp(self.temp_dir / name, width, height, colour=(40 * i % 256, 80, 160))

    def wait_file(self, path, timeout=60):
        path = Path(path)
        wait_until(lambda: path.is_file() and path.stat().st_size > 0, timeout, what=f"{path}")
        return path

    def capture_full_screen(self):
        """F12, as a user presses it; returns when the toolbar is back (the
        command has ended). Needs ShowToolsBar set, as it is by default."""
        return self.driver.key_cycle("F12", MAIN_CLASS)

    def tray_rects(self):
        """The rectangle of Wine's own tray window, which screen captures hold
        besides the program's windows, in a list; an empty list when it is not shown."""
        tray = self.driver.window(TRAY_CLASS)
        return [tray.rect] if tray and tray.visible else []

    def tray_balloons(self):
        """The tray's balloons on screen (tooltip windows of the balloon style)."""
        return [w for w in self.driver.windows_of_class("tooltips_class32") if w["style"] & TTS_BALLOON]

    def tray_icon(self):
        """A point of the program's icon, the first (and only) one in the client
        area of Wine's tray window."""
        tray = wait_until(lambda: self.driver.window(TRAY_CLASS), 30, what="Wine's tray window")
        x, y = tray.client[0] + TRAY_ICON_INSET, tray.client[1] + TRAY_ICON_INSET
        rc, out = self.driver.run("hit-test", x, y)
        self.assertIn(f"class={TRAY_ICON_CLASS}", out.splitlines(), f"no tray icon at ({x}, {y}) in {tray}")
        return x, y

    def click_button(self, caption, cls=MAIN_CLASS, arrow=False):
        """Clicks a toolbar button of the window, or the arrow of a drop-down button."""
        buttons = self.driver.toolbar(cls)
        button = next((b for b in buttons if b["text"] == caption), None)
        self.assertIsNotNone(button, f"no button {caption!r} in {cls!r}: {buttons}")
        left, top, right, bottom = button["rect"]
        # Left of the middle: clear of the arrow part of a drop-down button.
        x = right - 4 if arrow else left + (right - left) * 2 // 5
        self.display.click(x, (top + bottom) // 2)

    def show_new_capture(self, name):
        """After a capture with the output action Tools: waits for the library to
        show capture `name` current, moves the library where drags past the
        picture's left edge have room and the toolbar out of the way, and notes
        the picture area (self.area) and the tray's rectangle (self.tray), which
        screen captures must skip. Returns the capture's path."""
        path = self.wait_file(self.temp_dir / name)
        self.driver.wait_window(LIBRARY_CLASS, "--visible")
        wait_until(lambda: self.driver.status_bar()[4].endswith(name), 30, interval=0.3,
                   what="the new capture to be current")
        self.driver.move(150, 30, LIBRARY_CLASS)
        self.driver.move(300, 700)
        self.area = self.driver.child_rect(LIBRARY_CLASS, PICTURE_CLASS)
        self.tray = self.tray_rects()
        return path

    def screen_point(self, x, y):
        """Where picture pixel (x, y) is on the screen, the view not scrolled."""
        left, top, right, bottom = self.area
        point = (left + x, top + PICTURE_TOP + y)
        self.assertTrue(left <= point[0] < right and top <= point[1] < bottom,
                        f"picture pixel {x}, {y} is not in view in {self.area}")
        return point

    def open_library(self):
        """Tools on the toolbar: the library shows; returns its items."""
        self.click_button("Tools")
        self.driver.wait_window(LIBRARY_CLASS, "--visible")
        return self.driver.list_view()

    def click_item(self, item, double=False):
        """Clicks a list item of the library, which makes it the current capture."""
        x, y = item.centre
        if double:
            # Wine stamps X clicks when the program reads them, so a slow first
            # click could part a double click made with xdotool; and a click in
            # the instant the pointer lands may be lost, so it rests there first.
            self.display.rest_at(x, y)
            self.driver.click(x, y, count=2)
        else:
            self.display.click(x, y)
