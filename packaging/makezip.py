#!/usr/bin/env python3
"""Packs a folder into a zip that depends on nothing but the files' bytes:
entries sorted, every time the release's (SOURCE_DATE_EPOCH), modes 644 and
755, no owners.

    makezip.py FOLDER OUT.zip

The folder itself is the archive's one top entry, so unpacking makes one
folder rather than scattering files.
"""
import os
import sys
import time
import zipfile


def main():
    folder, out = sys.argv[1], sys.argv[2]
    epoch = int(os.environ.get("SOURCE_DATE_EPOCH", "315532800"))
    # A zip's dates start in 1980 and have two-second steps.
    stamp = time.gmtime(max(epoch, 315532800))[:6]
    top = os.path.basename(os.path.normpath(folder))
    entries = []
    for here, dirs, files in os.walk(folder):
        rel = os.path.relpath(here, folder)
        prefix = top if rel == "." else top + "/" + rel.replace(os.sep, "/")
        entries.append((prefix + "/", None))
        entries += [(prefix + "/" + name, os.path.join(here, name)) for name in files]
    entries.sort()
    with zipfile.ZipFile(out + ".part", "w") as archive:
        for name, path in entries:
            info = zipfile.ZipInfo(name, stamp)
            info.create_system = 3
            if path is None:
                info.external_attr = (0o40755 << 16) | 0x10
                archive.writestr(info, b"")
                continue
            mode = 0o755 if os.access(path, os.X_OK) else 0o644
            info.external_attr = (0o100000 | mode) << 16
            info.compress_type = zipfile.ZIP_DEFLATED
            with open(path, "rb") as f:
                archive.writestr(info, f.read(), compresslevel=9)
    os.replace(out + ".part", out)


if __name__ == "__main__":
    main()
