"""The "Audio Record" window through the Audio hot key (F7) and real clicks:
temp.wav in the format the Audio settings give, read by Python's wave module
(which finds the format and data by their RIFF chunks), saved through the save
dialog, discarded on close. The suite's HOME gives Wine a null sound input that
records silence."""

import time
import unittest
import wave

from harness import MAIN_CLASS, E2ETestCase, wait_until

AUDIO_WINDOW = "HarrowmedeAudioRecord"
TITLE = "Audio Record"


class AudioTest(E2ETestCase):
    @property
    def temp_wav(self):
        return self.prefix.user_data_dir / "temp.wav"

    def record_and_stop(self):
        self.click_button("Record", cls=AUDIO_WINDOW)
        wait_until(lambda: self.driver.window(AUDIO_WINDOW).title >= TITLE + "  ( 00:00:01 )", 60,
                   what="a second of recording in the caption")
        self.click_button("Stop", cls=AUDIO_WINDOW)

    def read_sound(self, path):
        """(channels, rate, bits, frames) of a WAV file."""
        with wave.open(str(path), "rb") as sound:
            return sound.getnchannels(), sound.getframerate(), sound.getsampwidth() * 8, sound.getnframes()

    def test_records_in_each_configured_format(self):
        # (Rate, Size, Track) list positions and the format they name; 9 is out of its
        # lists: the defaults, and the box at start names all three.
        cases = [((0, 0, 0), (2, 44100, 16)), ((4, 1, 1), (1, 16000, 8)), ((9, 9, 9), (2, 44100, 16))]
        for positions, expected in cases:
            with self.subTest(positions=positions):
                self.fresh_start()
                for key, value in zip(("Rate", "Size", "Track"), positions):
                    self.prefix.preset_ini("Config.ini", "Audio", key, value)
                self.start_app()
                if 9 in positions:
                    box = self.expect_box("Some settings could not be used:", startswith=True)
                    for key in ("Rate", "Size", "Track"):
                        self.assertIn(f'[Audio], key {key} = "9"', box.text)
                self.driver.key("F7")
                self.driver.wait_window(AUDIO_WINDOW)
                self.record_and_stop()
                wait_until(lambda: self.temp_wav.exists() and self.temp_wav.stat().st_size > 44, 60,
                           what="the recording saved into temp.wav")
                channels, rate, bits, frames = self.read_sound(self.temp_wav)
                self.assertEqual((channels, rate, bits), expected)
                self.assertGreater(frames, 0)
                self.assertEqual(self.driver.dialogs(), [])

    def test_pause_stops_the_sound_and_the_caption_until_resume(self):
        self.start_app()
        self.driver.key("F7")
        self.driver.wait_window(AUDIO_WINDOW)
        self.click_button("Record", cls=AUDIO_WINDOW)
        wait_until(lambda: self.temp_wav.exists() and self.temp_wav.stat().st_size > 44, 60, what="sound in temp.wav")
        self.click_button("Pause", cls=AUDIO_WINDOW)
        wait_until(lambda: any(b["text"] == "Resume" for b in self.driver.toolbar(AUDIO_WINDOW)), 30,
                   what="Pause to become Resume")
        # The last buffer filled before the pause is written within a moment; after it nothing comes.
        time.sleep(1)
        size, caption = self.temp_wav.stat().st_size, self.driver.window(AUDIO_WINDOW).title
        time.sleep(2.5)
        self.assertEqual(self.temp_wav.stat().st_size, size, "sound was recorded while paused")
        self.assertEqual(self.driver.window(AUDIO_WINDOW).title, caption, "the caption counts paused time")
        self.click_button("Resume", cls=AUDIO_WINDOW)
        wait_until(lambda: self.temp_wav.stat().st_size > size, 30, what="sound again after Resume")
        self.click_button("Stop", cls=AUDIO_WINDOW)
        wait_until(lambda: any(b["text"] == "Save" and b["enabled"] for b in self.driver.toolbar(AUDIO_WINDOW)), 30,
                   what="the recording stopped")
        self.assertEqual(self.read_sound(self.temp_wav)[:3], (2, 44100, 16))
        self.assertEqual(self.driver.dialogs(), [])

    def test_save_keeps_a_copy_and_close_discards_the_recording(self):
        folder = self.empty_folder("sounds")
        self.start_app()
        self.driver.key("F7")
        self.driver.wait_window(AUDIO_WINDOW)
        self.record_and_stop()
        wait_until(lambda: self.temp_wav.exists() and self.temp_wav.stat().st_size > 44, 60, what="temp.wav")

        self.click_button("Save", cls=AUDIO_WINDOW)
        self.save_as(self.prefix.windows_path(folder) + "\\take")
        copy = self.wait_file(folder / "take.wav")
        wait_until(lambda: copy.stat().st_size == self.temp_wav.stat().st_size, 30, what="the whole copy")
        self.assertEqual(copy.read_bytes(), self.temp_wav.read_bytes())

        # Closing a stopped recording asks nothing: temp.wav goes, the copy stays.
        self.driver.close(AUDIO_WINDOW)
        self.driver.wait_window(AUDIO_WINDOW, "--hidden")
        self.driver.wait_window(MAIN_CLASS)
        self.assertEqual(self.driver.dialogs(), [])
        self.assertFalse(self.temp_wav.exists())
        self.assertGreater(self.read_sound(copy)[3], 0)


if __name__ == "__main__":
    unittest.main()
