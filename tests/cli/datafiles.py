"""Object data files for the command-line tests: a 100-byte header holding
the record count at offset 20, then 100-byte records holding their code and
sub-code first and their detail ranges from offset 40. Every other byte is
filler from the caller's random source, so no byte the program must leave
alone is zero by chance."""

import struct

RECORD = 100


def image(records, header_filler, record_filler, count=None):
    """records: (code, sub-code, [range 1, ...]). header_filler(n) and
    record_filler(n) give n bytes each; count, when given, is written in
    the header instead of the number of records."""
    out = bytearray(header_filler(100))
    out[20:22] = struct.pack("<H", len(records) if count is None else count)
    for code, sub, ranges in records:
        rec = bytearray(record_filler(RECORD))
        rec[0:8] = struct.pack("<ii", code, sub)
        for i, v in enumerate(ranges):
            rec[40 + 4 * i:44 + 4 * i] = struct.pack("<i", v)
        out += rec
    return bytes(out)
