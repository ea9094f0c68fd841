"""The help file Help.CHM of the program folder, as the build makes it.

Its contents and index name only topics the file holds, every topic is in the
contents, no file is stored twice, every link and picture of every topic leads to a file (and anchor)
inside it, every picture decodes, and the file carries its title. The file is
read with chmls (fp-utils), which nobody here wrote. Under Wine the platform's
help viewer opens it with that title."""

import re
import shutil
import struct
import subprocess
import tempfile
import unittest
from html.parser import HTMLParser
from pathlib import Path, PurePosixPath

from harness import DIST_DIR, PROGRAM_FOLDER, App, E2ETestCase, identify, wait_until

HELP_FILE = DIST_DIR / "Help.CHM"
TITLE = "Harrowmede Screen Capture Help"
# The topics each page of Options opens with F1.
OPTIONS_TOPICS = ["options-interface.htm", "options-hotkeys.htm", "options-output.htm", "options-video.htm",
                  "options-audio.htm"]
VIEWER_CLASS = "HH Parent"
# Entries of the file's #SYSTEM record.
SYSTEM_DEFAULT_TOPIC_CODE, SYSTEM_TITLE_CODE = 2, 3


def chmls(*args):
    result = subprocess.run(["chmls", *map(str, args)], capture_output=True, text=True, timeout=120)
    if result.returncode != 0:
        raise AssertionError(f"chmls {' '.join(map(str, args))} failed: {result.stdout}{result.stderr}")
    return result.stdout


class Links(HTMLParser):
    """The href and src values of a page, the anchor names it defines and the
    topics (Local values) a sitemap (.hhc, .hhk) names."""

    def __init__(self):
        super().__init__()
        self.links, self.names, self.locals = [], set(), []

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        for key in ("href", "src"):
            if attrs.get(key):
                self.links.append(attrs[key])
        if tag == "a" and attrs.get("name"):
            self.names.add(attrs["name"])
        if tag == "param" and (attrs.get("name") or "").lower() == "local":
            self.locals.append(attrs.get("value") or "")


def parse(path):
    links = Links()
    links.feed(path.read_text(encoding="utf-8", errors="replace"))
    return links


def system_entries(data):
    """The entries of a #SYSTEM record: {code: bytes}."""
    entries, at = {}, 4  # after the version
    while at + 4 <= len(data):
        code, length = struct.unpack_from("<HH", data, at)
        entries[code] = data[at + 4:at + 4 + length]
        at += 4 + length
    return entries


class HelpFileTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not HELP_FILE.is_file():
            raise AssertionError(f"{HELP_FILE} is missing: scripts/build_help.sh makes it")
        listing = chmls("-n", "list", HELP_FILE)
        cls.listed = [line.strip().lstrip("/") for line in listing.splitlines()
                      if line.startswith("/") and not line.endswith("/")]
        cls.names = set(cls.listed)
        cls.folder = Path(tempfile.mkdtemp(prefix="help-"))
        chmls("extractall", HELP_FILE, cls.folder)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder, ignore_errors=True)

    def topics(self):
        return sorted(n for n in self.names if n.endswith(".htm"))

    def test_the_contents_and_index_name_only_topics_in_the_file_and_every_topic_is_in_the_contents(self):
        contents = parse(self.folder / "Help.hhc").locals
        index = parse(self.folder / "Help.hhk").locals
        self.assertTrue(contents and index, "the contents or the index names no topic")
        for sitemap, named in (("contents", contents), ("index", index)):
            missing = sorted({n for n in named if n.partition("#")[0] not in self.names})
            self.assertEqual(missing, [], f"topics of the {sitemap} that the file lacks")
        self.assertEqual(sorted(set(self.topics()) - set(contents)), [], "topics the contents does not show")
        for topic in OPTIONS_TOPICS:
            self.assertIn(topic, contents, "an Options page's topic is not in the contents")
        twice = sorted({n for n in self.listed if self.listed.count(n) > 1})
        self.assertEqual(twice, [], "files the help file's directory holds more than once")

    def test_every_link_and_picture_of_every_topic_leads_into_the_file(self):
        pages = {topic: parse(self.folder / topic) for topic in self.topics()}
        self.assertGreaterEqual(len(pages), len(OPTIONS_TOPICS))
        pictures = set()
        for topic, page in pages.items():
            for link in page.links:
                with self.subTest(topic=topic, link=link):
                    if re.match(r"(mailto|https?):", link):
                        continue
                    target, _, anchor = link.partition("#")
                    name = str(PurePosixPath(topic).parent / target) if target else topic
                    name = name[2:] if name.startswith("./") else name
                    self.assertTrue(name in self.names, f"{name}: no such file in the help file")
                    if anchor:
                        self.assertIn(anchor, pages[name].names, "the link's anchor is not in its page")
                    if name.endswith(".png"):
                        pictures.add(name)
        self.assertTrue(pictures, "no topic shows a picture")
        for name in sorted(pictures):
            with self.subTest(picture=name):
                decoded = identify(self.folder / name)
                self.assertEqual(decoded["format"], "PNG")
                self.assertGreater(decoded["colours"], 2, "the picture holds no window")

    def test_the_file_carries_its_title_and_default_topic(self):
        entries = system_entries((self.folder / "#SYSTEM").read_bytes())
        self.assertEqual(entries.get(SYSTEM_TITLE_CODE, b"").rstrip(b"\0").decode("latin-1"), TITLE)
        default = entries.get(SYSTEM_DEFAULT_TOPIC_CODE, b"").rstrip(b"\0").decode("latin-1")
        self.assertIn(default, self.names, "the default topic is not in the file")


class HelpViewerTest(E2ETestCase):
    def test_the_platforms_help_viewer_opens_the_file_with_its_title(self):
        self.assertTrue((self.prefix.program_dir / "Help.CHM").is_file(), "Help.CHM is not in the program folder")
        viewer = App(self.prefix, self.artifacts, "hh",
                     command=["wine", "hh.exe", PROGRAM_FOLDER + "\\Help.CHM"])
        self.apps.append(viewer)
        window = wait_until(lambda: next((w for w in self.driver.windows_of_class(VIEWER_CLASS)
                                          if w["title"] == TITLE), None), 60, interval=0.5,
                            what=f"a help viewer window titled {TITLE!r}")
        self.assertTrue(window["visible"])


if __name__ == "__main__":
    unittest.main()
