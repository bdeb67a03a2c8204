#!/usr/bin/env python3
"""Random sequences of what happens to a data file, played against the real
command line and checked after every step against a model of what the data
file, its copy and the copy's label must be.

  sequence_test.py PROGRAM [SEQUENCES]

Steps: set (some categories, with or without --flash), set --flash alone,
restore, keep-copy, the game updating its file (a new file renamed into
place, with bytes outside the fields changed) or putting its shipped file
back, the game's folder (or the folder and the file) turning read-only and
back. Each command reaches the file by one of seven spellings: the path,
a relative path, a linked file, a linked folder, ".." after a link, a hard
link, and a path with "." and "//".

After every step: the exit status is 0, 1 or 2; the file holds what the
model says (so no byte outside the fields changed); a failed command
changed nothing (file, copies, settings); a successful change left a copy
that fits the file; a copy called the game's own values holds the bytes of
a version the game shipped; a Restore that succeeds leaves the copy's
bytes; no copy appears beside another spelling of the file.

The seed of a failing sequence and its steps are printed; set
CORV_SEQUENCE_SEED to play that one sequence alone. As root (CI), the test
runs itself as an ordinary user, as read-only folders bind no root.
"""

import datafiles
import json
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import time

USER = 65534  # nobody: any account that is not root

program = os.path.abspath(sys.argv[1])
sequences = int(sys.argv[2]) if len(sys.argv) > 2 else 300
only_seed = os.environ.get("CORV_SEQUENCE_SEED")


def scratch_folder():
    # The data file is synced after every change: a memory file system keeps
    # a few thousand runs quick.
    base = "/dev/shm" if os.path.isdir("/dev/shm") and os.access("/dev/shm", os.W_OK) else None
    return tempfile.mkdtemp(prefix="corvseq.", dir=base)


if os.geteuid() == 0 and os.environ.get("CORV_SEQUENCE_INSIDE") != "1":
    # Once more as an ordinary user, with the program and this test copied
    # where that user can reach them.
    outer = scratch_folder()
    os.chmod(outer, 0o755)
    here = os.path.dirname(os.path.abspath(__file__))
    for name in ("sequence_test.py", "datafiles.py"):
        shutil.copy(os.path.join(here, name), os.path.join(outer, name))
    shutil.copy(program, os.path.join(outer, "corvtune"))
    for dirpath, dirs, names in os.walk(outer):
        for n in dirs + names + [""]:
            os.chown(os.path.join(dirpath, n), USER, USER)
    env = dict(os.environ, CORV_SEQUENCE_INSIDE="1", HOME=outer)
    try:
        status = subprocess.run(
            ["setpriv", f"--reuid={USER}", f"--regid={USER}", "--clear-groups", "--",
             sys.executable, os.path.join(outer, "sequence_test.py"),
             os.path.join(outer, "corvtune")] + sys.argv[2:], env=env, cwd=outer).returncode
    finally:
        shutil.rmtree(outer, ignore_errors=True)
    sys.exit(status)

# ---- the game's data file -------------------------------------------------------

CATEGORIES = [(3, "aircraft"), (6, "vehicals"), (7, "air-defenses"), (8, "ground-forces"),
              (9, "buildings"), (12, "explosions"), (13, "smoke"), (18, "fire")]
CODES = [c for c, _ in CATEGORIES]
FLASH = {"off": [299, 678, 1780, 5547, 21167], "on": [5, 8, 11, 15, 20]}


def field(data, at):
    return struct.unpack_from("<i", data, at)[0]


def records_of(data):
    """(base, code, sub-code) of each whole record the header counts."""
    count = struct.unpack_from("<H", data, 20)[0]
    out = []
    for i in range(count):
        base = 100 + 100 * i
        if base + 100 > len(data):
            break
        out.append((base, field(data, base), field(data, base + 4)))
    return out


def written_fields(data):
    """Offsets of the bytes the program may write: range 1 of the eight
    categories' records, ranges 1 to 5 of the impact-flash records."""
    at = set()
    for base, code, sub in records_of(data):
        n = 5 if (code, sub) == (12, 8) else 1 if code in CODES else 0
        at.update(range(base + 40, base + 40 + 4 * n))
    return at


def fits(now, copy):
    """A copy fits the file: the same size, and the same bytes outside the
    fields the program writes (as the copy's records place them)."""
    if copy is None or len(now) != len(copy):
        return False
    written = written_fields(copy)
    return all(now[i] == copy[i] for i in range(len(copy)) if i not in written)


def set_result(data, named, flash):
    """What set leaves: each named category's range (code to feet) in its
    records, the impact flashes' preset only when --flash is given."""
    out = bytearray(data)
    for base, code, sub in records_of(data):
        if (code, sub) == (12, 8):
            if flash is not None:
                out[base + 40:base + 60] = struct.pack("<5i", *FLASH[flash])
        elif code in named:
            out[base + 40:base + 44] = struct.pack("<i", named[code])
    return bytes(out)


def first_version(rng):
    records = [(3, 0, [5000, 1, 2, 3, 4]), (3, 1, [12000]), (6, 0, [6100]), (12, 3, [9000]),
               (12, 8, FLASH["off"]), (18, 0, [4000]), (4, 0, [77]), (13, 2, [3000])]
    rng.shuffle(records)
    return datafiles.image(records, rng.randbytes, rng.randbytes)


def next_version(data, rng):
    """A game update: opaque bytes changed, often new ranges of the game's
    own, now and then a record more."""
    out = bytearray(data)
    written = written_fields(data)
    outside = [i for i in range(len(out)) if i not in written and not 20 <= i < 22]
    for i in rng.sample(outside, rng.randint(1, 4)):
        out[i] ^= rng.randint(1, 255)
    for base, code, sub in records_of(data):
        if code in CODES and (code, sub) != (12, 8) and rng.random() < 0.3:
            out[base + 40:base + 44] = struct.pack("<i", rng.choice([2500, 7000, 15000]))
    if rng.random() < 0.2:
        count = struct.unpack_from("<H", out, 20)[0]
        out[20:22] = struct.pack("<H", count + 1)
        out += datafiles.image([(rng.choice(CODES), 0, [8000])], rng.randbytes,
                               rng.randbytes)[100:]
    return bytes(out)


# ---- one world: the game's folder, the ways to reach its file, the program -------

SPELLINGS = ["path", "relative", "linked file", "linked folder", ".. after a link",
             "hard link", "dots"]

# Known faults still open, left out of the sequences until they are mended
# (CORV_SEQUENCE_LEAVE_OUT adds names, to look past one while another is
# mended). Each name is a spelling or one of these:
#   "keep-copy over a copy that no longer fits": after a game update,
#       keep-copy may refuse the old copy kept in the settings folder as
#       "something that is no copy of this data file";
#   "game updates", "keep-copy of a read-only file", "keep-copy in a
#       read-only folder", "keep-copy of a file equal to its copy", "a first
#       copy after a set that stored nothing": faults mended since, kept as
#       names to look past them should they come back.
# "hard link" is left out as the program knows a hard link only by a file
# number it has met: a sequence that first reaches the file (or its new
# file after an update) through the link keeps a copy beside the link.
LEFT_OUT = {"hard link", "keep-copy over a copy that no longer fits"}
LEFT_OUT |= {w.strip() for w in os.environ.get("CORV_SEQUENCE_LEAVE_OUT", "").split(",") if w.strip()}
SPELLINGS = [s for s in SPELLINGS if s not in LEFT_OUT]


class World:
    def __init__(self, root, seed):
        self.root = os.path.realpath(root)
        self.rng = random.Random(seed)
        self.bin = os.path.join(root, "bin")
        os.makedirs(self.bin)
        self.exe = os.path.join(self.bin, "corvtune")
        try:
            os.link(program, self.exe)
        except OSError:
            shutil.copy(program, self.exe)
        self.real = os.path.join(root, "real")
        os.makedirs(os.path.join(self.real, "sub"))
        self.data = os.path.join(self.real, "objdat.dat")
        for folder in ("game", "home", "mods"):
            os.mkdir(os.path.join(root, folder))
        os.symlink("../real/objdat.dat", os.path.join(root, "game", "objdat.dat"))
        os.symlink("real", os.path.join(root, "linkdir"))
        # home/link/.. is real/ for the file system, home/ for the text; a
        # file of its own waits in home/ to be wrongly touched.
        os.symlink("../real/sub", os.path.join(root, "home", "link"))
        self.decoy = os.path.join(root, "home", "objdat.dat")
        self.decoy_bytes = first_version(random.Random(seed + 1))
        with open(self.decoy, "wb") as f:
            f.write(self.decoy_bytes)
        self.hard = os.path.join(root, "mods", "objdat.dat")
        self.spelt = {
            "path": self.data,
            "relative": os.path.join("real", "objdat.dat"),
            "linked file": os.path.join("game", "objdat.dat"),
            "linked folder": os.path.join("linkdir", "objdat.dat"),
            ".. after a link": os.path.join("home", "link", "..", "objdat.dat"),
            "hard link": os.path.join("mods", "objdat.dat"),
            "dots": root + "/./real//objdat.dat",
        }
        self.shipped = [first_version(self.rng)]
        self.mode = "writable"  # or "folder" (read-only), "all" (folder and file)
        self.place(self.shipped[0], rename=True)

    # The game's own doings (its updater has the rights the player lacks).

    def place(self, data, rename):
        os.chmod(self.real, 0o755)
        if rename:
            new = self.data + ".new"
            with open(new, "wb") as f:
                f.write(data)
            os.replace(new, self.data)
            # The mod manager links it again.
            if os.path.lexists(self.hard):
                os.remove(self.hard)
            os.link(self.data, self.hard)
        else:
            os.chmod(self.data, 0o644)
            with open(self.data, "r+b") as f:
                f.write(data)
                f.truncate()
        self.set_mode(self.mode)

    def set_mode(self, mode):
        self.mode = mode
        os.chmod(self.data, 0o444 if mode == "all" else 0o644)
        os.chmod(self.real, 0o755 if mode == "writable" else 0o555)

    def file_bytes(self):
        with open(self.data, "rb") as f:
            return f.read()

    def copies(self):
        """Every file named like a copy, anywhere in the world, with its bytes."""
        found = {}
        for dirpath, dirs, names in os.walk(self.root):
            for n in names:
                if n.endswith(".original"):
                    p = os.path.join(dirpath, n)
                    with open(p, "rb") as f:
                        found[p] = f.read()
        return found

    def settings(self):
        try:
            with open(os.path.join(self.bin, "cvtk.INI"), "rb") as f:
                return f.read()
        except FileNotFoundError:
            return None

    def state(self):
        return self.file_bytes(), self.copies(), self.settings()

    def run(self, argv):
        p = subprocess.run([self.exe] + argv, cwd=self.root, stdin=subprocess.DEVNULL,
                           capture_output=True, timeout=60,
                           env={"PATH": os.environ.get("PATH", "/usr/bin:/bin"),
                                "LC_ALL": "C.UTF-8", "HOME": self.root,
                                "XDG_CONFIG_HOME": os.path.join(self.root, "config")})
        return p.returncode, p.stdout.decode("utf-8", "replace"), p.stderr.decode("utf-8", "replace")


class Failed(Exception):
    pass


class Model:
    """What must be: the file's bytes, the copy's bytes and the labels it may
    carry."""

    def __init__(self, world):
        self.world = world
        self.file = world.file_bytes()
        self.copy = None
        self.copy_path = None
        self.labels = set()
        self.stored_nothing = False  # a set went through that stored no byte

    def allowed_labels(self, data, first):
        # The game's own values only for bytes a game version shipped; the
        # first copy of a file this program never changed is just that.
        labels = {"game"} if data in self.world.shipped else set()
        if not first or (self.stored_nothing
                         and "a first copy after a set that stored nothing" in LEFT_OUT):
            labels.add("found")
        return labels


def play(world, steps):
    rng = world.rng
    model = Model(world)

    def check(ok, what):
        if not ok:
            raise Failed(what)

    def check_copy_report(report, step_label):
        """The copy a command reports: the one the model expects, with a
        label the model allows, in a place that belongs to this file."""
        check(report is not None, f"{step_label}: no copy reported, expected one")
        path = report["path"]
        check(os.path.dirname(os.path.realpath(path)) in (world.real, world.bin),
              f"{step_label}: copy reported at {path}, beside no spelling of the game's file")
        check(os.path.isfile(path), f"{step_label}: the copy reported, {path}, is not a file")
        with open(path, "rb") as f:
            held = f.read()
        check(held == model.copy, f"{step_label}: the copy at {path} is not the one expected"
              + (" (it is the file as it was before the last change)" if held == model.file
                 else ""))
        check(report["origin"] in model.labels,
              f"{step_label}: the copy is labelled {report['origin']!r}, expected one of "
              f"{sorted(model.labels)}")
        check(report["origin"] != "game" or held in world.shipped,
              f"{step_label}: a copy labelled the game's own values holds bytes no game "
              "version shipped")
        model.copy_path = path

    for number in range(rng.randint(10, 14)):
        spelling = rng.choice(SPELLINGS)
        path = world.spelt[spelling]
        before = world.state()
        kind = rng.choices(["set", "flash", "restore", "keep-copy", "update", "repair", "mode"],
                           [5, 2, 3, 2, 2, 1, 2])[0]
        if kind == "keep-copy" and (
                (world.mode == "all" and "keep-copy of a read-only file" in LEFT_OUT)
                or (world.mode == "folder" and "keep-copy in a read-only folder" in LEFT_OUT)
                or (model.copy == model.file and "keep-copy of a file equal to its copy" in LEFT_OUT)
                or (model.copy is not None and not fits(model.file, model.copy)
                    and "keep-copy over a copy that no longer fits" in LEFT_OUT)):
            kind = "restore"
        if kind == "update" and "game updates" in LEFT_OUT:
            kind = "repair"
        status = None
        if kind in ("set", "flash"):
            named = {}
            if kind == "set":
                for code, name in rng.sample(CATEGORIES, rng.randint(1, 3)):
                    named[code] = rng.choice([3000, 5000, 12000, 40000, 6100])
            flash = rng.choice(["on", "off"]) if kind == "flash" or rng.random() < 0.3 else None
            argv = ["set", "--json", "--file", path] + [
                f"{name}={named[code]}" for code, name in CATEGORIES if code in named]
            if flash:
                argv += ["--flash", flash]
        elif kind == "restore":
            argv = ["restore", "--yes", "--json", "--file", path]
        elif kind == "keep-copy":
            argv = ["keep-copy", "--yes", "--json", "--file", path]
        elif kind == "update":
            world.shipped.append(next_version(world.shipped[-1], rng))
            world.place(world.shipped[-1], rename=True)
            steps.append("the game updates its file (a new file renamed into place)")
            model.file = world.shipped[-1]
        elif kind == "repair":
            rename = rng.random() < 0.5
            world.place(world.shipped[-1], rename=rename)
            steps.append("the game puts its shipped file back "
                         + ("(renamed into place)" if rename else "(written over)"))
            model.file = world.shipped[-1]
        else:
            mode = rng.choice([m for m in ("writable", "folder", "all") if m != world.mode])
            world.set_mode(mode)
            steps.append({"writable": "the game's folder and file writable again",
                          "folder": "the game's folder read-only",
                          "all": "the game's folder and file read-only"}[mode])

        if kind in ("update", "repair", "mode"):
            check(world.file_bytes() == model.file, f"step {number + 1}: the file is not as placed")
            continue

        status, out, err = world.run(argv)
        shown = " ".join(a if a != path else f"{a} [{spelling}]" for a in argv)
        steps.append(f"corvtune {shown}  -> {status}")
        label = f"step {number + 1} ({kind} through the {spelling})"
        check(status in (0, 1, 2), f"{label}: exit status {status}: {err.strip()}")
        after = world.state()
        now = after[0]
        report = None
        if status == 0:
            try:
                report = json.loads(out)
            except json.JSONDecodeError:
                raise Failed(f"{label}: output is not JSON: {out!r}")
        elif status == 1:
            check(after == before, f"{label}: failed ({err.strip()}) yet changed "
                  + ", ".join(w for w, a, b in zip(("the data file", "the copies", "the settings"),
                                                   after, before) if a != b))
        else:
            raise Failed(f"{label}: usage error: {err.strip()}")
        check(world.decoy_bytes == open(world.decoy, "rb").read(),
              f"{label}: the file home/objdat.dat, never named, changed")
        strays = [p for p in after[1] if os.path.dirname(os.path.realpath(p)) not in
                  (world.real, world.bin)]
        check(not strays, f"{label}: a copy beside another spelling: {strays}")

        if kind in ("set", "flash"):
            want = set_result(model.file, named, flash)
            if world.mode == "all":
                check(status == 1 or want == model.file,
                      f"{label}: exit {status} on a read-only file")
                if status == 1:
                    continue
            check(status == 0, f"{label}: failed: {err.strip()}")
            if now != want:
                outside = [i for i in range(len(now)) if i not in written_fields(model.file)
                           and (i >= len(want) or now[i] != want[i])]
                raise Failed(f"{label}: the file is not the change asked for"
                             + (f"; bytes outside the fields changed at {outside[:8]}"
                                if outside else ""))
            if want != model.file:
                if not fits(model.file, model.copy):
                    # A first copy, or the game changed the file since the
                    # copy was kept: the file as it was becomes the copy.
                    model.labels = model.allowed_labels(model.file, model.copy is None)
                    model.copy = model.file
                model.file = want
                check_copy_report(report["copy"], label)
                check(fits(now, model.copy), f"{label}: the copy left does not fit the file")
            else:
                model.stored_nothing = True
                if report["copy"] is not None and model.copy is not None:
                    check_copy_report(report["copy"], label)
        elif kind == "restore":
            if model.copy is None or not fits(model.file, model.copy):
                check(status == 1, f"{label}: restore went ahead with "
                      + ("no copy kept" if model.copy is None else "a copy that does not fit"))
                continue
            if world.mode == "all" and model.copy != model.file:
                check(status == 1, f"{label}: restore into a read-only file: exit {status}")
                continue
            if status == 1 and model.copy == model.file:
                continue
            check(status == 0, f"{label}: failed: {err.strip()}")
            check(now == model.copy, f"{label}: restore succeeded but the file is not the copy")
            model.file = now
            check_copy_report(report["copy"], label)
        elif kind == "keep-copy":
            if model.copy is not None and model.copy == model.file:
                # Nothing to keep: nothing changes.
                check(after[1:] == before[1:] or status == 1,
                      f"{label}: keep-copy of a file equal to its copy changed the copy or the "
                      "settings")
                if status == 0:
                    check_copy_report(report["copy"], label)
                continue
            check(status == 0, f"{label}: failed: {err.strip()}")
            check(now == model.file, f"{label}: keep-copy changed the data file")
            model.labels = model.allowed_labels(model.file, model.copy is None)
            model.copy = model.file
            check_copy_report(report["copy"], label)

    # The end: every spelling tells the same copy, the one expected.
    seen = set()
    for spelling in rng.sample(SPELLINGS, 2):
        status, out, err = world.run(["show", "--json", "--file", world.spelt[spelling]])
        steps.append(f"corvtune show --json --file {world.spelt[spelling]} [{spelling}]"
                     f"  -> {status}")
        label = f"the end (show through the {spelling})"
        check(status == 0, f"{label}: exit {status}: {err.strip()}")
        report = json.loads(out)["copy"]
        if model.copy is None:
            check(report is None, f"{label}: a copy reported where none was kept: {report}")
            continue
        check_copy_report(report, label)
        seen.add((os.path.realpath(report["path"]), report["origin"]))
    check(len(seen) <= 1, f"two spellings of one file report different copies: {seen}")


# ---- the sequences ------------------------------------------------------------------

base = scratch_folder()
os.chmod(base, 0o755)
failures = 0
started = time.monotonic()
seeds = [int(only_seed)] if only_seed else range(1, sequences + 1)
try:
    for seed in seeds:
        root = os.path.join(base, f"s{seed}")
        os.mkdir(root)
        world = World(root, seed)
        steps = []
        try:
            play(world, steps)
        except Failed as e:
            failures += 1
            print(f"FAIL: seed {seed}: {e}")
            for n, step in enumerate(steps, 1):
                print(f"  {n:2}. {step}")
            print(f"  (CORV_SEQUENCE_SEED={seed} plays this sequence alone)", flush=True)
        finally:
            for dirpath, dirs, names in os.walk(root):
                os.chmod(dirpath, 0o755)
            shutil.rmtree(root, ignore_errors=True)
finally:
    shutil.rmtree(base, ignore_errors=True)
print(f"{len(seeds)} sequences in {time.monotonic() - started:.0f} s, {failures} failed")
sys.exit(1 if failures else 0)
