#!/usr/bin/python3
"""The page's folder as a static host takes it: only the game's files, copied
from the web build, each text or program file beside its gzip and brotli
copies (.gz, .br) for a server that sends them as they are, and the files'
sizes written into index.html for its progress bar. A file unchanged since
the last run is left as it is, so running it again costs nothing; the same
build gives the same bytes (no time stamps in the copies).

Usage: publish.py BUILD_WEB_DIR SITE_DIR"""
import gzip
import json
import os
import shutil
import sys

import brotli

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import po_extract  # noqa: E402  (the catalogues' reader)

# What the page loads; nothing else of the build folder is published.
FILES = ["index.html", "index.js", "index.wasm", "index.data", "pako_inflate.min.js", "cover.webp",
         "fonts/kai.woff2", "fonts/sans.woff2"]
# Sent compressed: the pictures and fonts are compressed already, but the data
# file of PNG files still loses a tenth to brotli.
COMPRESSED = ["index.html", "index.js", "index.wasm", "index.data", "pako_inflate.min.js"]
SIZED = ["index.wasm", "index.data", "fonts/kai.woff2", "fonts/sans.woff2"]


def write_if_changed(path, data):
    try:
        with open(path, "rb") as f:
            if f.read() == data:
                return False
    except OSError:
        pass
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path + ".part", "wb") as f:
        f.write(data)
    os.replace(path + ".part", path)
    return True


def page_words(page):
    """Each catalogue's translations of the words the page's own files hold
    (qps, made from English as the game makes it, shows English's)."""
    words = {}
    for name in po_extract.catalogues():
        code = name[:-3]
        if code == "zh_CN":
            continue
        entries = po_extract.read_po(os.path.join(po_extract.PO, name))
        words[code] = {k: v for k, v in sorted(entries.items()) if v and ("'%s'" % k in page or '"%s"' % k in page)}
    return json.dumps(words, ensure_ascii=False, sort_keys=True)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    build, site = sys.argv[1], sys.argv[2]
    os.makedirs(site, exist_ok=True)
    # Only the game's files: a folder holding anything else is not taken over.
    ours = set(FILES) | {n + ext for n in COMPRESSED for ext in (".gz", ".br")}
    for top, _, names in os.walk(site):
        for n in names:
            rel = os.path.relpath(os.path.join(top, n), site)
            if rel not in ours:
                sys.exit(f"publish.py: {site} holds {rel}, which is not the game's: give an empty folder")
    contents = {}
    for name in FILES:
        with open(os.path.join(build, name), "rb") as f:
            contents[name] = f.read()
    sizes = json.dumps({name: len(contents[name]) for name in SIZED}, sort_keys=True)
    html = contents["index.html"].decode("utf-8")
    if "{/*YISHEN_SIZES*/}" not in html:
        sys.exit("publish.py: index.html has no place for the files' sizes")
    if "{/*YISHEN_WORDS*/}" not in html:
        sys.exit("publish.py: index.html has no place for its words' translations")
    page = html + contents["index.js"].decode("utf-8")
    html = html.replace("{/*YISHEN_WORDS*/}", page_words(page))
    contents["index.html"] = html.replace("{/*YISHEN_SIZES*/}", sizes).encode("utf-8")
    for name in FILES:
        path = os.path.join(site, name)
        changed = write_if_changed(path, contents[name])
        if name in COMPRESSED and (changed or not os.path.exists(path + ".br") or not os.path.exists(path + ".gz")):
            write_if_changed(path + ".gz", gzip.compress(contents[name], 9, mtime=0))
            write_if_changed(path + ".br", brotli.compress(contents[name], quality=11))


if __name__ == "__main__":
    main()
