#!/usr/bin/env python3
"""Whole processes of the command line against plain programs doing the least
the same job needs, timed side by side on this machine:

  corvtune --version   against  /bin/true
  corvtune show        against  cat of the data file and its copy

on the largest possible data file (65,535 records) with a copy kept and
values remembered, as a player's file has after a first Save. The commands
alternate within every round, so a busy machine slows each alike; the
medians are compared. Peak memory is what the kernel counts for the process
itself, taken with GNU time: a process started straight from this script
would count the script's own memory too.

  bench/commandline_bench.py [path/to/corvtune] [runs]

The program is copied into a scratch folder, where it keeps its settings.
"""

import os
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RECORDS = 65535
# Every category, a code the program leaves alone, and impact flashes.
CODES = [3, 6, 7, 8, 9, 12, 13, 18, 4, 5, 99]


def data_file(path):
    out = bytearray((0x30 + i % 40) for i in range(100))
    struct.pack_into("<H", out, 20, RECORDS)
    record = bytearray(range(100))
    for i in range(RECORDS):
        code = CODES[i % len(CODES)]
        struct.pack_into("<ii", record, 0, code, 8 if code == 12 and i % 3 == 0 else 1)
        struct.pack_into("<5i", record, 40, 3000, 6000, 12000, 24000, 48000)
        out += record
    with open(path, "wb") as f:
        f.write(out)


def seconds(argv, cwd):
    start = time.perf_counter()
    subprocess.run(argv, cwd=cwd, stdout=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start


def peak_kb(argv, cwd, gnu_time):
    result = subprocess.run([gnu_time, "-f", "%M"] + argv, cwd=cwd, check=True,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    return int(result.stderr.strip().splitlines()[-1])


def main():
    program = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build/app/corvtune")
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 15
    true = shutil.which("true") or "/bin/true"
    cat = shutil.which("cat")
    gnu_time = "/usr/bin/time" if os.access("/usr/bin/time", os.X_OK) else None

    with tempfile.TemporaryDirectory(prefix="corvbench.") as work:
        exe = os.path.join(work, "corvtune")
        shutil.copy(program, exe)
        data_file(os.path.join(work, "objdat.dat"))
        # A Save: the copy of the game's values is kept and the values remembered.
        subprocess.run([exe, "set", "--quiet", "--file", "objdat.dat", "acmax=12000",
                        "--flash", "on"], cwd=work, check=True)
        copy = os.path.join(work, "objdat.dat.original")
        if not os.path.exists(copy):
            sys.exit("commandline_bench: the Save kept no copy at %s" % copy)

        cases = [
            ("/bin/true", [true]),
            ("corvtune --version", [exe, "--version"]),
            ("cat data file and copy", [cat, "objdat.dat", copy]),
            ("corvtune show", [exe, "show", "--file", "objdat.dat"]),
        ]
        times = {name: [] for name, _ in cases}
        # One unrecorded round fills the file cache.
        for _, argv in cases:
            seconds(argv, work)
        for _ in range(runs):
            for name, argv in cases:
                times[name].append(seconds(argv, work))
        peaks = {}
        if gnu_time:
            for name, argv in cases:
                peaks[name] = statistics.median(peak_kb(argv, work, gnu_time) for _ in range(5))

    print("median of %d runs, whole processes, %d-record data file with a copy" % (runs, RECORDS))
    for name, _ in cases:
        peak = "  peak %5.1f MB" % (peaks[name] / 1024) if name in peaks else ""
        print("  %-24s %8.2f ms%s" % (name, statistics.median(times[name]) * 1e3, peak))

    def ratio(a, b):
        return statistics.median(times[a]) / statistics.median(times[b])

    print("targets: each ratio <= 3, --version peak memory < 8 MB")
    print("version time ratio (against /bin/true): %.2f" % ratio("corvtune --version", "/bin/true"))
    print("show time ratio (against cat): %.2f" % ratio("corvtune show", "cat data file and copy"))
    if gnu_time:
        print("version peak memory: %.1f MB" % (peaks["corvtune --version"] / 1024))
    else:
        print("version peak memory: not measured (no GNU time in /usr/bin/time)")


if __name__ == "__main__":
    main()
