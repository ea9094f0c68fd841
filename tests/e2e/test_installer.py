"""The installer and the uninstaller, run silently as an administrator deploys them:
what they put on the machine, what they take away, and what they keep."""

import re
import unittest

from harness import BUILD_DIR, E2ETestCase, EXE_NAME, run_wine, scaled, wait_until

PRODUCT = "Harrowmede Screen Capture"
ENTRY_KEY = r"Software\Microsoft\Windows\CurrentVersion\Uninstall\HarrowmedeScreenCapture"
RUN_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Run"
PROGRAM_FILES = (EXE_NAME, "CapHook.dll", "Config.ini", "HotKey.ini", "Frame.ini", "Text.ini", "Camera.wav",
                 "Help.CHM", "Uninstall.exe")


def build_version():
    header = (BUILD_DIR / "win" / "generated" / "Version.h").read_text()
    return re.search(r'#define HSC_VERSION_TEXT "([^"]+)"', header).group(1)


class InstallerTest(E2ETestCase):
    def setUp(self):
        super().setUp()
        self.version = build_version()
        self.setup_exe = BUILD_DIR / "package" / f"HarrowmedeScreenCaptureSetup-{self.version}.exe"
        self.assertTrue(self.setup_exe.is_file(), f"{self.setup_exe} is missing: build first")

    def run_setup(self, *options):
        status, out, err = run_wine(["wine", str(self.setup_exe), "/S", *options], self.prefix.env, scaled(180))
        self.assertEqual(status, 0, f"the installer ended with {status}: {out}{err}")

    def uninstall(self, folder):
        # The uninstaller runs on from a copy of itself in the temporary folder and
        # the first process ends at once: wait for its work, whose last step removes the folder.
        status, out, err = run_wine(["wine", self.prefix.windows_path(folder / "Uninstall.exe"), "/S"],
                                    self.prefix.env, scaled(180))
        self.assertEqual(status, 0, f"the uninstaller ended with {status}: {out}{err}")
        wait_until(lambda: not folder.exists(), 120, what=f"{folder} removed")

    def user_folder(self, *parts):
        return self.prefix.drive_c / "users" / self.prefix.wine_user / "AppData" / "/".join(parts)

    def entry(self, root, name):
        value = self.prefix.reg_query(f"{root}\\{ENTRY_KEY}", name)
        return value[1] if value else None

    def assert_installed(self, folder, root, shortcut):
        for name in PROGRAM_FILES:
            self.assertTrue((folder / name).is_file(), f"{name} not installed in {folder}")
        self.assertTrue(shortcut.is_file(), f"no Start-menu shortcut {shortcut}")
        windows_folder = self.prefix.windows_path(folder)
        self.assertEqual(self.entry(root, "DisplayName"), PRODUCT)
        self.assertEqual(self.entry(root, "DisplayVersion"), self.version)
        self.assertEqual(self.entry(root, "Publisher"), "Harrowmede")
        self.assertEqual(self.entry(root, "InstallLocation"), windows_folder)
        self.assertEqual(self.entry(root, "DisplayIcon"), f"{windows_folder}\\{EXE_NAME},0")
        self.assertEqual(self.entry(root, "UninstallString"), f'"{windows_folder}\\Uninstall.exe"')
        size = self.entry(root, "EstimatedSize")
        self.assertIsNotNone(size, "no EstimatedSize in the entry")
        self.assertGreater(size, 500, "EstimatedSize (KB) smaller than the program itself")

    def test_a_user_installs_uses_updates_and_removes_the_program_without_administrator_rights(self):
        folder = self.user_folder("Local", "Programs", PRODUCT)
        shortcut = self.user_folder("Roaming", "Microsoft", "Windows", "Start Menu", "Programs", f"{PRODUCT}.lnk")
        program = self.prefix.windows_path(folder / EXE_NAME)

        self.run_setup("/CurrentUser", "/StartWithWindows")
        self.assert_installed(folder, "HKCU", shortcut)
        self.assertFalse(self.prefix.reg_key_exists(f"HKLM\\{ENTRY_KEY}"), "a per-user install wrote the machine's entry")
        self.assertEqual(self.prefix.reg_query(RUN_KEY, PRODUCT), ("REG_SZ", program))

        with self.subTest("the installed program starts and captures"):
            self.prefix.preset_ini("Config.ini", "OutPut", "OutPut", 6)  # keep the capture, no chooser
            app = self.start_app(command=["wine", program])
            self.capture_full_screen()
            self.assertEqual(self.capture_names(), ["0.bmp"])
            self.quit_app(app)
        captures = self.capture_names()
        self.prefix.preset_ini("Config.ini", "OutPut", "Jpg", "55")

        with self.subTest("an install over a running copy ends it and keeps the settings and captures"):
            app = self.start_app(command=["wine", program])
            self.run_setup("/CurrentUser")
            app.wait_exit(30)
            self.assertEqual(self.prefix.ini("Config.ini", "OutPut", "Jpg"), "55")
            self.assertEqual(self.capture_names(), captures)
            self.assert_installed(folder, "HKCU", shortcut)

        with self.subTest("the uninstaller removes what was installed and keeps the user's files"):
            self.uninstall(folder)
            self.assertFalse(shortcut.exists(), "the shortcut is still there")
            self.assertFalse(self.prefix.reg_key_exists(f"HKCU\\{ENTRY_KEY}"), "the entry is still there")
            self.assertIsNone(self.prefix.reg_query(RUN_KEY, PRODUCT), "the Run value is still there")
            self.assertEqual(self.capture_names(), captures)
            self.assertEqual(self.prefix.ini("Config.ini", "OutPut", "Jpg"), "55")

    def test_an_elevated_install_is_for_all_users(self):
        # Wine's user is an administrator, as when a deployment tool runs the installer.
        folder = self.prefix.drive_c / "Program Files" / PRODUCT
        shortcut = self.prefix.drive_c / "ProgramData" / "Microsoft" / "Windows" / "Start Menu" / "Programs" / f"{PRODUCT}.lnk"
        self.run_setup()
        self.assert_installed(folder, "HKLM", shortcut)
        self.assertIsNone(self.prefix.reg_query(RUN_KEY, PRODUCT), "Start with Windows was not asked for")
        self.uninstall(folder)
        self.assertFalse(shortcut.exists(), "the shortcut is still there")
        self.assertFalse(self.prefix.reg_key_exists(f"HKLM\\{ENTRY_KEY}"), "the entry is still there")


if __name__ == "__main__":
    unittest.main()
