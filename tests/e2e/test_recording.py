"""What the Video Record bar hands on with a take, through real keys and clicks:
the Options values the next take is recorded with, a take without sound (the
Video setting Audio off, or no sound input at all), and Save as, Open File and
Directory. Files are read by ffprobe and ffmpeg; what the shell is asked to open
is recorded by stand-ins: a player registered for .avi files, and an
explorer.exe beside the program, which the shell runs for a folder."""

import shutil
import subprocess
import time
import unittest

from harness import APP_TITLE, HELPERS_DIR, E2ETestCase, scaled, wait_until
from test_video import (VIDEO_BAR, VideoBar, decode_frames, pattern_rgb, probe, probe_streams, psnr)

OPTIONS_TITLE = "Options"
# Controls of the Options dialog: OK, and the Video page's value labels.
OPTIONS_OK, QUALITY_LABEL, FPS_LABEL = 101, 241, 244
# The settings the second take is recorded with: the default Quality is 50 and
# Fps 20; at 50 the pattern's nearly flat blocks are each coded in one colour,
# at 100 they are not.
QUALITY, FPS, KEY_FRAMES = 100, 5, 2
AVI_CLASS = "HarrowmedeTestVideo"


def packets(path):
    """(size, key frame) of each packet of the file's video stream, in order."""
    result = subprocess.run(["ffprobe", "-v", "error", "-select_streams", "v", "-show_entries", "packet=size,flags",
                             "-of", "csv=p=0", str(path)], capture_output=True, text=True, check=True,
                            timeout=scaled(120))
    found = []
    for line in result.stdout.splitlines():
        size, flags = line.split(",")[:2]
        found.append((int(size), "K" in flags))
    return found


class RecordingTest(VideoBar, E2ETestCase):
    def take(self, seconds):
        """A take of `seconds` s and more, started and stopped by F8 with the pointer
        parked off the region (it is recorded); returns the most it can have lasted."""
        self.display.park_pointer()
        started = time.monotonic()
        self.record(seconds)
        self.driver.key("F8")
        recorded = time.monotonic() - started
        self.wait_complete()
        return recorded

    def save_copy(self, folder):
        """Save as "take" in the folder; returns the copy once it holds all of temp.avi."""
        self.click_button("Save as", cls=VIDEO_BAR)
        self.save_as(self.prefix.windows_path(folder) + "\\take")
        copy = self.wait_file(folder / "take.avi")
        wait_until(lambda: copy.read_bytes() == self.temp_avi.read_bytes(), 30, what="the whole copy")
        return copy

    def test_the_next_take_has_the_fps_quality_and_key_frames_given_in_options(self):
        self.show_pattern()
        self.start_app()
        left, top, _, _ = self.open_bar()
        self.take(2)
        first = self.artifacts / "first.avi"
        self.artifacts.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(self.temp_avi, first)

        # New values in the settings file; the bar's Options reads them, its OK hands them to the recorder.
        for key, value in (("Quality", QUALITY), ("Fps", FPS), ("Key Frames", KEY_FRAMES)):
            self.prefix.preset_ini("Config.ini", "Video", key, value)
        self.click_button("Restart", cls=VIDEO_BAR)
        wait_until(lambda: self.stop_button() == "Stop", 30, what="Stop after Restart")
        self.click_button("Options", cls=VIDEO_BAR)
        dialog = self.wait_dialog_titled(OPTIONS_TITLE)
        wait_until(lambda: (self.driver.get_text(dialog.hwnd, QUALITY_LABEL),
                            self.driver.get_text(dialog.hwnd, FPS_LABEL)) == (str(QUALITY), str(FPS)), 30,
                   what="the Video page showing the values of the file")
        ok_left, ok_top, ok_right, ok_bottom = self.driver.control_rect(dialog.hwnd, OPTIONS_OK)
        self.display.click((ok_left + ok_right) // 2, (ok_top + ok_bottom) // 2)
        wait_until(lambda: not any(d.hwnd == dialog.hwnd for d in self.driver.dialogs()), 30,
                   what="the Options dialog to close")
        recorded = self.take(2)

        before, after = probe(first), probe(self.temp_avi)
        self.assertIsNotNone(after, "ffprobe cannot read temp.avi")
        self.assertEqual((before["video"]["r_frame_rate"], after["video"]["r_frame_rate"]), ("20/1", f"{FPS}/1"))
        # One frame every 1000 / FPS ms: the take lasted between 2 s and the moment F8 was sent.
        frames = int(after["video"]["nb_read_frames"])
        self.assertGreaterEqual(frames, 0.7 * 2 * FPS, after["video"])
        self.assertLessEqual(frames, 1.2 * recorded * FPS, after["video"])
        keys = [index for index, (_, key) in enumerate(packets(self.temp_avi)) if key]
        self.assertEqual(keys, list(range(0, frames, KEY_FRAMES)))

        # The same pattern, recorded at the higher quality: larger key frames, and a
        # picture nearer the pattern (every frame after the first shows it).
        width, height = after["video"]["width"], after["video"]["height"]
        self.assertEqual((before["video"]["width"], before["video"]["height"]), (width, height))
        reference = pattern_rgb(left, top, width, height)
        fidelity = [psnr(decode_frames(path, width, height)[-1], reference) for path in (first, self.temp_avi)]
        self.assertGreater(fidelity[1], fidelity[0], "PSNR of the last frame: default quality, then the higher")
        key_bytes = [max(size for size, key in packets(path)[1:] if key) for path in (first, self.temp_avi)]
        self.assertGreater(key_bytes[1], key_bytes[0], "largest key frame after the first: default, then higher")

    def test_with_audio_off_the_take_has_one_video_stream_and_no_sound_file(self):
        self.prefix.preset_ini("Config.ini", "Video", "Audio", 0)
        self.start_app()
        self.open_bar()
        self.record(2)
        self.assertFalse(self.temp_wav.exists(), "temp.wav is being recorded with Audio off")
        self.driver.key("F8")
        self.wait_complete()
        streams = probe_streams(self.temp_avi)
        self.assertIsNotNone(streams, "ffprobe cannot read temp.avi")
        self.assertEqual([s["codec_type"] for s in streams], ["video"], streams)
        self.assertGreater(int(streams[0]["nb_read_frames"]), 0, streams[0])

    def test_without_a_sound_input_the_failure_is_reported_and_the_video_is_kept(self):
        # A HOME without the null capture device: Wine has no sound input.
        home = self.prefix.path / "home-without-sound"
        home.mkdir(exist_ok=True)
        folder = self.empty_folder("videos")
        self.start_app(env={"HOME": str(home)})
        self.open_bar()
        self.driver.key("F8")
        boxes = self.driver.wait_dialog()
        self.assertEqual(len(boxes), 1, boxes)
        self.assertEqual(boxes[0].caption, APP_TITLE, boxes)
        self.assertTrue(boxes[0].text, boxes)
        self.dismiss(boxes[0])
        # The video goes on without the sound.
        wait_until(lambda: self.recording() and (self.elapsed() or 0) >= 1, 60, what="the video recording on")
        self.driver.key("F8")
        self.wait_complete()

        copy = self.save_copy(folder)
        streams = probe_streams(copy)
        self.assertIsNotNone(streams, "ffprobe cannot read the saved copy")
        self.assertEqual([s["codec_type"] for s in streams], ["video"], streams)
        self.assertGreater(int(streams[0]["nb_read_frames"]), 0, streams[0])
        self.assertEqual(self.driver.dialogs(), [])

    def test_a_disk_that_fills_up_stops_the_take_cleanly_with_a_playable_file(self):
        # The user data folder, where temp.avi is written, on a disk of its own with
        # a little more than the least free space a take needs (100 MB).
        folder = self.prefix.user_data_dir
        folder.mkdir(parents=True, exist_ok=True)
        subprocess.run(["mount", "-t", "tmpfs", "-o", "size=200m", "tmpfs", str(folder)], check=True)
        self.addCleanup(lambda: subprocess.run(["umount", "-l", str(folder)], check=False))
        self.start_app()
        self.open_bar()
        self.record(2)
        # Another program takes the room the next minute needs.
        filler = folder / "filler.bin"
        with open(filler, "wb") as out:
            out.truncate(0)
            out.write(b"\0" * (110 << 20))
        box = self.expect_box("The recording was stopped: the disk holding it has less room than the next minute "
                              "of recording needs. The file keeps what was recorded.", caption="Error",
                              dismiss=False, timeout=30)
        self.dismiss(box)
        self.wait_complete()
        errors = subprocess.run(["ffmpeg", "-v", "error", "-i", str(self.temp_avi), "-f", "null", "-"],
                                capture_output=True, text=True, timeout=scaled(120)).stderr
        self.assertEqual(errors, "")
        streams = probe(self.temp_avi)
        self.assertGreaterEqual(int(streams["video"]["nb_read_frames"]), 2 * 0.7 * 20, streams["video"])
        self.assertIn("audio", streams)

    def test_open_file_directory_and_save_as_hand_on_the_take_and_its_folders(self):
        folder = self.empty_folder("videos")
        log = self.prefix.drive_c / "shell.log"
        log.unlink(missing_ok=True)
        for stand_in in ("player.exe", "explorer.exe"):
            shutil.copyfile(HELPERS_DIR / "mspaint.exe", self.prefix.program_dir / stand_in)
        player = self.prefix.windows_path(self.prefix.program_dir / "player.exe")
        self.prefix.reg_add(r"HKCR\.avi", "", AVI_CLASS, kind="REG_SZ")
        self.prefix.reg_add(rf"HKCR\{AVI_CLASS}\shell\open\command", "", f'"{player}" "%1"', kind="REG_SZ")

        def requests():
            return log.read_text(encoding="utf-8").splitlines() if log.exists() else []

        def expect_request(button, path):
            """The button hands the path to the shell: the stand-in receives it, quoted."""
            count = len(requests())
            self.click_button(button, cls=VIDEO_BAR)
            wait_until(lambda: len(requests()) > count, 60, what=f"{button} to reach the shell")
            self.assertEqual(requests()[count:], [f'"{path}"'], button)

        self.start_app(env={"HSC_FAKE_LOG": self.prefix.windows_path(log)})
        self.open_bar()
        self.take(1)

        expect_request("Directory", self.prefix.windows_path(self.prefix.user_data_dir) + "\\")
        expect_request("Open File", self.prefix.windows_path(self.temp_avi))

        copy = self.save_copy(folder)
        streams = probe(copy)
        self.assertIsNotNone(streams, "ffprobe cannot read the saved copy")
        self.assertGreater(int(streams["video"]["nb_read_frames"]), 0, streams["video"])

        # After a Save as, Directory opens the copy's folder.
        expect_request("Directory", self.prefix.windows_path(folder) + "\\")
        self.assertEqual(self.driver.dialogs(), [])


if __name__ == "__main__":
    unittest.main()
