#!/usr/bin/env python3
"""Presets from the terminal: set --preset on a file whose categories hold
several ranges, against a model worked out here; save, show, export, import
and delete through the player's presets file; usage errors.

  presets_test.py PROGRAM [COMPANION] [-- RUNNER...]
"""

import datafiles
import hashlib
import json
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile

args = sys.argv[1:]
runner = []
if "--" in args:
    runner = args[args.index("--") + 1:]
    args = args[:args.index("--")]
program = args[0]
companion = args[1] if len(args) > 1 else None
failures = []


def fail(what):
    failures.append(what)
    print("FAIL: " + what)


CODES = [3, 6, 7, 8, 9, 12, 13, 18]
REDUCED = [5, 8, 11, 15, 20]
NORMAL = [299, 678, 1780, 5547, 21167]

work = tempfile.mkdtemp(prefix="corvpresets.")
os.environ["XDG_CONFIG_HOME"] = os.path.join(work, "config")
bindir = os.path.join(work, "bin")
os.mkdir(bindir)
exe = os.path.join(bindir, os.path.basename(program))
shutil.copy(program, exe)
if companion:
    shutil.copy(companion, os.path.join(bindir, os.path.basename(companion)))
presets = os.path.join(bindir, "presets.txt")
data = "objdat.dat"  # relative to the scratch folder, as every system spells it alike


def run(*argv):
    p = subprocess.run(runner + [exe] + list(argv), cwd=work, capture_output=True,
                       stdin=subprocess.DEVNULL, timeout=120)
    err = b"\n".join(l for l in p.stderr.split(b"\n")
                     if not l.startswith(b"wine:") and b"fixme:" not in l and b"err:" not in l)
    return p.returncode, p.stdout.decode("utf-8", "replace"), err.decode("utf-8", "replace")


def digest(path):
    try:
        with open(path, "rb") as f:
            return hashlib.sha256(f.read()).hexdigest()
    except FileNotFoundError:
        return None


def expect(name, got, status, out_has="", err_has=""):
    if got[0] != status or out_has not in got[1] or err_has not in got[2]:
        fail(f"{name}: {got!r}")
    else:
        print(f"ok: {name}")


def field(b, at):
    return struct.unpack_from("<i", b, at)[0]


def model(image, ranges, option):
    """Each category's range at +40 of its records (those given), then the
    option's preset in every impact-flash record."""
    out = bytearray(image)
    for i in range(struct.unpack_from("<H", image, 20)[0]):
        base = 100 + 100 * i
        code, sub = field(image, base), field(image, base + 4)
        if code == 12 and sub == 8:
            for r, v in enumerate(REDUCED if option == 1 else NORMAL):
                out[base + 40 + 4 * r:base + 44 + 4 * r] = struct.pack("<i", v)
        elif code in CODES and ranges[CODES.index(code)] is not None:
            out[base + 40:base + 44] = struct.pack("<i", ranges[CODES.index(code)])
    return bytes(out)


# Aircraft mostly 8000 among others, buildings a tie (the larger wins),
# smoke far enough that doubling meets the bound; no fire at all.
records = [(3, 0, [5000]), (3, 1, [8000]), (3, 2, [8000]), (3, 3, [20000]),
           (9, 0, [1500]), (9, 1, [2500]), (12, 3, [7000]), (12, 8, NORMAL),
           (13, 0, [30000]), (4, 0, [77])]
stock = datafiles.image(records, random.Random(1).randbytes, random.Random(2).randbytes)
with open(os.path.join(work, data), "wb") as f:
    f.write(stock)

# Far, with smoke named: the named value wins; fire, absent, is left alone.
expect("set --preset Far", run("set", "--file", data, "--preset", "far", "smoke=2000"), 0,
       "aircraft        8000 -> 16000 feet")
far = model(stock, [16000, None, None, None, 5000, 14000, 2000, None], 0)
if open(os.path.join(work, data), "rb").read() != far:
    fail("set --preset Far: the bytes are not the model's")
# Fastest starts from the copy, not from what Far left.
expect("set --preset Fastest", run("set", "--file", data, "--preset", "Fastest"), 0)
if open(os.path.join(work, data), "rb").read() != model(stock, [4000, None, None, None, 1250, 3500, 15000, None], 1):
    fail("set --preset Fastest: the bytes are not the model's")
expect("set --preset of the game's own values",
       run("set", "--file", data, "--preset", "The game's own values"), 0)
if open(os.path.join(work, data), "rb").read() != stock:
    fail("the game's own values: the file is not as it came")
before = digest(os.path.join(work, data))
expect("set --preset unknown", run("set", "--file", data, "--preset", "Nope"), 1, "",
       'There is no preset named "Nope"')
if digest(os.path.join(work, data)) != before:
    fail("set --preset unknown changed the file")

# The player's own: saved from the file, shown, exported, imported again
# under another name, deleted.
with open(os.path.join(work, data), "wb") as f:
    f.write(far)
expect("preset save", run("preset", "save", "Long view", "--file", data), 0, "Saved the preset")
expect("preset show", run("preset", "show", "LONG VIEW"), 0, "  Smoke           2000\n")
shared = "shared.txt"
expect("preset export", run("preset", "export", "Long view", shared), 0)
text = open(os.path.join(work, shared), encoding="utf-8").read()
if "name=Long view\n" not in text or "acmax=16000\n" not in text or "flash=0\n" not in text:
    fail(f"preset export wrote {text!r}")
expect("preset import, name taken", run("preset", "import", shared), 1, "", "already exists")
expect("preset import --name", run("preset", "import", shared, "--name", "Friend's"), 0)
got = run("preset", "list", "--json")
listed = json.loads(got[1]) if got[0] == 0 else []
names = [p["name"] for p in listed]
if names != ["The game's own values", "Far", "Maximum detail", "Fastest", "Long view", "Friend's"]:
    fail(f"preset list --json: {names}")
elif listed[5]["ranges"] != listed[4]["ranges"] or listed[5]["ranges"]["smkmax"] != 2000:
    fail(f"preset import: {listed[5]!r}")
else:
    print("ok: export then import gives the same values")

# A bad file stores nothing.
with open(os.path.join(work, shared), "w", encoding="utf-8") as f:
    f.write(text.replace("acmax=16000", "acmax=16000\nacmax=17000").replace("Long view", "Bad"))
before = digest(presets)
expect("preset import of a bad file", run("preset", "import", shared), 1, "",
       "shared.txt, line 5: acmax is given twice (first on line 4)")
if digest(presets) != before:
    fail("a bad import changed the presets file")

expect("preset delete", run("preset", "delete", "friend's"), 0)
expect("preset delete of a built-in", run("preset", "delete", "Far"), 1, "", "built-in")
for name, argv in (("no action", ["preset"]), ("unknown action", ["preset", "lst"]),
                   ("missing FILE", ["preset", "export", "Long view"]),
                   ("option of another action", ["preset", "list", "--name", "x"]),
                   ("one operand too many", ["preset", "delete", "a", "b"])):
    expect(f"usage: {name}", run(*argv), 2, "", "Usage: corvtune preset")
if run("help", "preset")[1] != run("preset", "--help")[1] or "preset import" not in run("help", "preset")[1]:
    fail("help preset")

shutil.rmtree(work, ignore_errors=True)
if failures:
    print(f"{len(failures)} failed")
    sys.exit(1)
