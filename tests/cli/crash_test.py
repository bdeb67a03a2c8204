#!/usr/bin/env python3
"""The commands that change the data file, killed at every system call they
make and failed at every write, sync, rename and mkdir, each on its own;
then the next commands. Linux only: strace does the killing and failing.

  crash_test.py PROGRAM [--pending] [--only SCENARIO-OR-LAYOUT]

Scenarios run two at a time, each in a scratch folder of its own
(CORV_CRASH_JOBS=N for another number).

For each scenario (a first set, a later set, set --flash on, restore --yes)
in each layout (copy beside the data file; game folder read-only, so the
copy goes to a settings folder the command makes; the data file's mapping
refused, so plain reads and writes carry the stores):

  1. one uninterrupted run under strace -f -y lists the command's calls;
  2. a kill run at each call, from the first one that touches our files
     to the last (the calls before, loading libraries and starting up, change
     no file: one kill there stands for them all; the calls after, looking
     for another program that holds the data file and ending, change none
     either, and a kill there leaves what the whole run leaves);
  3. a run for each write, sync, rename, link and mkdir of our files with
     EIO, and one with ENOSPC, failing that call alone.

After each: the data file keeps its size and every byte outside the fields
the program writes; every copy is byte-exact (and, once the next commands
ran, recorded as the game's own values: every copy here is taken before the
first change); the settings claim nothing the data file lacks. After a failed call, the command ends with status 0 or 1
(1 with its text), and status 0 means its work is all there. Then the next
commands (the command again, then restore --yes; after a restore, restore
again and a set) succeed, restore gives the
game's bytes back, and no temporary file remains. A state already seen after
an earlier kill is not run through the next commands again: they would do
the same.

Checks that stand on rules not yet built are listed in PENDING: they are
reported but do not fail the test until they are turned on there (or with
--pending).
"""

import datafiles
import hashlib
import multiprocessing
import os
import random
import re
import shutil
import stat
import struct
import subprocess
import sys
import tempfile
import time

# Check name -> what it waits for. Each is reported, not failed, while here;
# empty once every rule the checks stand on is built.
PENDING = {}

SKIP = 77  # CTest's skip status for this test

args = sys.argv[1:]
check_pending = "--pending" in args
only = None
if "--only" in args:
    only = args[args.index("--only") + 1]
    args = [a for a in args if a not in ("--only", only)]
args = [a for a in args if a != "--pending"]
program = os.path.abspath(args[0])

strace = shutil.which("strace")
if not strace:
    print("skip: strace is not installed (scripts/setup.sh installs it)")
    sys.exit(SKIP)
if subprocess.run([strace, "-f", "-o", "/dev/null", "--", "true"]).returncode != 0:
    print("skip: strace cannot trace here (no ptrace in this container?)")
    sys.exit(SKIP)
root = os.geteuid() == 0
setpriv = shutil.which("setpriv")
# Root passes every permission check; without the capabilities for that it
# is held to the modes like anyone, which a read-only folder needs.
DROP = [setpriv, "--bounding-set=-dac_override,-dac_read_search", "--"] if root else []
read_only_possible = not root or (setpriv and subprocess.run(DROP + ["true"]).returncode == 0)

failures = []
pending_seen = {}


def fail(what):
    failures.append(what)
    print("FAIL: " + what, flush=True)


def check(name, ok, what):
    """A check; one of PENDING is counted and shown once instead of failing."""
    if ok:
        return
    if name in PENDING and not check_pending:
        if name not in pending_seen:
            print(f"pending ({name}: {PENDING[name]}): {what}", flush=True)
        pending_seen[name] = pending_seen.get(name, 0) + 1
        return
    fail(what)


# ---- the data file -------------------------------------------------------------

CATEGORY_CODES = {"acmax": 3, "vehmax": 6, "admax": 7, "gfmax": 8, "bldmax": 9, "expmax": 12,
                  "smkmax": 13, "firemax": 18}
NAMES = {"aircraft": "acmax", "fire": "firemax"}
PRESETS = {"normal": ([299, 678, 1780, 5547, 21167], 0), "reduced": ([5, 8, 11, 15, 20], 1),
           "other": ([5, 10, 15, 20, 25], 0)}
RECORD = datafiles.RECORD


def make_stock():
    """A small file with mixed values: each category, two impact-flash
    records with different presets; random bytes everywhere else."""
    rng = random.Random(24)
    records = [(3, 0, [3000]), (3, 1, [5000]), (3, 2, [3000]), (6, 0, [3000]), (7, 0, [2500]),
               (8, 0, [3000]), (9, 0, [3000]), (12, 0, [3000]), (13, 0, [3000]), (18, 0, [3000]),
               (18, 1, [4000]), (12, 8, PRESETS["normal"][0]), (12, 8, PRESETS["other"][0]),
               (5, 0, [777])]
    return datafiles.image(records, rng.randbytes, rng.randbytes)


STOCK = make_stock()


def field(data, at):
    return struct.unpack_from("<i", data, at)[0]


def records(data):
    count = struct.unpack_from("<H", data, 20)[0]
    for i in range(count):
        base = 100 + RECORD * i
        if base + RECORD <= len(data):
            yield base, field(data, base), field(data, base + 4)


def addressed(data):
    """The byte offsets the program may write: range 1 of every record of a
    category, the five ranges of every impact-flash record."""
    at = set()
    for base, code, sub in records(data):
        if code in CATEGORY_CODES.values():
            at.update(range(base + 40, base + 44))
        if code == 12 and sub == 8:
            at.update(range(base + 40, base + 60))
    return at


ADDRESSED = addressed(STOCK)


def outside_unchanged(data):
    if len(data) != len(STOCK):
        return f"size {len(data)} instead of {len(STOCK)}"
    for i, (a, b) in enumerate(zip(data, STOCK)):
        if a != b and i not in ADDRESSED:
            return f"byte {i} changed outside the fields"
    return None


def category_values(data, key):
    code = CATEGORY_CODES[key]
    return [field(data, base + 40) for base, c, sub in records(data)
            if c == code and not (c == 12 and sub == 8)]


def flash_ranges(data):
    return [[field(data, base + 40 + 4 * r) for r in range(5)]
            for base, code, sub in records(data) if code == 12 and sub == 8]


def settings_lies(ini_text, data):
    """What the settings file claims that the data file does not hold."""
    lies = []
    for key, value in ini_values(ini_text).items():
        if key in CATEGORY_CODES:
            held = category_values(data, key)
            if any(v != value for v in held):
                lies.append(f"{key}={value} but the file holds {held}")
        elif key == "flash":
            presets = [r for r, fv in PRESETS.values() if fv == value]
            held = flash_ranges(data)
            if not any(all(h == p for h in held) for p in presets):
                lies.append(f"flash={value} but the impact flashes hold {held}")
    return lies


def copy_records(ini_text):
    """The settings file's record of where each copy came from: "game", or
    "found YYYY-MM-DD", then the number of the copy's bytes."""
    records = {}
    in_settings = False
    for line in (ini_text or "").splitlines():
        line = line.strip()
        if line.startswith("["):
            in_settings = line.lower() == "[settings]"
        elif in_settings and line.lower().startswith("copy.") and "=" in line:
            k, v = line.split("=", 1)
            records[k.strip().lower()] = v.strip()
    return records


def ini_values(text):
    values = {}
    in_settings = False
    for line in (text or "").splitlines():
        line = line.strip()
        if line.startswith("["):
            in_settings = line.lower() == "[settings]"
        elif in_settings and "=" in line:
            k, v = line.split("=", 1)
            try:
                values.setdefault(k.strip().lower(), int(v.strip()))
            except ValueError:
                pass
    return values


# ---- layouts and scenarios ----------------------------------------------------------

work = None  # each scenario runs in a scratch folder of its own
GAME = os.path.join("game", "objdat.dat")  # given relative: the folder is the current one


def data_path():
    return os.path.join(work, GAME)


def read_data():
    with open(data_path(), "rb") as f:
        return f.read()


class Layout:
    def __init__(self, name, exe_dir, settings_dir, read_only_game=False, unmapped=False):
        self.name = name
        self.exe_dir = exe_dir
        self.settings = settings_dir
        self.read_only_game = read_only_game
        self.unmapped = unmapped

    @property
    def exe(self):
        return os.path.join(work, self.exe_dir, "corvtune")

    def ini(self):
        try:
            with open(os.path.join(work, self.settings, "cvtk.INI"), "rb") as f:
                return f.read().decode("utf-8", "replace")
        except FileNotFoundError:
            return None

    def copies(self):
        found = []
        for d in (os.path.join(work, "game"), os.path.join(work, self.settings)):
            if os.path.isdir(d):
                found += [os.path.join(d, n) for n in os.listdir(d) if n.endswith(".original")]
        return found


LAYOUTS = [
    Layout("beside", "bin", "bin"),
    # An installed program (a bin folder beside a share folder) keeps its
    # settings in a folder of the user's that the first write makes.
    Layout("read-only game folder", "prefix/bin", "config/corvtune", read_only_game=True),
    Layout("mapping refused", "bin", "bin", unmapped=True),
]

FIRST_SET = ["set", "--file", GAME, "aircraft=12000"]
FLASH_ON = ["set", "--file", GAME, "--flash", "on"]
RESTORE = ["restore", "--file", GAME, "--yes"]
SCENARIOS = [
    # name, commands before, the command, what it stores (key -> value, or "stock")
    ("first set", [], FIRST_SET, {"acmax": 12000}),
    ("later set", [FIRST_SET], ["set", "--file", GAME, "fire=5000"], {"firemax": 5000}),
    ("set --flash on", [FIRST_SET], FLASH_ON, {"flash": 1}),
    ("restore --yes", [FIRST_SET, FLASH_ON], RESTORE, "stock"),
]


def then(scenario):
    """The next commands after the scenario's command, with what each stores."""
    _, _, argv, stores = scenario
    if stores == "stock":
        return [(RESTORE, "stock"), (FIRST_SET, {"acmax": 12000})]
    return [(argv, stores), (RESTORE, "stock")]


def holds(data, stores):
    """Whether the data file holds what a command stores."""
    if stores == "stock":
        return data == STOCK
    for key, value in stores.items():
        if key == "flash":
            if any(r != PRESETS["reduced"][0] for r in flash_ranges(data)):
                return False
        elif any(v != value for v in category_values(data, key)):
            return False
    return True


def environment():
    env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(work, "config"), LC_ALL="C.UTF-8")
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    return env


def wrapped(layout, argv):
    return DROP + argv if layout.read_only_game else argv


def run(layout, argv, strace_opts=None):
    cmd = [layout.exe] + argv
    if strace_opts is not None:
        cmd = [strace, "-f", "-o", "/dev/null"] + strace_opts + ["--"] + cmd
    p = subprocess.run(wrapped(layout, cmd), cwd=work, env=environment(),
                       stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
    return p.returncode, p.stdout.decode("utf-8", "replace"), p.stderr.decode("utf-8", "replace")


def walk():
    """Every folder and file under the scratch folder but the program."""
    for dirpath, dirs, names in os.walk(work):
        for d in dirs:
            yield os.path.join(dirpath, d), True
        for n in names:
            if n != "corvtune":
                yield os.path.join(dirpath, n), False


def snapshot():
    """Every file but the program: relative path -> bytes."""
    files = {}
    for path, is_dir in walk():
        if not is_dir:
            with open(path, "rb") as f:
                files[os.path.relpath(path, work)] = f.read()
    return files


class Saved:
    """The folders as the scenario's command finds them, put back before
    each run. The data file is rewritten where it is, so it stays the same
    file."""

    def __init__(self, layout):
        self.layout = layout
        self.dirs = []
        self.files = []
        for path, is_dir in walk():
            mode = stat.S_IMODE(os.lstat(path).st_mode)
            if is_dir:
                self.dirs.append((path, mode))
            else:
                with open(path, "rb") as f:
                    self.files.append((path, mode, f.read()))

    def put_back(self):
        game = os.path.join(work, "game")
        os.chmod(game, 0o755)
        keep = {p for p, _ in self.dirs} | {data_path(), self.layout.exe}
        for path, is_dir in sorted(walk(), key=lambda e: -len(e[0])):
            if path not in keep and not is_dir:
                os.unlink(path)
            elif path not in keep:
                os.chmod(path, 0o755)
                os.rmdir(path)
        for path, mode in self.dirs:
            os.makedirs(path, exist_ok=True)
            os.chmod(path, mode)
        for path, mode, data in self.files:
            with open(path, "r+b" if os.path.exists(path) else "wb") as f:
                f.write(data)
                f.truncate()
            os.chmod(path, mode)
        os.chmod(game, self.dirs[[p for p, _ in self.dirs].index(game)][1])


def prepare(layout, before):
    """A scratch folder with the program, the stock data file and the
    settings and copy the commands before leave."""
    os.makedirs(os.path.join(work, "game"))
    os.makedirs(os.path.dirname(layout.exe))
    if layout.exe_dir.startswith("prefix"):
        os.makedirs(os.path.join(work, "prefix", "share"))
        os.makedirs(os.path.join(work, "config"))
    shutil.copy(program, layout.exe)
    with open(data_path(), "wb") as f:
        f.write(STOCK)
    if layout.read_only_game:
        os.chmod(os.path.join(work, "game"), 0o555)
    for argv in before:
        status, _, err = run(layout, argv)
        if status != 0:
            raise RuntimeError(f"{layout.name}: preparing with {argv} failed: {status} {err}")
    return Saved(layout)


def state_key(files):
    h = hashlib.sha256()
    for name in sorted(files):
        h.update(name.encode() + b"\0" + hashlib.sha256(files[name]).digest())
    return h.hexdigest()


# ---- tracing ---------------------------------------------------------------------

LINE = re.compile(r"^\d+\s+(\w+)\((.*)$")
WRITES = {"write", "pwrite64", "writev", "pwritev", "pwritev2", "fsync", "fdatasync", "msync",
          "rename", "renameat", "renameat2", "link", "linkat", "mkdir", "mkdirat", "ftruncate"}


def trace(layout, argv, extra):
    """The command's calls: a list of (name, n-th call of that name, line)."""
    out = os.path.join(work, "..", os.path.basename(work) + ".trace")
    cmd = [strace, "-f", "-y", "-s", "0", "-o", out] + extra + ["--", layout.exe] + argv
    p = subprocess.run(wrapped(layout, cmd), cwd=work, env=environment(),
                       stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
    calls, seen = [], {}
    with open(out, errors="replace") as f:
        for line in f:
            m = LINE.match(line)
            if not m or "resumed>" in line:
                continue
            name = m.group(1)
            seen[name] = seen.get(name, 0) + 1
            calls.append((name, seen[name], m.group(2)))
    os.unlink(out)
    return p.returncode, calls


def ours(args_text, layout):
    """Whether a call names one of our files (the program's own path and
    the current folder strace shows with every relative call left out)."""
    text = re.sub(r"AT_FDCWD<[^>]*>", "", args_text).replace(layout.exe, "")
    return work in text


def mapping_refusal(layout, argv, saved):
    """strace options refusing the data file's mapping, for that layout."""
    if not layout.unmapped:
        return []
    _, calls = trace(layout, argv, [])
    saved.put_back()
    for name, n, text in calls:
        if name == "mmap" and "MAP_SHARED" in text and data_path() in text:
            return ["-e", f"inject=mmap:error=ENODEV:when={n}"]
    raise RuntimeError(f"{layout.name}: {argv} maps no data file")


# ---- the checks --------------------------------------------------------------------

def check_state(where, layout, data, files, settled=False):
    problem = outside_unchanged(data)
    if problem:
        fail(f"{where}: the data file: {problem}")
    for copy in layout.copies():
        if files.get(os.path.relpath(copy, work)) != STOCK:
            fail(f"{where}: the copy {os.path.relpath(copy, work)} is not the game's own bytes")
    # Every copy in these scenarios is taken before the program's first
    # change: one recorded as anything else is named for less than it is,
    # and a record of the game's own values must hold them.
    records = copy_records(layout.ini())
    if layout.copies() and settled:
        check("origin", records and all(v.split()[0] == "game" for v in records.values()),
              f"{where}: the copy of the game's own bytes is recorded as {records or 'nothing'}")
    lies = settings_lies(layout.ini(), data)
    check("honest", not lies, f"{where}: cvtk.INI claims {'; '.join(lies)}")
    if data != STOCK:
        check("no-change-without-copy", layout.copies(),
              f"{where}: the data file was changed and no copy was kept")


def leftovers(names, reference):
    """Names the uninterrupted commands would not have left: a copy kept
    in the other place is no leftover."""
    return sorted(n for n in set(names) - reference if not n.endswith(".original"))


def next_commands(where, layout, scenario, reference):
    for argv, stores in then(scenario):
        step = " ".join(a for a in argv if a not in ("--file", GAME))
        had_copy = bool(layout.copies())
        status, _, err = run(layout, argv)
        if status != 0:
            # Without a copy, Restore has nothing to put back: that fault
            # is the change that went ahead without one.
            check("no-change-without-copy" if argv is RESTORE and not had_copy else "next",
                  False, f"{where}: then {step}: status {status}: {err.strip()}")
            return
        data = read_data()
        if not holds(data, stores):
            fail(f"{where}: then {step}: the data file does not hold what it stored")
        check_state(f"{where}, then {step}", layout, data, snapshot(), settled=True)
    extra = leftovers(snapshot(), reference)
    if extra:
        fail(f"{where}: left behind after the next commands: {extra}")


def killed(status):
    return status in (-9, 128 + 9)


def folder_sync_after_copy(calls, i):
    """For a sync of a folder right after a copy was named in it: the
    copy's path; else None."""
    call, _, text = calls[i]
    m = re.match(r"\d+<([^>]*)>\)", text)
    if call not in ("fsync", "fdatasync") or not m or not os.path.isdir(m.group(1)):
        return None
    for c, _, t in reversed(calls[:i]):
        if c in ("linkat", "link", "rename", "renameat", "renameat2"):
            names = re.findall(r'"([^"]*)"', t)
            if names and names[-1].endswith(".original") \
                    and os.path.dirname(names[-1]) == m.group(1):
                return names[-1]
            return None
    return None


def run_scenario(layout, scenario):
    name, before, argv, stores = scenario
    label = f"{name}, {layout.name}"
    started = time.monotonic()

    saved = prepare(layout, before)
    refusal = mapping_refusal(layout, argv, saved)
    status, calls = trace(layout, argv, refusal)
    if status != 0 or not holds(read_data(), stores):
        fail(f"{label}: the uninterrupted run ended with status {status} or stored the wrong bytes")
        return 0, 0
    # What the folders hold after the command and the next ones, uninterrupted.
    for step, _ in then(scenario):
        run(layout, step)
    reference = set(snapshot())

    start = next(i for i, (_, _, text) in enumerate(calls) if i > 0 and ours(text, layout))
    end = max(i for i, (_, _, text) in enumerate(calls) if ours(text, layout))
    kills = repeats = conflicts = 0
    states = set()

    def after(where, files):
        nonlocal repeats
        key = state_key(files)
        if key in states:
            repeats += 1
            return
        states.add(key)
        next_commands(where, layout, scenario, reference)

    for i in [1] + list(range(start, end + 1)):
        call, n, _ = calls[i]
        if refusal and call == "mmap":
            conflicts += 1  # one injection per call name: the refusal holds mmap
            continue
        saved.put_back()
        traced = f"trace={call}" + (",mmap" if refusal else "")
        status, _, _ = run(layout, argv, ["-e", traced, "-e", f"inject={call}:signal=KILL:when={n}"]
                           + refusal)
        kills += 1
        where = f"{label}: killed at {call} #{n} (call {i})"
        if not killed(status):
            fail(f"{where}: the kill did not happen (status {status})")
            continue
        files = snapshot()
        check_state(where, layout, read_data(), files)
        after(where, files)

    faults = 0
    for i, (call, n, text) in enumerate(calls):
        if i < start or call not in WRITES or not ours(text, layout):
            continue
        copy_named = folder_sync_after_copy(calls, i)
        for err in ("EIO", "ENOSPC"):
            saved.put_back()
            traced = f"trace={call}" + (",mmap" if refusal else "")
            status, _, errtext = run(layout, argv, ["-e", traced, "-e",
                                                    f"inject={call}:error={err}:when={n}"] + refusal)
            faults += 1
            where = f"{label}: {call} #{n} failed with {err}"
            data = read_data()
            files = snapshot()
            if status not in (0, 1) or (status == 1 and not errtext.strip()):
                fail(f"{where}: status {status}, {errtext.strip()!r}")
            elif status == 0 and not holds(data, stores):
                fail(f"{where}: status 0 but the data file lacks what was stored")
            if copy_named and os.path.exists(copy_named):
                fail(f"{where}: the copy {os.path.relpath(copy_named, work)} stayed after its "
                     f"folder's sync failed")
            check_state(where, layout, data, files)
            after(where, files)
    print(f"ok: {label}: {kills} kill runs ({conflicts} mmap calls left out), {faults} failed "
          f"calls, {len(states)} states after them ({repeats} met again), "
          f"{time.monotonic() - started:.0f} s", flush=True)
    return kills, faults


def scenario_in_scratch(task):
    """One scenario in a scratch folder of its own; what it found."""
    global work
    failures.clear()
    pending_seen.clear()
    layout, scenario = LAYOUTS[task[0]], SCENARIOS[task[1]]
    work = tempfile.mkdtemp(prefix="corvcrash.")
    try:
        kills, faults = run_scenario(layout, scenario)
    except Exception as e:  # a broken harness is a failure, not a crash of the pool
        fail(f"{scenario[0]}, {layout.name}: {type(e).__name__}: {e}")
        kills = faults = 0
    finally:
        for path, is_dir in walk():
            if is_dir:
                os.chmod(path, 0o755)
        shutil.rmtree(work, ignore_errors=True)
    return kills, faults, failures, pending_seen


if not read_only_possible:
    print("skip: the read-only game folder: root cannot drop the capabilities that pass it")
tasks = [(li, si) for li, layout in enumerate(LAYOUTS) for si, scenario in enumerate(SCENARIOS)
         if (not only or only in (scenario[0], layout.name))
         and (read_only_possible or not layout.read_only_game)]
jobs = int(os.environ.get("CORV_CRASH_JOBS", "2"))
begin = time.monotonic()
total_kills = total_faults = 0
all_failures, all_pending = [], {}
with multiprocessing.get_context("fork").Pool(jobs) as pool:
    for kills, faults, found, pending in pool.imap_unordered(scenario_in_scratch, tasks):
        total_kills += kills
        total_faults += faults
        all_failures += found
        for k, v in pending.items():
            all_pending[k] = all_pending.get(k, 0) + v

print(f"{total_kills} kill runs, {total_faults} failed calls, {time.monotonic() - begin:.0f} s")
for name, count in all_pending.items():
    print(f"pending, not failed: {name} ({PENDING[name]}): {count} times")
if all_failures:
    print(f"{len(all_failures)} failed")
    sys.exit(1)
