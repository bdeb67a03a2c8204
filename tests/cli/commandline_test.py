#!/usr/bin/env python3
"""The real program from a terminal: a table of command lines with their exit
status, stdout and stderr, and around it the files they must (or must not)
change.

  commandline_test.py VERSION PROGRAM [COMPANION] [-- RUNNER...]

PROGRAM is copied into a scratch folder of its own, so its cvtk.INI is the
test's; COMPANION (corvtune.exe beside corvtune.com) goes with it. RUNNER is
what runs it (Wine for the Windows build). Windows programs see the scratch
folder as drive Z:.
"""

import datafiles
import hashlib
import json
import os
import random
import re
import shutil
import stat
import struct
import subprocess
import sys
import tempfile

args = sys.argv[1:]
runner = []
if "--" in args:
    runner = args[args.index("--") + 1:]
    args = args[:args.index("--")]
version, program = args[0], args[1]
companion = args[2] if len(args) > 2 else None
windows = program.endswith(".com") or program.endswith(".exe")

failures = []


def fail(what):
    failures.append(what)
    print("FAIL: " + what)


# ---- data files --------------------------------------------------------------

CATEGORIES = [  # code, command-line name, settings key
    (3, "aircraft", "acmax"), (6, "vehicals", "vehmax"), (7, "air-defenses", "admax"),
    (8, "ground-forces", "gfmax"), (9, "buildings", "bldmax"), (12, "explosions", "expmax"),
    (13, "smoke", "smkmax"), (18, "fire", "firemax"),
]
PRESETS = {"normal": [299, 678, 1780, 5547, 21167], "reduced": [5, 8, 11, 15, 20],
           "other": [5, 10, 15, 20, 25]}


def data_file(records, count=None):
    """records: (code, sub-code, [range 1..5]); every opaque byte is filler."""
    return datafiles.image(records, random.Random(1).randbytes, random.Random(2).randbytes, count)


def field(data, offset):
    return struct.unpack_from("<i", data, offset)[0]


def saved(data, ranges, option):
    """What Save leaves in a whole file: each category's range at +40 of
    its records, then the option's preset in every impact-flash record.
    With ranges None, what the option's click leaves: the preset alone."""
    out = bytearray(data)
    count = struct.unpack_from("<H", data, 20)[0]
    preset = PRESETS["normal" if option == 0 else "reduced" if option == 1 else "other"]
    for i in range(count):
        base = 100 + 100 * i
        code = field(data, base)
        for c, (cat, _, _) in enumerate(CATEGORIES):
            if code == cat and ranges is not None:
                out[base + 40:base + 44] = struct.pack("<i", ranges[c])
    for i in range(count):
        base = 100 + 100 * i
        if field(data, base) == 12 and field(data, base + 4) == 8:
            for r, v in enumerate(preset):
                out[base + 40 + 4 * r:base + 44 + 4 * r] = struct.pack("<i", v)
    return bytes(out)


def set_result(data, named, option):
    """What set leaves: each named category's range (named: category index
    to feet) in its records, the option's preset only when given."""
    out = bytearray(data)
    count = struct.unpack_from("<H", data, 20)[0]
    for i in range(count):
        base = 100 + 100 * i
        code, sub = field(data, base), field(data, base + 4)
        if code == 12 and sub == 8:
            if option is not None:
                preset = PRESETS["normal" if option == 0 else "reduced" if option == 1 else "other"]
                for r, v in enumerate(preset):
                    out[base + 40 + 4 * r:base + 44 + 4 * r] = struct.pack("<i", v)
            continue
        for c, (cat, _, _) in enumerate(CATEGORIES):
            if code == cat and c in named:
                out[base + 40:base + 44] = struct.pack("<i", named[c])
    return bytes(out)


def summary(data):
    """What show must report, worked out here on its own."""
    count = struct.unpack_from("<H", data, 20)[0]
    values = {name: [] for _, name, _ in CATEGORIES}
    flashes = []
    for i in range(count):
        base = 100 + 100 * i
        code, sub = field(data, base), field(data, base + 4)
        if code == 12 and sub == 8:
            flashes.append([field(data, base + 40 + 4 * r) for r in range(5)])
            continue
        for cat, name, _ in CATEGORIES:
            if code == cat:
                values[name].append(field(data, base + 40))
    cats = {}
    for _, name, key in CATEGORIES:
        v = values[name]
        if not v:
            cats[name] = {"key": key, "records": 0, "smallest": None, "mostCommon": None,
                          "largest": None}
            continue
        tally = {}
        for x in v:
            tally[x] = tally.get(x, 0) + 1
        common = max(tally, key=lambda x: (tally[x], x))
        cats[name] = {"key": key, "records": len(v), "smallest": min(v), "mostCommon": common,
                      "largest": max(v)}
    preset = None
    if flashes:
        for pname, ranges in PRESETS.items():
            if all(f == ranges for f in flashes):
                preset = pname
    return cats, {"records": len(flashes), "preset": preset}


def start_values(data, remembered):
    """What the main window starts from: a remembered value, else the file's
    most common one, else 1000; brought into 1000 to 40000 by the field. The
    option: remembered, else 1 when the file holds the reduced preset."""
    cats, flash = summary(data)
    ranges = []
    for _, name, key in CATEGORIES:
        v = remembered.get(key, cats[name]["mostCommon"])
        ranges.append(min(max(1000 if v is None else v, 1000), 40000))
    option = remembered.get("flash", 1 if flash["preset"] == "reduced" else 0)
    return ranges, option


# ---- running the program -------------------------------------------------------

work = tempfile.mkdtemp(prefix="corvcli.")
# A settings file that lands in the user's folder instead of beside the
# program must fail the checks here, never change the real user's settings.
os.environ["XDG_CONFIG_HOME"] = os.path.join(work, "config")
bindir = os.path.join(work, "bin")
os.mkdir(bindir)
exe = os.path.join(bindir, os.path.basename(program))
shutil.copy(program, exe)
if companion:
    shutil.copy(companion, os.path.join(bindir, os.path.basename(companion)))
ini = os.path.join(bindir, "cvtk.INI")
os.mkdir(os.path.join(work, "game"))
os.mkdir(os.path.join(work, "folder"))
os.mkdir(os.path.join(work, "-folder"))
GAME = os.path.join("game", "objdat.dat")


def native(path):
    """A path as the program prints it."""
    path = os.path.join(work, path)
    return "Z:" + path.replace("/", "\\") if windows else path


def run(argv, env_changes=None, stdin=subprocess.DEVNULL):
    env = dict(os.environ)
    for k, v in (env_changes or {}).items():
        if v is None:
            env.pop(k, None)
        else:
            env[k] = v
    p = subprocess.run(runner + [exe] + argv, cwd=work, env=env, stdin=stdin,
                       capture_output=True, timeout=120)
    out, err = p.stdout, p.stderr
    if windows:
        # What a console would show as CR LF arrives as LF through a pipe;
        # Wine may add its own chatter on stderr, never on stdout.
        err = b"\n".join(l for l in err.split(b"\n") if not l.startswith(b"wine:")
                         and b"fixme:" not in l and b"err:" not in l)
    return p.returncode, out.decode("utf-8", "replace"), err.decode("utf-8", "replace")


def digest(path):
    try:
        with open(path, "rb") as f:
            return hashlib.sha256(f.read()).hexdigest()
    except FileNotFoundError:
        return None


def read_ini():
    try:
        raw = open(ini, "rb").read()
    except FileNotFoundError:
        return None
    text = raw.decode("utf-16") if raw[:2] in (b"\xff\xfe", b"\xfe\xff") else raw.decode()
    return text.replace("\r\n", "\n")


def values_in_ini():
    """cvtk.INI without the lines that record, per data file, its copy's
    origin, that it was changed, whose values follow and the name its file
    number is known by."""
    text = read_ini()
    if text is None:
        return None
    return re.sub(r"(?m)^(?:(?:copy|changed|file)\.[0-9a-f]{16}|valuesof)=.*\n", "", text)


USAGE = "Usage: corvtune [PATH | use | show | set | restore | keep-copy | preset | --help | --version]\n"
USE_USAGE = "Usage: corvtune use PATH\n"
RESTORE_USAGE = "Usage: corvtune restore [--file PATH] [--yes] [--dry-run] [--quiet] [--json]\n"
KEEP_USAGE = "Usage: corvtune keep-copy [--file PATH] [--yes] [--quiet] [--json]\n"
SHOW_USAGE = "Usage: corvtune show [--file PATH] [--json]\n"
HELP_USAGE = "Usage: corvtune help [COMMAND]\n"
SET_USAGE = "Usage: corvtune set [OPTION...] [CATEGORY=FEET...] [--flash on|off]\n"
NOT_REMEMBERED = ("corvtune: No data file is remembered yet: name one with --file PATH, or start corvtune "
                  "without a command once and pick it.\n")
CATEGORY_LIST = ("aircraft, vehicals, air-defenses, ground-forces, buildings, explosions, smoke, "
                 "fire")


def check(name, argv, status, stdout, stderr, unchanged=True, env=None):
    """stdout and stderr: the exact text, or a function that says whether it is right."""
    before = (digest(os.path.join(work, GAME)), digest(ini))
    got = run(argv, env)
    ok = True
    for what, want, have in (("exit status", status, got[0]), ("stdout", stdout, got[1]),
                             ("stderr", stderr, got[2])):
        right = want(have) if callable(want) else want == have
        if not right:
            fail(f"{name}: {what} {have!r}, expected {want!r}")
            ok = False
    if unchanged and (digest(os.path.join(work, GAME)), digest(ini)) != before:
        fail(f"{name}: a file changed")
        ok = False
    if ok:
        print(f"ok: {name}")
    return got


records = [(3, 0, [5000, 1, 2, 3, 4]), (3, 1, [12000]), (6, 0, [6100]), (12, 3, [9000]),
           (12, 8, PRESETS["reduced"]), (18, 0, [40000]), (4, 0, [77])]
stock = data_file(records)
with open(os.path.join(work, GAME), "wb") as f:
    f.write(stock)
with open(os.path.join(work, "short.dat"), "wb") as f:
    f.write(stock[:21])
# Files that do not look like a data file: random bytes, and the right
# size with codes no data file uses in most records.
noise = random.Random(7).randbytes(5000)
with open(os.path.join(work, "noise.bin"), "wb") as f:
    f.write(noise)
with open(os.path.join(work, "codes.dat"), "wb") as f:
    f.write(data_file([(3, 0, [5000])] * 2 + [(0x41424344, 0, [1])] * 3))
with open(os.path.join(work, "trailing.dat"), "wb") as f:
    f.write(stock + b"\0")

help_ok = lambda s: (s.startswith("Usage: corvtune [PATH]\n") and
                     s.endswith("Exit status: 0 success, 1 a command failed, 2 a usage error.\n"))


def help_of(command):
    """A command's own help: its usage first, its options last."""
    return lambda s: (s.startswith(f"Usage: corvtune {command} ") and "corvtune [PATH]" not in s
                      and s.endswith("  -h, --help" + s.rsplit("-h, --help", 1)[-1])
                      and s.rstrip().endswith("this text"))


def failure(path, text):
    """A command's failure: the program, the file, the error box's text."""
    return f"corvtune: {native(path)}: {text}\n"
# Windows passes a command line of 32,767 characters at most.
long_feet = "9" * (30000 if windows else 100000)
long_name = "x" * (30000 if windows else 100000)

# Help, version, and every way a command line can be wrong: nothing is
# written, whatever the file.
table = [
    ("version", ["--version"], 0, f"corvtune {version}\n", ""),
    ("version, short", ["-V"], 0, f"corvtune {version}\n", ""),
    ("help", ["--help"], 0, help_ok, ""),
    ("help of set", ["set", "--help"], 0, help_of("set"), ""),
    ("help of show", ["show", "-h"], 0, help_of("show"), ""),
    ("help of restore", ["restore", "--help"], 0, help_of("restore"), ""),
    ("help of use", ["use", "--help"], 0, help_of("use"), ""),
    ("help of keep-copy", ["keep-copy", "-h"], 0, help_of("keep-copy"), ""),
    ("help as a command", ["help"], 0, help_ok, ""),
    ("help of a command as a command", ["help", "set"], 0, help_of("set"), ""),
    ("help of help", ["help", "--help"], 0, help_of("help"), ""),
    ("help help", ["help", "help"], 0, help_ok, ""),
    ("help of a mistyped command", ["help", "kep-copy"], 2, "",
     'corvtune: "kep-copy" is not a command: did you mean "keep-copy"?\n' + HELP_USAGE),
    ("help of two commands", ["help", "set", "show"], 2, "",
     'corvtune: unexpected argument "show"\n' + HELP_USAGE),
    ("help after --", ["--", "--help"], 2, "",
     'corvtune: "--help" is neither a command nor an existing file\n' + USAGE),
    ("version with another word", ["--version", "extra"], 2, "",
     'corvtune: unexpected argument "extra"\n' + USAGE),
    ("help with an option", ["show", "--help", "--file", GAME], 2, "",
     'corvtune: unexpected argument "--file"\n' + SHOW_USAGE),
    ("help and version", ["--help", "-V"], 2, "", 'corvtune: unexpected argument "-V"\n' + USAGE),
    ("one dash for two", ["-version"], 2, "",
     'corvtune: unknown option "-version": did you mean "--version"?\n' + USAGE),
    ("one dash for two, help", ["-help"], 2, "",
     'corvtune: unknown option "-help": did you mean "--help"?\n' + USAGE),
    ("empty PATH", [""], 2, "", "corvtune: PATH is empty: it names no file\n" + USAGE),
    ("-- ends the options", ["show", "--", "--file", GAME], 2, "",
     'corvtune: unexpected argument "--file"\n' + SHOW_USAGE),
    ("-- before a value of set", ["set", "--file", GAME, "--", "--flash"], 2, "",
     'corvtune: "--flash" is not CATEGORY=FEET\n' + SET_USAGE),
    ("-- before a PATH that starts with -", ["--", "-folder"], 1, "",
     failure("-folder", "File access denied.")),
    ("set with nothing to set", ["set", "--file", GAME], 2, "",
     "corvtune: nothing to set: name a CATEGORY=FEET or --flash\n" + SET_USAGE),
    ("set, dry run with nothing to set", ["set", "--file", GAME, "-n"], 2, "",
     "corvtune: nothing to set: name a CATEGORY=FEET or --flash\n" + SET_USAGE),
    ("keep-copy, unknown option", ["keep-copy", "-n"], 2, "",
     'corvtune: unknown option "-n"\n' + KEEP_USAGE),
    ("use without PATH", ["use"], 2, "", "corvtune: use needs the PATH of a data file\n" + USE_USAGE),
    ("use with an empty PATH", ["use", ""], 2, "",
     "corvtune: PATH is empty: it names no file\n" + USE_USAGE),
    ("use, two paths", ["use", GAME, GAME], 2, "",
     f'corvtune: unexpected argument "{GAME}"\n' + USE_USAGE),
    ("use a missing file", ["use", "missing.dat"], 1, "", failure("missing.dat", "File not found.")),
    ("use a folder", ["use", "folder"], 1, "", failure("folder", "File access denied.")),
    ("category twice", ["set", "--file", GAME, "aircraft=5000", "aircraft=6000"], 2, "",
     'corvtune: one category is given twice: "aircraft=5000" and "aircraft=6000"\n' + SET_USAGE),
    ("category twice, once by its key", ["set", "--file", GAME, "Aircraft=9000", "acmax=7000"], 2,
     "", 'corvtune: one category is given twice: "Aircraft=9000" and "acmax=7000"\n' + SET_USAGE),
    ("vehicles and vehicals", ["set", "--file", GAME, "vehicles=5000", "vehicals=6000"], 2, "",
     'corvtune: one category is given twice: "vehicles=5000" and "vehicals=6000"\n' + SET_USAGE),
    ("a category mistyped", ["set", "--file", GAME, "airkraft=5000"], 2, "",
     'corvtune: unknown category "airkraft": did you mean "aircraft"?\n' + SET_USAGE),
    ("a key mistyped", ["set", "--file", GAME, "acmx=5000"], 2, "",
     'corvtune: unknown category "acmx": did you mean "acmax"?\n' + SET_USAGE),
    ("vehicles mistyped", ["set", "--file", GAME, "vehicels=5000"], 2, "",
     'corvtune: unknown category "vehicels": did you mean "vehicals"?\n' + SET_USAGE),
    ("an option mistyped", ["show", "--jsno"], 2, "",
     'corvtune: unknown option "--jsno": did you mean "--json"?\n' + SHOW_USAGE),
    ("a value for a flag", ["show", "--json=yes"], 2, "",
     "corvtune: option --json takes no value\n" + SHOW_USAGE),
    ("--file=PATH", ["show", f"--file={GAME}", "--json"], 0,
     lambda s: json.loads(s)["dataFile"] == native(GAME), ""),
    ("short flags together", ["restore", "-yh"], 2, "",
     'corvtune: unexpected argument "-yh"\n' + RESTORE_USAGE),
    ("show, nothing remembered", ["show"], 1, "", NOT_REMEMBERED),
    ("set, nothing remembered", ["set", "aircraft=2000"], 1, "", NOT_REMEMBERED),
    ("missing file", ["show", "--file", "missing.dat"], 1, "", failure("missing.dat", "File not found.")),
    ("restore, nothing remembered", ["restore", "--yes"], 1, "", NOT_REMEMBERED),
    ("restore, not asked on a terminal", ["restore", "--file", GAME], 2, "",
     "corvtune: restore asks before it changes the data file, and input is not a terminal: "
     "add --yes\n" + RESTORE_USAGE),
    ("restore before any change", ["restore", "--file", GAME, "-y"], 1, "",
     f"corvtune: There is nothing to restore: no copy of {native(GAME)} has been kept, as this program "
     "has not changed it yet.\n"),
    ("restore, unknown option", ["restore", "--flash", "on"], 2, "",
     'corvtune: unknown option "--flash"\n' + RESTORE_USAGE),
    ("a folder", ["show", "--file", "folder"], 1, "", failure("folder", "File access denied.")),
    ("too short", ["show", "--file", "short.dat"], 1, "",
     failure("short.dat", "Read beyond end of file.")),
    ("set, too short", ["set", "--file", "short.dat", "fire=2000"], 1, "",
     failure("short.dat", "Read beyond end of file.")),
    ("windows on a folder", ["folder"], 1, "", failure("folder", "File access denied.")),
    ("windows on a short file", ["short.dat"], 1, "",
     failure("short.dat", "Read beyond end of file.")),
    ("a very long file name", ["show", "--file", "x" * 5000], 1, "",
     lambda s: re.fullmatch(r"corvtune: \S*x{5000}: Invalid filename\.\n", s) is not None),
    ("feet missing", ["set", "--file", GAME, "aircraft="], 2, "",
     "corvtune: aircraft= needs a number of feet\n" + SET_USAGE),
    ("feet not a number", ["set", "--file", GAME, "smoke=1", "aircraft=12k"], 2, "",
     'corvtune: "aircraft=12k" is not a whole number of feet\n' + SET_USAGE),
    ("feet in hexadecimal", ["set", "--file", GAME, "acmax=0x2EE0"], 2, "",
     'corvtune: "acmax=0x2EE0" is not a whole number of feet\n' + SET_USAGE),
    ("unknown category", ["set", "--file", GAME, "tanks=1000"], 2, "",
     f'corvtune: unknown category "tanks": it is one of {CATEGORY_LIST}\n' + SET_USAGE),
    ("spaces for hyphens", ["set", "--file", GAME, "air defenses=1000"], 2, "",
     'corvtune: unknown category "air defenses": did you mean "air-defenses"?\n' + SET_USAGE),
    ("no equals sign", ["set", "--file", GAME, "aircraft"], 2, "",
     'corvtune: "aircraft" is not CATEGORY=FEET\n' + SET_USAGE),
    ("a command among the values", ["set", "--file", GAME, "fire=2000", "show"], 2, "",
     'corvtune: "show" is not CATEGORY=FEET\n' + SET_USAGE),
    ("flash maybe", ["set", "--file", GAME, "--flash", "maybe"], 2, "",
     'corvtune: --flash is on or off, not "maybe"\n' + SET_USAGE),
    ("flash without a value", ["set", "--file", GAME, "--flash"], 2, "",
     "corvtune: option --flash needs a value\n" + SET_USAGE),
    ("file without a value", ["set", "--file"], 2, "",
     "corvtune: option --file needs a value\n" + SET_USAGE),
    ("file twice", ["show", "--file", GAME, "--file", GAME], 2, "",
     "corvtune: option --file is given more than once\n" + SHOW_USAGE),
    ("unknown option", ["show", "--frob"], 2, "", 'corvtune: unknown option "--frob"\n' + SHOW_USAGE),
    ("option of another command", ["show", "--flash", "on"], 2, "",
     'corvtune: unknown option "--flash"\n' + SHOW_USAGE),
    ("extra argument", ["show", "--file", GAME, "extra"], 2, "",
     'corvtune: unexpected argument "extra"\n' + SHOW_USAGE),
    ("unknown option, no command", ["--frob"], 2, "", 'corvtune: unknown option "--frob"\n' + USAGE),
    ("mistyped command", ["shw"], 2, "",
     'corvtune: "shw" is neither a command nor an existing file: did you mean "show"?\n' + USAGE),
    ("help mistyped", ["hlep"], 2, "",
     'corvtune: "hlep" is neither a command nor an existing file: did you mean "help"?\n' + USAGE),
    # Whatever follows a mistyped command, the command is what was wrong.
    ("mistyped command before a value", ["sett", "aircraft=12000"], 2, "",
     'corvtune: "sett" is not a command: did you mean "set"?\n' + USAGE),
    ("mistyped command before an option", ["shwo", "--json"], 2, "",
     'corvtune: "shwo" is not a command: did you mean "show"?\n' + USAGE),
    ("mistyped command before its help", ["restroe", "--help"], 2, "",
     'corvtune: "restroe" is not a command: did you mean "restore"?\n' + USAGE),
    ("unknown word before an option", ["frobnicate", "--json"], 2, "",
     'corvtune: unknown option "--json"\n' + USAGE),
    ("unknown word", ["frobnicate"], 2, "",
     'corvtune: "frobnicate" is neither a command nor an existing file\n' + USAGE),
    ("two paths", [GAME, GAME], 2, "", f'corvtune: unexpected argument "{GAME}"\n' + USAGE),
    ("show warns of random bytes", ["show", "--file", "noise.bin"], 0,
     lambda s: s.startswith("Data file:"),
     f"corvtune: {native('noise.bin')} does not look like an object data file: its header "
     f"counts {struct.unpack_from('<H', noise, 20)[0]} records, which do not fit its size\n"),
    ("show warns of bytes after the records", ["show", "--file", "trailing.dat"], 0,
     lambda s: s.startswith("Data file:"),
     f"corvtune: {native('trailing.dat')} does not look like an object data file: its header "
     f"counts {len(records)} records, which do not fit its size\n"),
    ("show warns of strange codes", ["show", "--file", "codes.dat", "--json"], 0,
     lambda s: json.loads(s)["categories"]["aircraft"]["records"] == 2,
     f"corvtune: {native('codes.dat')} does not look like an object data file: 3 of its 5 "
     "records have codes no object data file uses\n"),
    ("a very long category", ["set", "--file", GAME, long_name + "=1000"], 2, "",
     f'corvtune: unknown category "{"x" * 60}...": it is one of {CATEGORY_LIST}\n' + SET_USAGE),
]
if not windows:
    os.mkfifo(os.path.join(work, "fifo"))
    table += [
        ("a FIFO", ["show", "--file", "fifo"], 1, "", failure("fifo", "File access denied.")),
        ("a device", ["set", "--file", "/dev/null", "aircraft=2000"], 1, "",
         "corvtune: /dev/null: File access denied.\n"),
        ("windows on a device", ["/dev/zero"], 1, "", "corvtune: /dev/zero: File access denied.\n"),
        ("a path with control characters", ["show", "--file", "new\nline\x1b[31m.dat"], 1, "",
         f"corvtune: {work}/new\\x0Aline\\x1B[31m.dat: File not found.\n"),
        ("an argument with control characters", ["set", "--file", GAME, "\x1b[2J=1"], 2, "",
         'corvtune: unknown category "\\x1B[2J": it is one of ' + CATEGORY_LIST + "\n" + SET_USAGE),
    ]
else:
    table += [("a device", ["set", "--file", "NUL", "aircraft=2000"], 1, "",
               lambda s: re.fullmatch(r"corvtune: \S*NUL: File access denied\.\n", s) is not None)]
for row in table:
    check(*row)
if read_ini() is not None:
    fail("the failed commands created cvtk.INI")

# Every help fits a terminal of 80 columns.
for command in ([], ["use"], ["show"], ["set"], ["restore"], ["keep-copy"], ["help"]):
    wide = [l for l in run(command + ["--help"])[1].splitlines() if len(l) > 80]
    if wide:
        fail(f"help of {command}: lines wider than 80 columns: {wide!r}")

# use remembers a data file for the commands, as the windows' pick does.
check("use", ["use", GAME], 0, f"The data file is now {native(GAME)}\n", "", unchanged=False)
if read_ini() != f"[settings]\nstartdir={native(GAME)}\n":
    fail(f"use: cvtk.INI holds {read_ini()!r}")
check("show after use", ["show", "--json"], 0,
      lambda s: json.loads(s)["dataFile"] == native(GAME), "")
os.remove(ini)

# set: clamped values warn, keys and names in any case; only the categories
# named change, in the file and in cvtk.INI; it says what it did and where
# the copy of the game's values went.
COPY = native(GAME + ".original")
check("set with values out of bounds",
      ["set", "--file", GAME, "AIRCRAFT=" + long_feet, "air-defenses=-3", "FireMax=2000",
       "gfmax=+1500", "Vehicles=7000", "--flash", "ON"], 0,
      "aircraft        12000 -> 40000 feet, 2 records\n"
      "vehicals        6100 -> 7000 feet, 1 record\n"
      "air-defenses    no records\n"
      "ground-forces   no records\n"
      "fire            40000 -> 2000 feet, 1 record\n"
      "impact flashes  reduced -> reduced, 1 record\n"
      f"Copy of the game's own values: {COPY} (kept just now)\n"
      "4 fields changed.\n",
      f"corvtune: AIRCRAFT={'9' * 51}... is above 40000; 40000 is used\n"
      "corvtune: air-defenses=-3 is below 1000; 1000 is used\n", unchanged=False)
if open(os.path.join(work, GAME), "rb").read() != set_result(
        stock, {0: 40000, 1: 7000, 2: 1000, 3: 1500, 7: 2000}, 1):
    fail("set: the data file holds other changes than those named")
if open(os.path.join(work, GAME + ".original"), "rb").read() != stock:
    fail("set: the copy is not the data file as it was")
want_ini = "[settings]\nflash=1\nacmax=40000\nvehmax=7000\nadmax=1000\ngfmax=1500\nfiremax=2000\n"
if values_in_ini() != want_ini:
    fail(f"set: cvtk.INI holds {read_ini()!r}, expected {want_ini!r}")

# A dry run tells the same and changes nothing: not the file, not the
# settings, and no copy is kept.
check("set, dry run", ["set", "--file", GAME, "-n", "explosions=20000", "--flash", "off"], 0,
      "explosions      9000 -> 20000 feet, 1 record\n"
      "impact flashes  reduced -> normal, 1 record\n"
      f"Copy of the game's own values: {COPY}\n"
      "Dry run: 6 fields would change; nothing was changed.\n", "")
shutil.copy(os.path.join(work, GAME + ".original"), os.path.join(work, "fresh.dat"))
check("set, dry run before any copy", ["set", "--file", "fresh.dat", "--dry-run", "fire=5000"], 0,
      "fire            40000 -> 5000 feet, 1 record\n"
      f"Copy of the game's own values: {native('fresh.dat.original')} (would be kept first)\n"
      "Dry run: 1 field would change; nothing was changed.\n", "")
if (os.path.exists(os.path.join(work, "fresh.dat.original"))
        or open(os.path.join(work, "fresh.dat"), "rb").read() != stock):
    fail("set, dry run before any copy: a copy was kept or the file changed")
check("set, quiet", ["set", "--file", "fresh.dat", "-q", "fire=5000"], 0, "", "", unchanged=False)
if open(os.path.join(work, "fresh.dat"), "rb").read() != set_result(stock, {7: 5000}, None):
    fail("set, quiet: not the change asked for")
status, out, _ = check("set --json", ["set", "--file", GAME, "--json", "smoke=3000"], 0,
                       lambda s: True, "", unchanged=False)
try:
    want = {"dataFile": native(GAME), "dryRun": False,
            "ranges": {"smoke": {"records": 0, "before": None, "after": 3000}}, "flash": None,
            "fieldsChanged": 0,
            "copy": {"path": COPY, "origin": "game", "foundOn": None, "keptNow": False,
                     "pending": False}}
    if json.loads(out) != want:
        fail(f"set --json: {out!r}")
except json.JSONDecodeError as e:
    fail(f"set --json is not JSON ({e}): {out!r}")

# One category named on a file whose records of it (and of the others)
# hold values of their own: only that category's fields change.
mixed_records = [(3, 0, [3000]), (3, 1, [9000]), (3, 2, [3000]), (6, 0, [2000]), (6, 1, [5000]),
                 (12, 8, PRESETS["normal"]), (12, 8, PRESETS["reduced"]), (18, 0, [700])]
mixed = data_file(mixed_records)
with open(os.path.join(work, "mixed.dat"), "wb") as f:
    f.write(mixed)
check("set one category on a mixed file", ["set", "--file", "mixed.dat", "aircraft=3000"], 0,
      "aircraft        3000 -> 3000 feet, 3 records\n"
      f"Copy of the game's own values: {native('mixed.dat.original')} (kept just now)\n"
      "1 field changed.\n", "", unchanged=False)
if open(os.path.join(work, "mixed.dat"), "rb").read() != set_result(mixed, {0: 3000}, None):
    fail("set one category on a mixed file: other fields changed")

# Without --file: the remembered file; values an earlier version remembered
# for it stay, but for the one set.
kept = "".join(l + "\r\n" for l in read_ini().splitlines() if re.match(r"(copy|changed)\.", l))
with open(ini, "w", newline="") as f:
    f.write(f"[settings]\r\n{kept}startdir={native(GAME)}\r\nacmax=12000\r\nvehmax=50000\r\n"
            "flash=2\r\n")
before = open(os.path.join(work, GAME), "rb").read()
check("set on the remembered file", ["set", "-q", "fire=3000"], 0, "", "", unchanged=False)
if open(os.path.join(work, GAME), "rb").read() != set_result(before, {7: 3000}, None):
    fail("set on the remembered file: other fields changed")
now_ini = read_ini() or ""
if not all(line in now_ini for line in (f"startdir={native(GAME)}\n", "acmax=12000\n",
                                        "vehmax=50000\n", "flash=2\n", "firemax=3000\n")):
    fail(f"set on the remembered file: cvtk.INI holds {now_ini!r}")

# --flash alone is the option's click: the impact flashes and the flash key
# change, no range in the file or in cvtk.INI does.
before, ini_before = open(os.path.join(work, GAME), "rb").read(), values_in_ini()
check("set with --flash alone", ["set", "--flash", "off"], 0,
      "impact flashes  reduced -> normal, 1 record\n"
      f"Copy of the game's own values: {COPY}\n5 fields changed.\n", "", unchanged=False)
if open(os.path.join(work, GAME), "rb").read() != set_result(before, {}, 0):
    fail("set with --flash alone: the data file is not what the option's click writes")
# (The flash key is forgotten before the data file changes and written
# again after, so it may move within the section.)
if (sorted(values_in_ini().splitlines())
        != sorted(re.sub(r"\nflash=-?\d+\n", "\nflash=0\n", ini_before).splitlines())):
    fail(f"set with --flash alone: cvtk.INI holds {read_ini()!r}, before {ini_before!r}")

# show --json against a generated file, worked out here independently.
rng = random.Random(18)
generated = []
for _ in range(3000):
    code = rng.choice([3, 6, 7, 8, 9, 12, 13, 18, 4, 99])
    sub = 8 if code == 12 and rng.random() < 0.1 else rng.randrange(0, 7)
    generated.append((code, sub, [rng.choice([1000, 2500, 2500, 7000, rng.randrange(-5, 50000)])]
                      + [rng.randrange(0, 100) for _ in range(4)]))
with open(os.path.join(work, "generated.dat"), "wb") as f:
    f.write(data_file(generated))
status, out, err = check("show --json", ["show", "--file", "generated.dat", "--json"], 0,
                         lambda s: True, "")
cats, flash = summary(data_file(generated))
try:
    shown = json.loads(out)
    if shown != {"dataFile": native("generated.dat"), "settingsFile": native("bin/cvtk.INI"),
                 "categories": cats, "flash": flash, "copy": None, "saved": {}}:
        fail(f"show --json: {shown!r}\n expected categories {cats!r}, flash {flash!r}")
except json.JSONDecodeError as e:
    fail(f"show --json is not JSON ({e}): {out!r}")

with open(os.path.join(work, "flash.dat"), "wb") as f:
    f.write(data_file([(12, 8, PRESETS["other"]), (12, 8, PRESETS["other"]), (9, 0, [4321])]))
shown = json.loads(run(["show", "--file", "flash.dat", "--json"])[1])
if shown["flash"] != {"records": 2, "preset": "other"}:
    fail(f"show --json: flash {shown['flash']!r}")
# Records not all with one preset: "mixed" in the text, as set's report
# says it, and null in the JSON.
with open(os.path.join(work, "mixed-flash.dat"), "wb") as f:
    f.write(data_file([(12, 8, PRESETS["reduced"]), (12, 8, PRESETS["other"]), (9, 0, [4321])]))
check("show, mixed impact flashes", ["show", "--file", "mixed-flash.dat"], 0,
      lambda s: "\nImpact flashes: 2 records, mixed presets\n" in s, "")
shown = json.loads(run(["show", "--file", "mixed-flash.dat", "--json"])[1])
if shown["flash"] != {"records": 2, "preset": None}:
    fail(f"show --json: mixed flash {shown['flash']!r}")

# show as text, on the remembered file: the copy, and beside the file's
# values the copy's and the remembered ones.
text = run(["show"])[1]
want_rows = [
    "Category       Key      Records  Smallest  Most common  Largest   Copy  Saved",
    "aircraft       acmax          2     40000        40000    40000  12000  12000",
    "vehicals       vehmax         1      7000         7000     7000   6100  50000",
    "air-defenses   admax          0         -            -        -      -      -",
    "explosions     expmax         1      9000         9000     9000   9000      -",
    "fire           firemax        1      3000         3000     3000  40000   3000",
]
missing = [r for r in want_rows if r + "\n" not in text]
if (not text.startswith(f"Data file:     {native(GAME)}\nSettings file: {native('bin/cvtk.INI')}\n"
                        f"Copy:          {COPY} (the game's own values)\n\n")
        or missing or not text.endswith(
            "\nImpact flashes: 1 record, with the normal preset\n"
            "Impact flashes in the copy: 1 record, with the reduced preset\n"
            'Saved option: "Reduce bullet impact flashes" cleared\n')):
    fail(f"show: {text!r}, missing rows {missing!r}")
shown = json.loads(run(["show", "--json"])[1])
if (shown["copy"] != {"path": COPY, "origin": "game", "foundOn": None,
                      "values": {"aircraft": 12000, "vehicals": 6100, "air-defenses": None,
                                 "ground-forces": None, "buildings": None, "explosions": 9000,
                                 "smoke": None, "fire": 40000, "flash": "reduced"}}
        or shown["saved"] != {"aircraft": 12000, "vehicals": 50000, "fire": 3000, "flash": 0}):
    fail(f"show --json: copy {shown['copy']!r}, saved {shown['saved']!r}")
check("show, no copy kept", ["show", "--file", "noise.bin"], 0,
      lambda s: "\nCopy:          none kept yet\n" in s, lambda s: True)

if not windows:
    # Arguments in another encoding than the locale's pass through as bytes.
    # The JSON shows the name with U+FFFD for what is not UTF-8, and gives
    # its bytes beside it, which name the very file; the text escapes them.
    latin1 = os.path.join(work.encode(), b"caf\xe9\x1b.dat")
    shutil.copy(os.path.join(work, GAME).encode(), latin1)
    p = subprocess.run(runner + [exe, "show", "--json", "--file", latin1], cwd=work,
                       env=dict(os.environ, LC_ALL="C"), capture_output=True, timeout=60)
    try:
        shown = json.loads(p.stdout)
        if (p.returncode != 0 or shown["dataFile"] != os.fsdecode(work) + "/caf\ufffd\x1b.dat"
                or bytes.fromhex(shown["dataFileBytes"]) != latin1
                or "settingsFileBytes" in shown):
            fail(f"non-UTF-8 path: {p.returncode} {p.stdout!r} {p.stderr!r}")
        else:
            print("ok: a file name that is not UTF-8, in JSON")
    except (json.JSONDecodeError, UnicodeDecodeError, KeyError, ValueError) as e:
        fail(f"non-UTF-8 path: not the JSON expected ({e}): {p.stdout!r}")
    p = subprocess.run(runner + [exe, "show", "--file", latin1], cwd=work, capture_output=True,
                       timeout=60)
    if not p.stdout.startswith(f"Data file:     {work}/caf\\xE9\\x1B.dat\n".encode()):
        fail(f"non-UTF-8 path as text: {p.stdout!r}")
    else:
        print("ok: a file name that is not UTF-8, as text")

    # A read-only data file: show reads it, set is refused and changes nothing.
    os.chmod(os.path.join(work, GAME), 0o444)
    check("show, read-only file", ["show", "--file", GAME], 0, lambda s: s.startswith("Data file:"), "")
    check("set, read-only file", ["set", "--file", GAME, "fire=5000"], 1, "",
          failure(GAME, "File access denied."))
    os.chmod(os.path.join(work, GAME), 0o644)

    # Nowhere to keep a copy (the game's folder and both settings folders
    # refuse new files): set changes nothing and names the way on; with
    # --no-backup it goes ahead only as far as the settings let it.
    setpriv = shutil.which("setpriv")
    drop = ([setpriv, "--bounding-set=-dac_override,-dac_read_search", "--"]
            if os.geteuid() == 0 and setpriv else [])
    if os.geteuid() != 0 or (drop and subprocess.run(drop + ["true"]).returncode == 0):
        config = os.path.join(work, "config")
        os.makedirs(config, exist_ok=True)
        shutil.copy(os.path.join(work, "fresh.dat"), os.path.join(work, "game", "second.dat"))
        folders = [os.path.join(work, "game"), bindir, config]
        for folder in folders:
            os.chmod(folder, 0o555)
        before = digest(os.path.join(work, "game", "second.dat"))
        try:
            for argv, want_err in (
                    (["set", "--file", "game/second.dat", "fire=6000"],
                     "corvtune: No copy of the game's own values could be kept: neither the data "
                     "file's folder nor the settings folder may be written.\n"
                     "corvtune: add --no-backup to change the data file without a copy\n"),
                    (["set", "--file", "game/second.dat", "--no-backup", "fire=6000"],
                     f"corvtune: Unable to write to {config}/corvtune/cvtk.INI.\n")):
                p = subprocess.run(drop + [exe] + argv, cwd=work, capture_output=True, timeout=60)
                if p.returncode != 1 or p.stdout or p.stderr.decode() != want_err:
                    fail(f"no place for a copy, {argv!r}: {p.returncode} {p.stdout!r} {p.stderr!r}")
                else:
                    print(f"ok: no place for a copy, {argv!r}")
        finally:
            for folder in folders:
                os.chmod(folder, 0o755)
        if digest(os.path.join(work, "game", "second.dat")) != before:
            fail("no place for a copy: the data file changed")
    else:
        print("skip: no place for a copy: root cannot drop the capabilities that pass the modes")

    # Output that cannot be written is a failure, said on stderr.
    for argv in (["--help"], ["show", "--file", GAME], ["set", "--file", "fresh.dat", "-n", "fire=6000"]):
        with open("/dev/full", "w") as full:
            p = subprocess.run(runner + [exe] + argv, cwd=work, stdout=full, capture_output=False,
                               stderr=subprocess.PIPE, timeout=60)
        if (p.returncode != 1
                or p.stderr != b"corvtune: cannot write output: No space left on device\n"):
            fail(f"{argv!r} to a full device: {p.returncode} {p.stderr!r}")
        else:
            print(f"ok: {argv!r} to a full device")

    # The game running: a Save goes through, and says the game keeps what it
    # read at its start when it holds the file open for writing.
    in_use = (f"corvtune: {native(GAME)}: Saved. Another program is using the data file; if it "
              "is the game, it reads these values when it starts, so restart it to use them.\n")
    for held, flags, err in (("for reading", os.O_RDONLY, ""), ("for writing", os.O_WRONLY, in_use),
                             ("for reading and writing", os.O_RDWR, in_use)):
        holder = subprocess.Popen(
            [sys.executable, "-c", "import os, sys; os.open(sys.argv[1], int(sys.argv[2])); "
             "print(flush=True); sys.stdin.read()", os.path.join(work, "game", "objdat.dat"),
             str(flags)], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        try:
            holder.stdout.readline()
            check(f"set while another program holds the file {held}",
                  ["set", "--file", GAME, "-q", "aircraft=40000"], 0, "", err, unchanged=False)
        finally:
            holder.communicate(timeout=10)

    # No display: one sentence, exit status 1, nothing remembered.
    nodisplay = {"DISPLAY": None, "WAYLAND_DISPLAY": None, "QT_QPA_PLATFORM": None}
    sentence = ("Cannot show the windows: no display is set "
                "(DISPLAY and WAYLAND_DISPLAY are both empty).\n")
    check("windows without a display", [], 1, "", sentence, env=nodisplay)
    check("windows on a file without a display", [GAME], 1, "", sentence, env=nodisplay)
    check("windows on an X display that is not there", [], 1, "",
          "Cannot show the windows: the display :97 cannot be reached.\n",
          env=dict(nodisplay, DISPLAY=":97", XAUTHORITY="/nonexistent"))
    # Any other reason the toolkit gives up is its own, passed on whole.
    check("windows on a platform the toolkit does not have", [], 1, "",
          lambda s: ('Could not find the Qt platform plugin "xcbb"' in s
                     and "no Qt platform plugin could be initialized" in s
                     and "display" not in s.split("\n")[0]),
          env=dict(nodisplay, DISPLAY=":97", QT_QPA_PLATFORM="xcbb"))
    # A Wayland socket handed over counts as a display, and one that is no
    # socket at all gets the toolkit's reason, naming no display.
    check("windows on a handed-over Wayland socket that is not one", [], 1, "",
          lambda s: "Failed to create wl_display" in s and "Cannot show" not in s,
          env=dict(nodisplay, QT_QPA_PLATFORM="wayland", WAYLAND_SOCKET="99"))
    # The windows are a program of their own, which the commands never need:
    # without it only the windows fail, naming where it was looked for.
    gui = os.path.join(bindir, "corvtune-gui")
    os.rename(gui, gui + ".away")
    try:
        check("windows with their program missing", [GAME], 1, "",
              f"Cannot start {os.path.join(work, 'libexec', 'corvtune', 'corvtune-gui')}: "
              "No such file or directory\n", env=nodisplay)
        check("--version with the windows' program missing", ["--version"], 0,
              f"corvtune {version}\n", "")
    finally:
        os.rename(gui + ".away", gui)
else:
    # cmd.exe runs corvtune.com for "corvtune" and gets its exit status.
    p = subprocess.run(runner + ["cmd", "/c", "corvtune", "set", "tanks=1"], cwd=bindir,
                       capture_output=True, timeout=120)
    if p.returncode != 2 or b'unknown category "tanks"' not in p.stderr:
        fail(f"cmd.exe: exit status {p.returncode}, stderr {p.stderr!r}")
    else:
        print("ok: cmd.exe gets the exit status")
    # corvtune.exe given streams (a pipe) writes to them, as issue-free
    # scripts need; its exit status is the command's.
    if companion:
        p = subprocess.run(runner + [os.path.join(bindir, "corvtune.exe"), "--version"],
                           capture_output=True, timeout=120)
        if p.returncode != 0 or p.stdout != f"corvtune {version}\n".encode():
            fail(f"corvtune.exe --version: {p.returncode} {p.stdout!r}")
        else:
            print("ok: corvtune.exe with streams of its own")
    # No display: one sentence and exit status 1, from the console twin
    # before it would start corvtune.exe, and from corvtune.exe itself, with
    # nothing remembered and nothing left running.
    nodesktop = "Cannot show the windows: this session has no display to show them on.\n"
    check("windows without a display", [], 1, "", nodesktop, env={"DISPLAY": None})
    check("windows on a file without a display", [GAME], 1, "", nodesktop,
          env={"DISPLAY": None})
    if companion:
        env = dict(os.environ)
        env.pop("DISPLAY", None)
        p = subprocess.run(runner + [os.path.join(bindir, "corvtune.exe")], cwd=work, env=env,
                           capture_output=True, timeout=120)
        err = b"\n".join(l for l in p.stderr.split(b"\n") if not l.startswith(b"wine:")
                         and b"fixme:" not in l and b"err:" not in l).decode()
        if p.returncode != 1 or err != nodesktop:
            fail(f"corvtune.exe without a display: {p.returncode} {p.stderr!r}")
        else:
            print("ok: corvtune.exe without a display")

# restore: what it would put back, then the stock bytes back after the
# changes above, the remembered values gone, the remembered file kept.
RESTORED = ("aircraft        40000 -> 12000 feet, 2 records\n"
            "vehicals        7000 -> 6100 feet, 1 record\n"
            "fire            3000 -> 40000 feet, 1 record\n"
            "impact flashes  normal -> reduced, 1 record\n"
            f"Copy of the game's own values: {COPY}\n")
check("restore, dry run", ["restore", "-n"], 0,
      RESTORED + "Dry run: 9 fields would be put back; nothing was changed.\n", "")
if not windows:
    # On a terminal it asks; anything but y or yes keeps the file. With no
    # copy there is nothing to ask.
    import pty
    for name, argv, answer, status, out, err_want in (
            ("answered n", [], b"n\n", 1, "",
             lambda e: e.startswith("Put back the game's own values") and e.endswith(
                 "? The ranges you have saved since will be gone. [y/N] Nothing was restored.\n")),
            ("answered yes", [], b"yes\n", 0, RESTORED + "9 fields put back.\n",
             lambda e: e.startswith("Put back the game's own values") and e.endswith(
                 "? The ranges you have saved since will be gone. [y/N] ")),
            ("with no copy", ["--file", "generated.dat"], b"yes\n", 1, "",
             lambda e: e == f"corvtune: There is nothing to restore: no copy of "
                            f"{native('generated.dat')} has been kept, as this program has not "
                            "changed it yet.\n")):
        before = digest(os.path.join(work, GAME))
        controller, terminal = pty.openpty()
        os.write(controller, answer)
        p = subprocess.run([exe, "restore"] + argv, cwd=work, stdin=terminal,
                           capture_output=True, timeout=60)
        os.close(terminal)
        os.close(controller)
        err = p.stderr.decode()
        if p.returncode != status or p.stdout.decode() != out or not err_want(err):
            fail(f"restore on a terminal, {name}: {p.returncode} {p.stdout!r} {err!r}")
        elif (digest(os.path.join(work, GAME)) == before) != (status == 1):
            fail(f"restore on a terminal, {name}: the file changed or did not")
        else:
            print(f"ok: restore on a terminal, {name}")
else:
    check("restore", ["restore", "--yes"], 0, RESTORED + "9 fields put back.\n", "",
          unchanged=False)
if open(os.path.join(work, GAME), "rb").read() != stock:
    fail("restore: the data file is not as it was before the first set")
if values_in_ini() != f"[settings]\nstartdir={native(GAME)}\n":
    fail(f"restore: cvtk.INI holds {read_ini()!r}")

# A game patch since the copy was kept: restore refuses, changing nothing,
# and tells the way on; keep-copy replaces the copy only when told to, and
# restore then takes the new one.
patched = bytearray(stock)
patched[0] ^= 0xFF
patched[140:144] = struct.pack("<i", 15000)
with open(os.path.join(work, GAME), "wb") as f:
    f.write(patched)
check("restore of a patched file", ["restore", "-y"], 1, "",
      lambda s: s.startswith("corvtune: ") and "patched" in s and s.endswith(
          ".\ncorvtune: to keep the data file as it is now as the copy, run: corvtune keep-copy\n"))
# The hint repeats the --file the player gave, so it acts on the same file.
check("restore of a patched file, named", ["restore", "-y", "--file", GAME], 1, "",
      lambda s: s.endswith(".\ncorvtune: to keep the data file as it is now as the copy, run: "
                           f"corvtune keep-copy --file {GAME}\n"))
check("keep-copy over a copy, not asked", ["keep-copy"], 2, "",
      "corvtune: keep-copy replaces the copy there is, and input is not a terminal: add --yes\n"
      + KEEP_USAGE)
# The program changed this file before, so the new copy is only the file
# as found, after the game changed it.
check("keep-copy", ["keep-copy", "--yes"], 0,
      lambda s: re.fullmatch(r"Copy of the data file as found on \d{4}-\d\d-\d\d, after the game "
                             r"changed it: "
                             + re.escape(COPY) + r" \(kept just now\)\n", s) is not None,
      "", unchanged=False)
if open(os.path.join(work, GAME + ".original"), "rb").read() != bytes(patched):
    fail("keep-copy: the copy is not the data file as it is")
check("restore after keep-copy", ["restore", "-y", "--json"], 0,
      lambda s: json.loads(s)["fieldsChanged"] == 0 and json.loads(s)["copy"]["origin"] == "found",
      "", unchanged=False)

shutil.rmtree(work, ignore_errors=True)
if failures:
    print(f"{len(failures)} failed")
    sys.exit(1)
