#!/usr/bin/python3
"""zip_tree.py OUT.zip FOLDER: the folder as the zip's one top entry, its files
in sorted order, every entry dated SOURCE_DATE_EPOCH and given plain modes, so
the same tree gives the same bytes."""
import os
import sys
import time
import zipfile


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    out, folder = sys.argv[1], os.path.abspath(sys.argv[2])
    when = time.gmtime(max(int(os.environ.get("SOURCE_DATE_EPOCH", "315532800")), 315532800))[:6]
    paths = []
    for here, dirs, files in os.walk(folder):
        dirs.sort()
        rel = os.path.relpath(here, os.path.dirname(folder))
        paths.append((rel + "/", None))
        paths += [(os.path.join(rel, f), os.path.join(here, f)) for f in sorted(files)]
    with zipfile.ZipFile(out + ".part", "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        for name, path in paths:
            info = zipfile.ZipInfo(name, when)
            info.create_system = 3
            if path is None:
                info.external_attr = (0o40755 << 16) | 0x10
                z.writestr(info, b"")
                continue
            executable = os.access(path, os.X_OK) or name.endswith(".exe")
            info.external_attr = (0o100755 if executable else 0o100644) << 16
            info.compress_type = zipfile.ZIP_DEFLATED
            with open(path, "rb") as f:
                z.writestr(info, f.read(), compresslevel=9)
    os.replace(out + ".part", out)


if __name__ == "__main__":
    main()
