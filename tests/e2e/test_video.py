"""Video recording through the Video hot key (F8), the region window and the
"Video Record" bar, checked in the written temp.avi by ffmpeg and ffprobe.

The recorded pixels are compared with the pattern window under the region; the
bar is allowed no lower a PSNR than ffmpeg's own Video 1 encoder reaches on the
same pixels in the same run. With the Video setting Audio on (the default, with
the stereo default format) the sound recorded meanwhile is in the file as PCM:
the suite's HOME gives Wine a null sound input that records silence."""

import json
import math
import subprocess
import time
import unittest

from harness import (IDNO, IDYES, MAIN_CLASS, MSG_QUIT, SCREEN, E2ETestCase, pattern_pixel, scaled,
                     wait_until)

VIDEO_BAR = "HarrowmedeVideoRecord"
REGION = "HarrowmedeVideoRegion"
TITLE = "Video Record"
FPS = 20  # the default Fps setting


def probe_streams(path):
    """ffprobe's list of the file's streams (frames counted by decoding), or None when it cannot read it."""
    result = subprocess.run(["ffprobe", "-v", "error", "-count_frames", "-show_streams", "-of", "json", str(path)],
                            capture_output=True, text=True, timeout=scaled(120))
    if result.returncode != 0:
        return None
    return json.loads(result.stdout)["streams"]


def probe(path):
    """The file's streams by kind ("video", "audio"), or None when ffprobe cannot read it."""
    streams = probe_streams(path)
    return None if streams is None else {stream["codec_type"]: stream for stream in streams}


def decode_frames(path, width, height):
    """The frames of the file's video stream as rgb24 bytes, decoded by ffmpeg."""
    raw = subprocess.run(["ffmpeg", "-v", "error", "-i", str(path), "-f", "rawvideo", "-pix_fmt", "rgb24", "-"],
                         capture_output=True, check=True, timeout=scaled(300)).stdout
    size = width * height * 3
    return [raw[i:i + size] for i in range(0, len(raw) - size + 1, size)]


def psnr(a, b):
    squares = sum((x - y) * (x - y) for x, y in zip(a, b))
    return math.inf if squares == 0 else 10 * math.log10(255 * 255 * len(a) / squares)


def pattern_rgb(left, top, width, height):
    return bytes(value for y in range(top, top + height) for x in range(left, left + width)
                 for value in pattern_pixel(x, y))


def ffmpeg_msvideo1_psnr(reference, width, height, folder):
    """PSNR of ffmpeg's own Video 1 encoder on the reference pixels, decoded by ffmpeg."""
    raw, avi = folder / "reference.rgb", folder / "reference.avi"
    raw.write_bytes(reference)
    subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "rawvideo", "-pix_fmt", "rgb24", "-s", f"{width}x{height}",
                    "-i", str(raw), "-c:v", "msvideo1", str(avi)], check=True, timeout=scaled(120))
    return psnr(decode_frames(avi, width, height)[0], reference)


class VideoBar:
    """The Video Record bar and its take, for the suites that record video."""

    @property
    def temp_avi(self):
        return self.prefix.user_data_dir / "temp.avi"

    @property
    def temp_wav(self):
        return self.prefix.user_data_dir / "temp.wav"

    def open_bar(self):
        """F8: the region window and the bar show; returns the region's rectangle."""
        self.driver.key("F8")
        self.driver.wait_window(VIDEO_BAR)
        return self.driver.wait_window(REGION).rect

    def elapsed(self):
        """Seconds of the caption's elapsed time, None before a recording shows one."""
        title = self.driver.window(VIDEO_BAR).title
        if not title.startswith(TITLE + "  ( "):
            return None
        hours, minutes, seconds = (int(v) for v in title[len(TITLE) + 4:-2].split(":"))
        return hours * 3600 + minutes * 60 + seconds

    def record(self, seconds):
        """F8 starts recording; returns once the caption counts the seconds of this take.

        Until a take starts the caption still shows the last one's time: the take has
        started once Stop is enabled, which comes after the caption is set back to zero."""
        self.driver.key("F8")
        wait_until(self.recording, 60, what="the recording to start")
        wait_until(lambda: (self.elapsed() or 0) >= seconds, 60, what=f"{seconds} s of recording in the caption")

    def stop_state(self):
        """The Stop / Restart button: a dict of id, enabled, rect and text."""
        return self.driver.toolbar(VIDEO_BAR)[2]

    def bar_button(self, caption):
        """A button of the bar by its caption: a dict of id, enabled, rect and text."""
        return next(b for b in self.driver.toolbar(VIDEO_BAR) if b["text"] == caption)

    def bar_button_or_none(self, caption):
        return next((b for b in self.driver.toolbar(VIDEO_BAR) if b["text"] == caption), None)

    def stop_button(self):
        return self.stop_state()["text"]

    def recording(self):
        stop = self.stop_state()
        return stop["enabled"] and stop["text"] == "Stop"

    def wait_complete(self):
        """After Stop: the take complete (Save as is
        enabled last), no temp.wav left and the bar back."""
        wait_until(lambda: self.bar_button("Save as")["enabled"] or self.driver.dialogs(), 120,
                   what="the take completed (Save as enabled)")
        self.assertEqual(self.driver.dialogs(), [], "Stop reported a failure")
        self.assertFalse(self.temp_wav.exists(), "temp.wav is left after the take")
        self.driver.wait_window(VIDEO_BAR)
        self.assertEqual(self.stop_button(), "Restart")

    def assert_stereo_sound(self, streams):
        self.assertIn("audio", streams, streams)
        audio = streams["audio"]
        self.assertEqual((audio["codec_name"], int(audio["sample_rate"]), audio["channels"]),
                         ("pcm_s16le", 44100, 2), audio)
        self.assertGreater(int(audio["nb_read_frames"]), 0, audio)


class VideoTest(VideoBar, E2ETestCase):
    def test_f8_records_the_pattern_under_the_region_with_its_sound(self):
        self.show_pattern()
        self.start_app()
        left, top, right, bottom = self.open_bar()
        self.assertEqual(self.stop_button(), "Stop")

        started = time.monotonic()
        self.record(3)
        self.driver.key("F8")
        recorded = time.monotonic() - started
        self.wait_complete()

        streams = probe(self.temp_avi)
        self.assertIsNotNone(streams, "ffprobe cannot read temp.avi")
        video = streams["video"]
        self.assertEqual(video["codec_name"], "msvideo1", video)
        self.assertEqual(video["r_frame_rate"], f"{FPS}/1", video)
        # The region's size, in whole 4 x 4 blocks.
        width, height = video["width"], video["height"]
        self.assertEqual((width % 4, height % 4), (0, 0), video)
        self.assertLessEqual(abs(width - (right - left)), 3, video)
        self.assertLessEqual(abs(height - (bottom - top)), 3, video)
        # One sample per time slot, roughly: the take lasted between 3 s and the moment F8 was sent.
        samples = int(video["nb_read_frames"])
        self.assertGreaterEqual(samples, 0.7 * 3 * FPS, video)
        self.assertLessEqual(samples, 1.2 * recorded * FPS, video)
        self.assert_stereo_sound(streams)

        reference = pattern_rgb(left, top, width, height)
        floor = ffmpeg_msvideo1_psnr(reference, width, height, self.artifacts)
        frames = decode_frames(self.temp_avi, width, height)
        # The first frames may catch the pattern window repainting where the region was.
        for index in range(3, len(frames), 7):
            self.assertGreaterEqual(psnr(frames[index], reference), floor, f"frame {index}")

        # Closing the stopped bar asks nothing and discards the take.
        self.driver.key("esc")
        self.driver.wait_window(VIDEO_BAR, "--hidden")
        self.assertEqual(self.driver.dialogs(), [])
        self.assertFalse(self.temp_avi.exists())
        self.driver.wait_window(MAIN_CLASS)

    def test_full_screen_records_the_whole_screen_and_closing_while_recording_asks(self):
        self.start_app()
        self.open_bar()
        self.click_button("Full Screen", cls=VIDEO_BAR)
        wait_until(lambda: self.driver.window(REGION).width >= SCREEN[0], 30, what="the region maximised")
        self.record(1)
        self.assertFalse(self.driver.window(VIDEO_BAR).visible, "the bar stays over a full-screen recording")

        self.driver.close(VIDEO_BAR)
        box = self.expect_box("Are you sure?", caption="Discard Recording", dismiss=False)
        self.dismiss(box, button=IDNO)
        before = self.elapsed()
        wait_until(lambda: self.elapsed() > before, 30, what="the recording to go on after No")

        self.driver.key("F8")
        self.wait_complete()
        streams = probe(self.temp_avi)
        self.assertIsNotNone(streams, "ffprobe cannot read temp.avi")
        self.assertEqual((streams["video"]["width"], streams["video"]["height"]), SCREEN)
        self.assertFalse(self.driver.window(REGION).visible)

        # Restart, record again, and close while recording: Yes stops the take and discards it.
        self.click_button("Restart", cls=VIDEO_BAR)
        wait_until(lambda: self.stop_button() == "Stop", 30, what="Stop after Restart")
        self.driver.wait_window(REGION)
        self.record(1)
        self.driver.close(VIDEO_BAR)
        box = self.expect_box("Are you sure?", caption="Discard Recording", dismiss=False)
        self.dismiss(box, button=IDYES)
        self.driver.wait_window(VIDEO_BAR, "--hidden")
        self.driver.wait_window(MAIN_CLASS)
        wait_until(lambda: not self.temp_avi.exists(), 60, what="temp.avi discarded")

    def test_esc_during_the_start_wait_cancels_the_start(self):
        self.start_app()
        self.open_bar()
        # F8 presses Record, which waits 100 ms for the region window to leave the screen; Esc typed
        # right behind it is queued behind the hot key's report, so it comes during that wait.
        self.display.xdotool("key", "--delay", "0", "F8", "Escape")
        self.driver.wait_window(VIDEO_BAR, "--hidden")
        self.driver.wait_window(MAIN_CLASS)
        self.assertEqual(self.driver.dialogs(), [], "Esc during the start asked or reported something")
        # The Video command finds the bar ready, as before Record: no take runs behind it.
        self.open_bar()
        record = self.driver.toolbar(VIDEO_BAR)[1]
        self.assertTrue(record["enabled"], f"Record is not enabled after the cancel: {record}")
        self.assertEqual((self.stop_state()["enabled"], self.stop_button()), (False, "Stop"))
        self.assertIsNone(self.elapsed(), "the caption counts a recording")
        self.assertFalse(self.temp_avi.exists(), "a take was recorded after the cancel")

    def test_a_click_on_the_tray_icon_stops_the_recording(self):
        self.start_app()
        self.open_bar()
        icon = self.tray_icon()
        self.record(1)
        self.display.click(*icon)
        self.wait_complete()
        self.assertIsNotNone(probe(self.temp_avi), "ffprobe cannot read temp.avi")

    def test_pause_leaves_the_paused_time_out_of_the_take_and_the_tray_stops_a_paused_take(self):
        self.start_app()
        self.open_bar()
        icon = self.tray_icon()
        started = time.monotonic()
        self.record(2)
        paused = 0.0
        for pause in (1, 2):
            self.click_button("Pause", cls=VIDEO_BAR)
            paused_at = time.monotonic()
            wait_until(lambda: self.bar_button_or_none("Resume"), 30, what="Pause to become Resume")
            frozen = self.elapsed()
            if pause == 2:
                break
            # The caption's time stands still while paused.
            time.sleep(3)
            self.assertEqual(self.elapsed(), frozen, "the caption counts paused time")
            self.click_button("Resume", cls=VIDEO_BAR)
            wait_until(lambda: self.bar_button_or_none("Pause"), 30, what="Resume to become Pause")
            paused += time.monotonic() - paused_at
            wait_until(lambda: self.elapsed() >= frozen + 2, 60, what="the caption counting again after Resume")
        # The tray icon stops a paused take.
        time.sleep(2)
        self.display.click(*icon)
        self.wait_complete()
        paused += time.monotonic() - paused_at
        recorded = time.monotonic() - started - paused
        pause_button = self.bar_button("Pause")
        self.assertFalse(pause_button["enabled"], pause_button)

        streams = probe(self.temp_avi)
        self.assertIsNotNone(streams, "ffprobe cannot read temp.avi")
        video = streams["video"]
        seconds = int(video["nb_read_frames"]) / FPS
        # About 4 s recorded around more than 5 s of pauses: none of the paused time is in the file.
        self.assertGreaterEqual(seconds, 0.7 * 4, video)
        self.assertLessEqual(seconds, recorded + 1, (video, recorded, paused))
        self.assert_stereo_sound(streams)
        # Sound and picture start together.
        self.assertEqual(float(streams["audio"]["start_time"]), float(video["start_time"]), streams)
        self.assertEqual(float(video["start_time"]), 0.0, video)

    def test_a_take_whose_file_another_program_holds_leaves_the_bar_ready_and_the_old_take_as_it_was(self):
        self.start_app()
        self.open_bar()
        self.record(1)
        self.driver.key("F8")
        self.wait_complete()
        previous = self.temp_avi.read_bytes()
        self.click_button("Restart", cls=VIDEO_BAR)
        wait_until(lambda: self.stop_button() == "Stop", 30, what="Stop after Restart")

        holder = self.start_helper("hold_file", self.prefix.windows_path(self.temp_avi))
        wait_until(lambda: holder.stdout_path.exists() and "held" in holder.stdout_path.read_text(), 60,
                   what="the other program to hold temp.avi")
        self.driver.key("F8")
        box = self.expect_box("Error Creating AVI file", caption="Error", startswith=True, dismiss=False)
        self.assertGreater(len(box.text.strip().splitlines()), 1, f"no cause given: {box.text!r}")
        self.dismiss(box)
        # Ready for another try, with the previous take still the one to save.
        wait_until(lambda: self.driver.toolbar(VIDEO_BAR)[1]["enabled"], 30, what="Record enabled again")
        self.assertEqual((self.stop_state()["enabled"], self.stop_button()), (False, "Stop"))
        self.assertTrue(self.bar_button("Save as")["enabled"])
        self.assertIsNone(self.elapsed(), "the caption still counts the failed take")
        self.assertEqual(self.driver.dialogs(), [])
        holder.kill()
        self.assertEqual(self.temp_avi.read_bytes(), previous, "the previous take was changed")

    def test_exit_while_recording_leaves_a_playable_file(self):
        app = self.start_app()
        self.open_bar()
        self.record(2)
        self.driver.post(MSG_QUIT)
        self.assertEqual(app.wait_exit(120), 0)
        streams = probe(self.temp_avi)
        self.assertIsNotNone(streams, "ffprobe cannot read temp.avi")
        self.assertGreater(int(streams["video"]["nb_read_frames"]), 0, streams["video"])
        self.assert_stereo_sound(streams)
        self.assertFalse(self.temp_wav.exists())

    def test_a_take_killed_from_outside_is_recovered_and_set_aside_at_the_next_start(self):
        self.show_pattern()
        app = self.start_app()
        left, top, right, bottom = self.open_bar()
        self.driver.key("F8")
        wait_until(self.recording, 60, what="the recording to start")
        started = time.monotonic()
        wait_until(lambda: (self.elapsed() or 0) >= 4, 60, what="4 s of recording in the caption")
        app.kill()
        recorded = time.monotonic() - started
        self.assertTrue(self.temp_avi.exists())

        self.start_app()
        folder = self.prefix.user_data_dir
        kept = wait_until(lambda: list(folder.glob("temp (unfinished *).avi")), 60, what="the take set aside")
        self.assertEqual(len(kept), 1, kept)
        self.assertFalse(self.temp_avi.exists(), "the next take would overwrite the recovered one")
        wait_until(self.tray_balloons, 30, what="the tray to say where the take is")

        errors = subprocess.run(["ffmpeg", "-v", "error", "-i", str(kept[0]), "-f", "null", "-"],
                                capture_output=True, text=True, timeout=scaled(120)).stderr
        self.assertEqual(errors, "")
        streams = probe(kept[0])
        video = streams["video"]
        width, height = video["width"], video["height"]
        # The sound written up to the last second before the kill is kept with the pictures.
        self.assert_stereo_sound(streams)
        # Every slot up to two seconds before the kill is in the file (a slot may be dropped on a busy machine).
        self.assertGreaterEqual(int(video["nb_read_frames"]), 0.7 * (recorded - 2) * FPS, video)
        reference = pattern_rgb(left, top, width, height)
        floor = ffmpeg_msvideo1_psnr(reference, width, height, self.artifacts)
        frames = decode_frames(kept[0], width, height)
        for index in range(3, len(frames), 7):
            self.assertGreaterEqual(psnr(frames[index], reference), floor, f"frame {index}")


if __name__ == "__main__":
    unittest.main()
