#!/usr/bin/python3
"""The page's two web fonts, cut down to the characters the game writes.

Usage: fonts.py OUTDIR [--check | --ttf]
Writes OUTDIR/kai.woff2 (the dialogue's handwriting face) and OUTDIR/sans.woff2
(the face every other text stands in with), each holding every character that
appears in the game's sources: printable ASCII and every character past it.
With --ttf, the same faces as plain font files (kai.ttf, sans.otf) for the
Windows download, which loads them for the game alone.
With --check, writes nothing and fails naming any character of the game's texts
that the fonts in OUTDIR lack.
"""
import pathlib
import subprocess
import sys

from fontTools.subset import Options, Subsetter, load_font, save_font
from fontTools.ttLib import TTFont

ROOT = pathlib.Path(__file__).resolve().parents[2]
FACES = {"kai": "LXGW WenKai", "sans": "Noto Sans CJK SC"}


def game_characters():
    chars = {chr(c) for c in range(0x20, 0x7F)}
    for path in sorted((ROOT / "src").rglob("*")):
        if path.suffix in (".cpp", ".h"):
            chars.update(c for c in path.read_text(encoding="utf-8") if ord(c) > 0x7F)
    return chars


def font_file(family):
    out = subprocess.run(["fc-match", "-f", "%{file}:%{index}", family], check=True,
                         capture_output=True, text=True).stdout
    file, _, index = out.rpartition(":")
    return file, int(index or 0)


def main():
    out = pathlib.Path(sys.argv[1])
    chars = game_characters()
    if "--check" in sys.argv[2:]:
        missing = set()
        for name in FACES:
            cmap = TTFont(out / f"{name}.woff2").getBestCmap()
            missing |= {c for c in chars if ord(c) not in cmap and c.isprintable() and not c.isspace()}
        # Each face stands in for the other: a character either one has is drawn.
        kai = TTFont(out / "kai.woff2").getBestCmap()
        sans = TTFont(out / "sans.woff2").getBestCmap()
        missing = {c for c in missing if ord(c) not in kai and ord(c) not in sans}
        if missing:
            print("missing from the web fonts: " + "".join(sorted(missing)))
            return 1
        print(f"web fonts hold all {len(chars)} characters of the game's texts")
        return 0
    out.mkdir(parents=True, exist_ok=True)
    plain = "--ttf" in sys.argv[2:]
    for name, family in FACES.items():
        file, index = font_file(family)
        options = Options()
        options.flavor = None if plain else "woff2"
        options.font_number = index
        options.layout_features = ["*"]
        options.name_IDs = ["*"]
        font = load_font(file, options)
        subsetter = Subsetter(options)
        subsetter.populate(text="".join(sorted(chars)))
        subsetter.subset(font)
        kind = ("ttf" if "glyf" in font else "otf") if plain else "woff2"
        save_font(font, str(out / f"{name}.{kind}"), options)
    return 0


if __name__ == "__main__":
    sys.exit(main())
