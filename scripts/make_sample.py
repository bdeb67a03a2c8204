#!/usr/bin/env python3
"""Writes sample/objdat.dat: a small object data file of our own for trying
the program without the game. It holds records of every category the program
edits, records of codes it must leave alone, ordinary explosions and a few
bullet-impact flash records. Opaque bytes carry a repeating pattern, so any
stray write shows up in a byte comparison."""

import os
import struct
import sys

# (category code, sub-code, how many)
RECORDS = [
    (3, 1, 4), (3, 2, 2),            # aircraft
    (6, 1, 3),                       # vehicles
    (7, 1, 2),                       # air defenses
    (8, 1, 3),                       # ground forces
    (9, 1, 4),                       # buildings
    (12, 3, 2), (12, 8, 3),          # explosions, then impact flashes
    (13, 1, 2),                      # smoke
    (18, 1, 2),                      # fire
    (4, 0, 1), (5, 0, 1), (10, 0, 1), (11, 0, 1),
    (14, 0, 1), (15, 0, 1), (16, 0, 1), (17, 0, 1),
    (0, 8, 1), (99, 8, 1),           # codes the program never touches
]


def build() -> bytes:
    rows = [(code, sub) for code, sub, n in RECORDS for _ in range(n)]
    header = bytearray((0x30 + i % 40) for i in range(100))
    header[0:12] = b"CORVSAMPLE01"
    struct.pack_into("<H", header, 20, len(rows))
    out = bytearray(header)
    for i, (code, sub) in enumerate(rows):
        rec = bytearray(((i * 7 + j) % 251) for j in range(100))
        struct.pack_into("<ii", rec, 0, code, sub)
        # Ranges as a game might ship them: rising from range 1 to range 5.
        struct.pack_into("<5i", rec, 40, 3000, 6000, 12000, 24000, 48000)
        out += rec
    return bytes(out)


def main() -> int:
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "sample", "objdat.dat")
    with open(target, "wb") as f:
        f.write(build())
    print(f"wrote {os.path.normpath(target)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
