#!/usr/bin/python3
"""Builds one language of the user guide from its Markdown source into HTML.

    BuildGuide.py --lang en --source docs/guide/en.md --images docs/guide/images/en
                  --out build/main/guide/en [--settings-chapter FILE.md]

Writes OUT/index.html and copies the images the guide names into OUT/images/. The
settings chapter's marker line is replaced by the generated per-setting sections when
a file is given, else by a short note. Fails (exit 1, one line per fault) when an image
the guide names is missing or an internal link points to an id that no heading has.
The output depends only on the inputs (no dates, no paths), so two builds are the same.
"""

import argparse
import html
import re
import shutil
import sys
from pathlib import Path

import markdown

SETTINGS_MARKER = "<!-- settings-table -->"

# Said where the per-setting sections would be when the build has no settings table.
NO_SETTINGS_TABLE = {
    "en": "*The descriptions of the single settings are not part of this build of the guide; "
          "the program shows each one with Shift+F1 on the control.*",
    "de": "*Die Beschreibungen der einzelnen Einstellungen fehlen in diesem Build der Anleitung; "
          "das Programm zeigt jede mit Umschalt+F1 am Bedienelement.*",
    "cs": "*Popisy jednotlivých nastavení nejsou součástí tohoto sestavení příručky; "
          "program ukáže každý z nich klávesami Shift+F1 na ovládacím prvku.*",
}

TITLES = {"en": "Tavrin user guide", "de": "Tavrin Benutzerhandbuch", "cs": "Tavrin uživatelská příručka"}

# Kept small: the program's own text browser knows only a part of CSS.
STYLE = """body { font-family: sans-serif; }
h1 { font-size: 1.6em; }
h2 { font-size: 1.35em; margin-top: 1.4em; border-bottom: 1px solid #999; }
h3 { font-size: 1.1em; margin-top: 1em; }
code { font-family: monospace; background-color: #eeeeee; }
pre { font-family: monospace; background-color: #eeeeee; padding: 4px; }
table { border-collapse: collapse; }
th, td { border: 1px solid #999; padding: 3px; }
"""


def read_source(source: Path, lang: str, settings_chapter: Path | None) -> str:
    text = source.read_text(encoding="utf-8")
    if SETTINGS_MARKER not in text:
        raise GuideError(f"{source}: the settings chapter has no line {SETTINGS_MARKER}")
    if settings_chapter is not None:
        inserted = settings_chapter.read_text(encoding="utf-8").strip()
    else:
        inserted = NO_SETTINGS_TABLE[lang]
    return text.replace(SETTINGS_MARKER, inserted)


class GuideError(Exception):
    pass


def to_html(text: str) -> str:
    converter = markdown.Markdown(extensions=["attr_list", "tables", "fenced_code", "toc", "sane_lists"],
                                  extension_configs={"toc": {"slugify": slug}})
    return converter.convert(text)


def slug(value: str, separator: str) -> str:
    """Ids for headings without an explicit one: letters of any script kept, so the
    generated settings sections of every language get readable ids."""
    value = re.sub(r"[^\w\s-]", "", value, flags=re.UNICODE).strip().lower()
    return re.sub(r"[\s_-]+", separator, value)


def add_anchor_names(body: str) -> str:
    """Every element with an id also gets an <a name> inside, which the program's text
    browser jumps to (it scrolls to anchor names)."""
    return re.sub(r'<(h[1-6])([^>]*) id="([^"]+)"([^>]*)>',
                  lambda m: f'<{m[1]}{m[2]} id="{m[3]}"{m[4]}><a name="{m[3]}"></a>', body)


def check(body: str, images: Path) -> list[str]:
    faults = []
    ids = set(re.findall(r'\sid="([^"]+)"', body))
    for target in re.findall(r'href="#([^"]*)"', body):
        if html.unescape(target) not in ids:
            faults.append(f"link to #{target}: no heading has this id")
    for src in re.findall(r'<img[^>]*\ssrc="([^"]+)"', body):
        name = html.unescape(src)
        if not name.startswith("images/") or "/" in name[len("images/"):]:
            faults.append(f"image {name}: images are named images/FILE")
        elif not (images / name[len("images/"):]).is_file():
            faults.append(f"image {name}: missing in {images}")
    if not re.search(r'<h2[^>]*\sid="settings"', body):
        faults.append("no chapter with the id settings")
    return faults


def build(lang: str, source: Path, images: Path, out: Path, settings_chapter: Path | None) -> None:
    body = to_html(read_source(source, lang, settings_chapter))
    faults = check(body, images)
    if faults:
        raise GuideError("\n".join(f"{source}: {fault}" for fault in faults))
    body = add_anchor_names(body)
    page = (f'<!DOCTYPE html>\n<html lang="{lang}">\n<head>\n<meta charset="utf-8">\n'
            f"<title>{TITLES[lang]}</title>\n<style>\n{STYLE}</style>\n</head>\n<body>\n{body}\n</body>\n</html>\n")
    out.mkdir(parents=True, exist_ok=True)
    (out / "index.html").write_text(page, encoding="utf-8")
    # Only the images the guide names, so the installed folder holds nothing stale.
    if (out / "images").exists():
        shutil.rmtree(out / "images")
    named = sorted(set(re.findall(r'<img[^>]*\ssrc="images/([^"]+)"', body)))
    if named:
        (out / "images").mkdir()
    for name in named:
        shutil.copyfile(images / html.unescape(name), out / "images" / html.unescape(name))


def main() -> int:
    parser = argparse.ArgumentParser(description="Builds one language of the user guide into HTML.")
    parser.add_argument("--lang", required=True, choices=sorted(TITLES))
    parser.add_argument("--source", required=True, type=Path)
    parser.add_argument("--images", required=True, type=Path)
    parser.add_argument("--out", required=True, type=Path)
    parser.add_argument("--settings-chapter", type=Path)
    args = parser.parse_args()
    try:
        build(args.lang, args.source, args.images, args.out, args.settings_chapter)
    except (GuideError, OSError) as error:
        print(f"BuildGuide: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
