#!/usr/bin/env python3
"""Writes the fuzz targets' seed corpora into fuzz/corpus/. Run it again
after changing an input layout; the files it writes are committed."""

import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def write(target, name, data):
    d = os.path.join(HERE, "corpus", target)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, name), "wb") as f:
        f.write(data)


# Settings: [k][n][n bytes of value][the settings file]
def settings(name, k, value, text):
    write("settings", name, bytes([k, len(value)]) + value + text)


SAVED = (b"[settings]\r\nstartdir=/games/cv3d/objdat.dat\r\nflash=0\r\nacmax=12000\r\n"
         b"vehmax=6100\r\nadmax=7200\r\ngfmax=8300\r\nbldmax=9400\r\nexpmax=9000\r\n"
         b"smkmax=13500\r\nfiremax=18600\r\n")
settings("saved_by_program", 1, b"12000", SAVED)
settings("hand_edited", 0, b"/games/cv3d/OBJDAT.DAT",
         b"; tuned for the campaign\r\n[SETTINGS]\r\n  AcMax = 0x2EE0 \r\n"
         b"startdir=\"C:\\Games\\CV3D\\objdat.dat\"\r\nflash=2\r\n\r\n[other]\r\nacmax=1\r\n")
settings("lf_duplicates", 0x41, b"-5",
         b"[notes]\nwho=me\n[settings]\nvehmax=6100\nvehmax=7000\n[settings]\nadmax=1\nnokey\n")
settings("cr_no_final_line_end", 0x89, b"1", b"[settings]\rflash=1\rfiremax=$4AB0")
settings("value_with_line_break", 3, b"12\r\n[evil]", SAVED)
settings("empty_file", 0, b"", b"")
settings("spaced_quoted_value", 0, b"  \"spaced\"  ", b"[settings]\r\nstartdir=x\r\n")
settings("binary_noise", 2, b"\x7f\xff", bytes((i * 37 + 11) % 256 for i in range(300)))
# UTF-16 files, as Notepad's "Unicode" and the Windows profile functions
# write them: either byte order, and three writes that must be refused.
UNICODE = ("; Notizen \u2013 f\u00fcr den Feldzug\r\n[Settings]\r\nAcMax=0x2EE0\r\n"
           "startdir=C:\\Spiele\\\u03a9mega\\objdat.dat\r\n")
settings("utf16_little_endian", 0, "D:\\\U0001F3AE\\OBJDAT.DAT".encode(),
         b"\xff\xfe" + UNICODE.encode("utf-16-le"))
settings("utf16_big_endian", 0x81, b"9000", b"\xfe\xff" + UNICODE.encode("utf-16-be"))
settings("utf16_odd_length", 1, b"1",
         b"\xff\xfe" + "[settings]\r\nacmax=1\r\n".encode("utf-16-le") + b"A")
settings("utf16_lone_surrogate", 1, b"1",
         b"\xff\xfe" + "[settings]\r\nacmax=1\r\nnote=".encode("utf-16-le") + b"\x3c\xd8\r\x00\n\x00")
settings("utf16_value_not_utf8", 0, b"C:\\\xff.dat",
         b"\xff\xfe" + "[settings]\r\n".encode("utf-16-le"))


# Data file: [8 ranges][option][command: even Save, odd option][the file]
CODES = [3, 6, 7, 8, 9, 12, 13, 18]


def data_file(records, count=None, tail=b""):
    n = len(records) if count is None else count
    out = bytearray((0xA0 + i % 31) for i in range(100 + 100 * len(records)))
    struct.pack_into("<H", out, 20, n)
    for i, (code, sub, ranges) in enumerate(records):
        base = 100 + 100 * i
        struct.pack_into("<ii", out, base, code, sub)
        struct.pack_into("<5i", out, base + 40, *ranges)
    return bytes(out) + tail


def datafile(name, ranges, option, command, image):
    write("datafile", name, struct.pack("<8iiB", *ranges, option, command) + image)


RANGES = [12000, 6100, 7200, 8300, 9400, 9000, 13500, 18600]
EVERY = [(c, 0, (1, 2, 3, 4, 5)) for c in CODES] + [
    (12, 8, (11, 22, 33, 44, 55)), (12, 3, (0, 0, 0, 0, 0)), (4, 0, (7, 7, 7, 7, 7)),
    (0, 8, (0, 0, 0, 0, 0)), (-3, 0, (0, 0, 0, 0, 0)), (12, 8, (1, 1, 1, 1, 1))]
datafile("save_every_kind", RANGES, 1, 0, data_file(EVERY))
datafile("option_every_kind", RANGES, 0, 1, data_file(EVERY))
datafile("count_zero", RANGES, 1, 0, data_file([]))
datafile("count_past_end", RANGES, 0, 0, data_file(EVERY[:3], count=5))
datafile("record_cut_short", RANGES, 1, 1, data_file([(12, 8, (0,) * 5), (3, 0, (0,) * 5)], count=3,
                                                    tail=b"\x03\x00\x00\x00" + b"z" * 40))
datafile("other_preset", [1000] * 8, 2, 1, data_file([(12, 8, (5, 10, 15, 20, 25))] * 3))
datafile("header_cut_short", RANGES, 0, 0, b"\x00" * 21)


# Places: the same bytes as Steam's libraryfolders.vdf and a Lutris game file.
def places(name, text):
    write("gameplaces", name, text)


places("vdf_current", b'"libraryfolders"\n{\n\t"0"\n\t{\n\t\t"path"\t\t"/home/p/.local/share/Steam"\n'
       b'\t\t"label"\t\t""\n\t\t"apps"\n\t\t{\n\t\t\t"228980"\t\t"0"\n\t\t}\n\t}\n'
       b'\t"1"\n\t{\n\t\t"path"\t\t"/mnt/games/SteamLibrary"\n\t}\n}\n')
places("vdf_old_numbered", b'"LibraryFolders"\n{\n\t"TimeNextStatsReport"\t\t"1600000000"\n'
       b'\t"ContentStatsID"\t\t"-1"\n\t"1"\t\t"/media/disk/Steam Library"\n}\n')
places("vdf_escapes_comments", b'// written by hand\n"libraryfolders" { "0" { "PATH" "/tmp/a \\"b\\" c" '
       b'"path" "relative/no" } "2" "/" }\n')
places("vdf_unterminated", b'"libraryfolders"\n{\n\t"0"\n\t{\n\t\t"path"\t\t"/never/closed')
places("lutris_game", b"game:\n  exe: drive_c/Games/CV3D/cv3d.exe\n  prefix: /home/p/Games/cv3d\n"
       b"name: Corvane 3D\nrunner: wine\nwine:\n  version: lutris-7.2\n")
places("lutris_tilde_quoted", b"game:\n\tprefix: '~/Games/cv3d'\r\n  prefix:\"/opt/wine\"  \nprefix:\n")
places("both_in_one", b'prefix: /\n"libraryfolders" { "0" { "path" "/" } }\nprefix: ~/..\n')
