"""Wine prefixes: one base prefix per Wine version, cached in the build folder,
and the private copies the suites and the win level work in."""

import fcntl
import os
import re
import shutil
import subprocess
import tempfile
import time
from pathlib import Path

from harness_base import BUILD_DIR, WORK_DIR, log, scaled


# Bumped when the way the base prefix is made changes, so old caches are not reused.
BASE_RECIPE = 1


def wine_env(prefix, display):
    env = dict(os.environ)
    for name in ("WINESERVER", "WINELOADER", "WINEDLLPATH"):
        env.pop(name, None)
    env.update({
        "WINEPREFIX": str(prefix),
        "WINEARCH": "win64",
        "WINEDEBUG": "-all",
        # No Mono or Gecko install prompts.
        "WINEDLLOVERRIDES": "mscoree,mshtml=",
        "DISPLAY": display.name,
    })
    return env


def run_wine(command, env, timeout, cwd=None):
    """Runs a Wine command; returns (exit status or None after a time-out, stdout,
    stderr). Output goes through files, not pipes: Wine's background processes
    (services, explorer) inherit the output handles of the process that starts
    them and would keep a pipe open long after the command ends."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        try:
            status = subprocess.run(command, env=env, cwd=cwd, stdin=subprocess.DEVNULL, stdout=out, stderr=err,
                                    timeout=timeout).returncode
        except subprocess.TimeoutExpired:
            status = None
        texts = []
        for f in (out, err):
            f.seek(0)
            texts.append(f.read().decode("utf-8", errors="replace").replace("\r\n", "\n"))
        return status, texts[0], texts[1]


def wine_version():
    result = subprocess.run(["wine", "--version"], capture_output=True, text=True, timeout=60)
    return result.stdout.strip() or "unknown"


def _slug(text):
    return re.sub(r"[^A-Za-z0-9.]+", "-", text).strip("-")


def wineserver_kill(prefix):
    env = dict(os.environ, WINEPREFIX=str(prefix))
    run_wine(["wineserver", "-k"], env, 60)
    run_wine(["wineserver", "-w"], env, 60)


def base_prefix(display):
    """The cached base prefix for this Wine version, made when missing.

    A lock keeps two runs from making it at once; it is built in a temporary
    folder and renamed, so an interrupted build leaves nothing half made."""
    root = BUILD_DIR / "wine"
    root.mkdir(parents=True, exist_ok=True)
    base = root / f"base-{_slug(wine_version())}-r{BASE_RECIPE}"
    with open(root / "base.lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if (base / ".hsc-ready").exists():
            return base
        for old in root.glob("base-*"):
            if old.is_dir():
                shutil.rmtree(old, ignore_errors=True)
        temp = root / f"tmp-{os.getpid()}"
        shutil.rmtree(temp, ignore_errors=True)
        log(f"harness: making the base Wine prefix in {base} (once per Wine version)")
        env = wine_env(temp, display)
        started = time.monotonic()
        try:
            status, out, err = run_wine(["wineboot", "-i"], env, scaled(600))
            if status != 0:
                raise RuntimeError(f"wineboot -i failed ({status}): {out}{err}")
            run_wine(["wineserver", "-w"], env, scaled(300))
            # Wine draws window frames itself, so title bars behave as on Windows.
            status, out, err = run_wine(["wine", "reg", "add", r"HKCU\Software\Wine\X11 Driver", "/v", "Managed",
                                         "/t", "REG_SZ", "/d", "N", "/f"], env, scaled(300))
            if status != 0:
                raise RuntimeError(f"setting Managed=N failed ({status}): {out}{err}")
            # The registry reaches the files only when the server ends.
            run_wine(["wineserver", "-w"], env, scaled(300))
        except BaseException:
            wineserver_kill(temp)
            shutil.rmtree(temp, ignore_errors=True)
            raise
        (temp / ".hsc-ready").write_text(f"{wine_version()}\n")
        temp.rename(base)
        log(f"harness: base prefix ready in {time.monotonic() - started:.1f} s")
        return base


def remove_stale_prefixes():
    """Suite prefixes left by runs that were killed (named after their process id)."""
    for folder in (WORK_DIR / "prefixes").glob("*-*"):
        pid = folder.name.rsplit("-", 1)[1]
        if not pid.isdigit():
            continue
        try:
            os.kill(int(pid), 0)
            continue  # still running
        except ProcessLookupError:
            pass
        except PermissionError:
            continue
        wineserver_kill(folder)
        shutil.rmtree(folder, ignore_errors=True)


def copy_prefix(display, destination):
    """A private copy of the base prefix. A plain copy: hard links would let Wine's
    in-place writes (profile files, for one) reach the base; ext4 has no reflinks,
    and the kernel's copy of ~700 MB takes well under a second."""
    base = base_prefix(display)
    destination = Path(destination)
    if destination.exists():
        wineserver_kill(destination)
        shutil.rmtree(destination)
    destination.parent.mkdir(parents=True, exist_ok=True)
    # Shared lock: no run is rebuilding the base while it is copied, and no
    # wineserver runs on the base (it is only used while the exclusive lock is held).
    with open(BUILD_DIR / "wine" / "base.lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_SH)
        subprocess.run(["cp", "-a", "--reflink=auto", str(base), str(destination)], check=True, timeout=scaled(600))
    return destination
