"""A suite's Wine prefix with the program installed, and the running program."""

import contextlib
import os
import re
import shutil
import signal
import subprocess
from pathlib import Path

from harness_base import DIST_DIR, EXE_NAME, PROGRAM_FOLDER, WORK_DIR, scaled
from harness_driver import Driver
from harness_ini import ini_value, write_ini_value
from harness_wine import copy_prefix, run_wine, wine_env, wineserver_kill


# What reg query prints (as its last line, status 1) when the key or the value is missing.
REG_NOT_FOUND = ("reg: Unable to find the specified registry key", "reg: Unable to find the specified registry value")


def null_sound_home(prefix_path):
    """A HOME inside the prefix whose ALSA default device is the null device:
    Wine then has a sound input that records silence, so the sound recorder
    really records."""
    home = prefix_path / "home"
    home.mkdir(exist_ok=True)
    (home / ".asoundrc").write_text("pcm.!default { type null }\n")
    return home


class Prefix:
    def __init__(self, display, name):
        self.display = display
        self.path = copy_prefix(display, WORK_DIR / "prefixes" / f"{name}-{os.getpid()}")
        self.env = wine_env(self.path, display)
        self.env["HOME"] = str(null_sound_home(self.path))
        self.driver = Driver(self)
        self._user = None


    # Folders, Linux side.
    @property
    def drive_c(self):
        return self.path / "drive_c"

    @property
    def program_dir(self):
        return self.drive_c / "Program Files" / "Harrowmede" / "Screen Capture"

    @property
    def wine_user(self):
        if self._user is None:
            users = [p.name for p in (self.drive_c / "users").iterdir() if p.is_dir() and p.name != "Public"]
            self._user = users[0]
        return self._user

    @property
    def user_data_dir(self):
        return self.drive_c / "users" / self.wine_user / "AppData" / "Local" / "Harrowmede" / "screen capture"

    def user_file(self, name):
        """A file of the user data folder, found without regard to case."""
        folder = self.user_data_dir
        if folder.is_dir():
            for entry in folder.iterdir():
                if entry.name.lower() == name.lower():
                    return entry
        return folder / name

    def install(self, without=()):
        """Lays the program folder out afresh from dist/, less the named files."""
        if not (DIST_DIR / EXE_NAME).exists():
            raise FileNotFoundError(f"{DIST_DIR / EXE_NAME} is missing: build first (scripts/build.sh)")
        shutil.rmtree(self.program_dir, ignore_errors=True)
        self.program_dir.mkdir(parents=True)
        skip = {name.lower() for name in without}
        for entry in DIST_DIR.iterdir():
            if entry.is_file() and entry.name.lower() not in skip:
                shutil.copy2(entry, self.program_dir / entry.name)

    def reset_user_data(self):
        shutil.rmtree(self.user_data_dir.parent, ignore_errors=True)

    def preset_ini(self, name, section, key, value):
        """Writes a value into a settings file of the user data folder before a start.
        The program's default file is laid there first, as the program would, so
        the other values stay the defaults."""
        target = self.user_file(name)
        if not target.exists():
            target.parent.mkdir(parents=True, exist_ok=True)
            default = self.program_dir / name
            if default.exists():
                shutil.copy2(default, target)
        write_ini_value(target, section, key, value)

    def ini(self, name, section, key, default=None):
        return ini_value(self.user_file(name), section, key, default)

    # Registry, through reg.exe in this prefix (the running server sees the values at once).
    def _reg(self, *args):
        # reg speaks the locale's language; in the C locale its texts are the English ones below.
        status, out, err = run_wine(["wine", "reg", *args], {**self.env, "LC_ALL": "C"}, scaled(120))
        return subprocess.CompletedProcess(args, -1 if status is None else status, out, err)

    def _reg_query(self, *args):
        """reg query: the values found, or None when reg says the key or value is
        not there. reg ends with status 1 for a bad key name, bad syntax and any
        other failure too, so only its own "not found" text reads as absence;
        every other failure raises."""
        result = self._reg("query", *args)
        if result.returncode == 0:
            return result.stdout
        said = [line.strip() for line in result.stdout.splitlines() if line.strip()]
        if result.returncode == 1 and said and said[-1] in REG_NOT_FOUND:
            return None
        raise RuntimeError(f"reg query {' '.join(args)} failed with status {result.returncode}: "
                           f"{result.stdout}{result.stderr}")

    def reg_query(self, key, name):
        """(type, value) of a value, or None when the key or value is missing.
        REG_DWORD values come back as int."""
        found = self._reg_query(key, "/v", name)
        if found is None:
            return None
        for line in found.splitlines():
            parts = re.split(r"\s{4}", line.strip())
            if len(parts) >= 2 and parts[0].lower() == name.lower():
                kind = parts[1]
                data = parts[2] if len(parts) > 2 else ""
                if kind == "REG_DWORD":
                    return kind, int(data, 16)
                return kind, data
        raise RuntimeError(f"reg query {key} /v {name} found the value but printed no line of it: {found}")

    def reg_key_exists(self, key):
        return self._reg_query(key) is not None

    def reg_add(self, key, name=None, value=None, kind="REG_DWORD"):
        """Adds the key, and with a name the value ("" names the key's default value)."""
        args = ["add", key, "/f"]
        if name is not None:
            args += (["/ve"] if name == "" else ["/v", name]) + ["/t", kind, "/d", str(value)]
        result = self._reg(*args)
        if result.returncode != 0:
            raise RuntimeError(f"reg add {key} {name} failed: {result.stdout}{result.stderr}")

    def reg_delete(self, key, name=None):
        args = ["delete", key, "/f"] + (["/v", name] if name is not None else [])
        self._reg(*args)

    def start(self, artifacts, name="app", env=None, command=None):
        """Starts the installed program as a user would: working folder = program folder.
        env: variables added to the prefix's environment for this process; command:
        another copy of the program to start (the installer's)."""
        return App(self, artifacts, name, env, command)

    def windows_path(self, path):
        """The Windows path of a file inside drive_c."""
        return "C:\\" + "\\".join(Path(path).relative_to(self.drive_c).parts)

    def unix_pids(self, exe=EXE_NAME):
        """Linux process ids of the Wine processes of this prefix running exe."""
        found = []
        for entry in Path("/proc").iterdir():
            if not entry.name.isdigit():
                continue
            try:
                environ = (entry / "environ").read_bytes().split(b"\0")
                command = (entry / "cmdline").read_bytes().replace(b"\0", b" ").decode(errors="replace")
            except OSError:
                continue
            if f"WINEPREFIX={self.path}".encode() in environ and exe.lower() in command.lower():
                found.append(int(entry.name))
        return found

    def reset_wine(self):
        """Ends every Wine process of the prefix, then starts a persistent server:
        processes started while a server is still coming up or going down can
        stall for a minute and more, and a warm server starts each one faster."""
        wineserver_kill(self.path)
        run_wine(["wineserver", "-p"], self.env, scaled(60))
        # Bring up the desktop and the services now rather than with the first test step,
        # and wait until they give the display's size to the processes that ask.
        self.driver.run("find-class", "#32770")
        self.driver.wait_screen(getattr(self.display, "primary_size", self.display.size))

    def remove(self):
        wineserver_kill(self.path)
        if os.environ.get("HSC_E2E_KEEP_PREFIX") != "1":
            shutil.rmtree(self.path, ignore_errors=True)


class App:
    """A running ScreenCapture.exe: its process, exit code and output files."""

    def __init__(self, prefix, artifacts, name, env=None, command=None):
        self.prefix = prefix
        artifacts.mkdir(parents=True, exist_ok=True)
        self.stdout_path = artifacts / f"{name}.stdout.txt"
        self.stderr_path = artifacts / f"{name}.stderr.txt"
        command = command or ["wine", PROGRAM_FOLDER + "\\" + EXE_NAME]
        with open(self.stdout_path, "wb") as out, open(self.stderr_path, "wb") as err:
            self.process = subprocess.Popen(command, cwd=prefix.program_dir, env={**prefix.env, **(env or {})},
                                            stdin=subprocess.DEVNULL, stdout=out, stderr=err)

    @property
    def running(self):
        return self.process.poll() is None

    @property
    def exit_code(self):
        return self.process.poll()

    def wait_exit(self, timeout=60):
        try:
            return self.process.wait(timeout=scaled(timeout))
        except subprocess.TimeoutExpired:
            raise TimeoutError(f"{EXE_NAME} still running after {scaled(timeout):.0f} s") from None

    def stderr(self):
        return self.stderr_path.read_text(errors="replace") if self.stderr_path.exists() else ""

    def kill(self):
        if self.running:
            with contextlib.suppress(ProcessLookupError):
                self.process.send_signal(signal.SIGKILL)
            with contextlib.suppress(subprocess.TimeoutExpired):
                self.process.wait(timeout=30)
