"""Where the program's help items lead: "Submit My Question / Bug" hands the shell a
mail to the support address naming the program's version, and F1 in the Options
dialog opens the help file in the platform's help viewer."""

import re
import shutil
import unittest

from harness import BUILD_DIR, HELPERS_DIR, WM_COMMAND, E2ETestCase, wait_until

SUBMIT_QUESTION_ID = 201  # the tray menu's "Submit My Question / Bug"
HELP_VIEWER_CLASS = "HH Parent"
HELP_TITLE = "Harrowmede Screen Capture Help"


def build_version():
    header = (BUILD_DIR / "win" / "generated" / "Version.h").read_text()
    return re.search(r'#define HSC_VERSION_TEXT "([^"]+)"', header).group(1)


class HelpItemsTest(E2ETestCase):
    def test_submit_my_question_opens_a_mail_naming_the_version(self):
        log = self.prefix.drive_c / "shell.log"
        log.unlink(missing_ok=True)
        mailer = self.prefix.program_dir / "mailer.exe"
        shutil.copyfile(HELPERS_DIR / "mspaint.exe", mailer)
        self.prefix.reg_add(r"HKCR\mailto", "URL Protocol", "", kind="REG_SZ")
        self.prefix.reg_add(r"HKCR\mailto\shell\open\command", "",
                            f'"{self.prefix.windows_path(mailer)}" "%1"', kind="REG_SZ")
        self.start_app(env={"HSC_FAKE_LOG": self.prefix.windows_path(log)})
        self.driver.post(WM_COMMAND, SUBMIT_QUESTION_ID)
        wait_until(lambda: log.exists() and log.read_text(encoding="utf-8").strip(), 60, what="the mail request")
        self.assertEqual(log.read_text(encoding="utf-8").splitlines(),
                         [f'"mailto:support@harrowmede.com?subject=Harrowmede%20Screen%20Capture%20{build_version()}"'])

    def test_f1_in_the_options_dialog_opens_the_help(self):
        self.start_app()
        self.click_button("Options")
        dialog = self.wait_dialog_titled("Options")
        self.driver.key("F1")
        viewer = wait_until(lambda: next((w for w in self.driver.windows_of_class(HELP_VIEWER_CLASS)
                                          if w["title"] == HELP_TITLE), None), 60,
                            what=f"a help viewer window titled {HELP_TITLE!r}")
        self.assertTrue(viewer["visible"])
        self.assertTrue(any(d.hwnd == dialog.hwnd for d in self.driver.dialogs()), "the Options dialog closed")


if __name__ == "__main__":
    unittest.main()
