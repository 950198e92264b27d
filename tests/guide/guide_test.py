#!/usr/bin/python3
"""guide_test.py BUILDGUIDE.py DOCS/GUIDE: checks the user guide's sources and its build step."""

import re
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SCRIPT = Path(sys.argv[1])
GUIDE = Path(sys.argv[2])
LANGUAGES = ["en", "de", "cs"]
# The chapters the program links to (F1) and the guide promises.
CHAPTERS = ["getting-started", "main-window", "unit-commands", "curve-editor", "settings", "live-monitor",
            "logs", "parameter-files", "backups", "differences", "command-line", "troubleshooting"]


def build(lang, source, images, out, settings=None):
    command = [sys.executable, str(SCRIPT), "--lang", lang, "--source", str(source), "--images", str(images),
               "--out", str(out)]
    if settings:
        command += ["--settings-chapter", str(settings)]
    return subprocess.run(command, capture_output=True, text=True)


def chapter_ids(page):
    return re.findall(r'<h2[^>]*\sid="([^"]+)"', page)


class GuideSources(unittest.TestCase):
    def test_every_language_builds_with_the_same_chapters(self):
        with tempfile.TemporaryDirectory() as tmp:
            for lang in LANGUAGES:
                with self.subTest(lang=lang):
                    out = Path(tmp) / lang
                    result = build(lang, GUIDE / f"{lang}.md", GUIDE / "images" / lang, out)
                    self.assertEqual(result.returncode, 0, result.stderr)
                    page = (out / "index.html").read_text(encoding="utf-8")
                    self.assertEqual(chapter_ids(page), CHAPTERS)
                    self.assertIn(f'<html lang="{lang}">', page)
                    for image in re.findall(r'<img[^>]*\ssrc="([^"]+)"', page):
                        self.assertTrue((out / image).is_file(), image)

    def test_the_generated_settings_sections_go_where_the_marker_is(self):
        with tempfile.TemporaryDirectory() as tmp:
            chapter = Path(tmp) / "settings.md"
            chapter.write_text("### Start limiter [rpm] {#setting-EditOmez1}\n\nOnly while the engine starts.\n",
                               encoding="utf-8")
            result = build("en", GUIDE / "en.md", GUIDE / "images" / "en", Path(tmp) / "out", chapter)
            self.assertEqual(result.returncode, 0, result.stderr)
            page = (Path(tmp) / "out" / "index.html").read_text(encoding="utf-8")
            self.assertNotIn("settings-table", page)
            settings = page.index('id="settings"')
            inserted = page.index('id="setting-EditOmez1"')
            self.assertLess(settings, inserted)
            self.assertLess(inserted, page.index('id="live-monitor"'))
            self.assertIn('<a name="setting-EditOmez1">', page)


class BuildStepRefuses(unittest.TestCase):
    def run_on(self, text):
        with tempfile.TemporaryDirectory() as tmp:
            source = Path(tmp) / "en.md"
            source.write_text(text, encoding="utf-8")
            (Path(tmp) / "images").mkdir()
            (Path(tmp) / "images" / "there.png").write_bytes(b"\x89PNG")
            result = build("en", source, Path(tmp) / "images", Path(tmp) / "out")
            return result, (Path(tmp) / "out" / "index.html").exists()

    def test_faults_are_named_and_nothing_is_written(self):
        good = "## Settings {#settings}\n\n<!-- settings-table -->\n\n![x](images/there.png) [up](#settings)\n"
        cases = {
            "missing image": (good + "![y](images/gone.png)\n", "image images/gone.png: missing"),
            "dead link": (good + "[see](#nowhere)\n", "link to #nowhere: no heading has this id"),
            "image outside the folder": (good + "![z](../there.png)\n", "image ../there.png: images are named"),
            "no settings marker": (good.replace("<!-- settings-table -->", ""), "no line <!-- settings-table -->"),
            "no settings chapter": (good.replace("{#settings}", "{#other}").replace("#settings", "#other"),
                                    "no chapter with the id settings"),
        }
        result, written = self.run_on(good)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertTrue(written)
        for name, (text, message) in cases.items():
            with self.subTest(name):
                result, written = self.run_on(text)
                self.assertEqual(result.returncode, 1)
                self.assertIn(message, result.stderr)
                self.assertFalse(written)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
