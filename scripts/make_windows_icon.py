#!/usr/bin/env python3
"""Packs the program's icon, drawn by the Qt build at several sizes (PNG
files), into app/win32/corvtune.ico for the Windows program.

    python3 scripts/make_windows_icon.py icon16.png icon32.png icon48.png icon64.png

The PNG files come from ui/qt/widgets/windowicon.cpp (windowIconImage), so
both programs show the same artwork. Each size is stored as PNG data, which
Windows reads from Vista on."""

import pathlib
import struct
import sys


def png_size(data: bytes) -> tuple[int, int]:
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        raise SystemExit("not a PNG file")
    return struct.unpack(">II", data[16:24])


def main() -> None:
    root = pathlib.Path(__file__).resolve().parent.parent
    images = sorted((pathlib.Path(p).read_bytes() for p in sys.argv[1:]), key=png_size)
    if not images:
        raise SystemExit(__doc__)
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries, blobs = b"", b""
    for data in images:
        w, h = png_size(data)
        entries += struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, 1, 32, len(data), offset)
        blobs += data
        offset += len(data)
    (root / "app/win32/corvtune.ico").write_bytes(header + entries + blobs)


if __name__ == "__main__":
    main()
