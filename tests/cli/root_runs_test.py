#!/usr/bin/env python3
"""Runs as root that take nothing of a user's: the command line run as root
the ways sudo runs it (the user's HOME kept, SUDO_UID set, a portable copy
in the user's folder, XDG_CONFIG_HOME in the user's folder) uses, sets and
restores a data file in the user's game folder; afterwards no file or
folder in the user's folders is root's, and the user's own run can still
change the file.

  root_runs_test.py PROGRAM

Root's own home is a scratch folder mounted over it in a mount namespace of
the test's own, so root's real settings are never touched. Skipped (77)
when not root or when no such namespace can be made.
"""

import datafiles
import os
import pwd
import random
import shutil
import subprocess
import sys
import tempfile

SKIP = 77
USER = 65534  # nobody: any account that is not root

program = os.path.abspath(sys.argv[1])
if os.geteuid() != 0:
    print("skip: not root")
    sys.exit(SKIP)
if os.environ.get("CORV_ROOT_RUNS_INSIDE") != "1":
    # Once more, in a mount namespace of our own.
    unshare = shutil.which("unshare")
    if not unshare or subprocess.run([unshare, "-m", "--propagation", "private", "true"],
                                     capture_output=True).returncode != 0:
        print("skip: no mount namespace can be made here (unshare -m)")
        sys.exit(SKIP)
    env = dict(os.environ, CORV_ROOT_RUNS_INSIDE="1")
    sys.exit(subprocess.run([unshare, "-m", "--propagation", "private", sys.executable,
                             os.path.abspath(__file__)] + sys.argv[1:], env=env).returncode)

failures = []


def fail(what):
    failures.append(what)
    print("FAIL: " + what, flush=True)


def data_file():
    rng = random.Random(5)
    records = [(3, 0, [3000]), (3, 1, [5000]), (18, 0, [4000]), (12, 8, [299, 678, 1780, 5547,
                                                                          21167])]
    return datafiles.image(records, rng.randbytes, rng.randbytes)


STOCK = data_file()
scratch = tempfile.mkdtemp(prefix="corvroot.")
os.chmod(scratch, 0o755)  # the user must reach their folders inside
root_home = pwd.getpwuid(0).pw_dir
fake_root_home = os.path.join(scratch, "root")
os.mkdir(fake_root_home, 0o700)
subprocess.run(["mount", "--bind", fake_root_home, root_home], check=True)


def as_user(path, mode=0o755, data=None):
    """A folder (or, with data, a file) of the user's."""
    if data is None:
        os.makedirs(path, mode, exist_ok=True)
    else:
        with open(path, "wb") as f:
            f.write(data)
    os.chmod(path, mode)
    os.chown(path, USER, USER)


def root_owned(folder):
    found = []
    for dirpath, dirs, names in os.walk(folder):
        for n in dirs + names:
            p = os.path.join(dirpath, n)
            if os.lstat(p).st_uid == 0:
                found.append(os.path.relpath(p, scratch))
    return found


def run(argv, exe, env, user=False, cwd=None):
    cmd = [exe] + argv
    if user:
        cmd = ["setpriv", f"--reuid={USER}", f"--regid={USER}", "--clear-groups", "--"] + cmd
    env = dict({"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LC_ALL": "C.UTF-8"}, **env)
    p = subprocess.run(cmd, env=env, cwd=cwd or scratch, stdin=subprocess.DEVNULL,
                       capture_output=True, timeout=60)
    return p.returncode, p.stderr.decode("utf-8", "replace")


# An install prefix of root's (settings never beside it), and a portable
# copy in the user's folder (settings beside it, were it the user's run).
installed = os.path.join(scratch, "prefix", "bin", "corvtune")
os.makedirs(os.path.join(scratch, "prefix", "share"))
os.makedirs(os.path.dirname(installed))
shutil.copy(program, installed)

# How sudo leaves the environment: HOME kept or not, SUDO_UID always.
SUDO = {"SUDO_UID": str(USER), "SUDO_GID": str(USER), "SUDO_USER": "nobody"}
CASES = [
    # name, which program, root's environment beyond SUDO (HOME: the user's folder)
    ("installed copy, the user's HOME kept", "installed", {"HOME": "{home}"}),
    ("installed copy, the user's XDG_CONFIG_HOME kept",
     "installed", {"HOME": root_home, "XDG_CONFIG_HOME": "{home}/.config"}),
    ("installed copy, HOME reset to root's", "installed", {"HOME": root_home}),
    ("portable copy in the user's folder", "portable", {"HOME": root_home}),
    ("portable copy, the user's HOME kept", "portable", {"HOME": "{home}"}),
]

try:
    for n, (name, which, extra) in enumerate(CASES):
        home = os.path.join(scratch, f"home{n}")
        as_user(home)
        game = os.path.join(home, "game")
        as_user(game)
        data = os.path.join(game, "objdat.dat")
        as_user(data, 0o644, STOCK)
        if which == "portable":
            as_user(os.path.join(home, "portable"))
            exe = os.path.join(home, "portable", "corvtune")
            shutil.copy(program, exe)
            os.chown(exe, USER, USER)
        else:
            exe = installed
        env = dict(SUDO, **{k: v.format(home=home) for k, v in extra.items()})
        shutil.rmtree(os.path.join(fake_root_home, ".config"), ignore_errors=True)

        ok = True
        for argv in (["use", data], ["set", "aircraft=12000"], ["restore", "--yes"],
                     ["set", "fire=9000"]):
            status, err = run(argv, exe, env)
            if status != 0:
                fail(f"{name}: {' '.join(argv)} as root: status {status}: {err.strip()}")
                ok = False
        taken = root_owned(home)
        if taken:
            fail(f"{name}: root's in the user's folders: {taken}")
            ok = False
        if not os.path.isfile(os.path.join(fake_root_home, ".config", "corvtune", "cvtk.INI")):
            fail(f"{name}: root's settings are not in root's own folder")
            ok = False

        # The user's own run, with their own settings, changes the file and
        # puts the game's values back.
        user_env = {"HOME": home}
        for argv in (["set", "--file", data, "aircraft=7000"], ["restore", "--file", data,
                                                                  "--yes"]):
            status, err = run(argv, exe, user_env, user=True)
            if status != 0:
                fail(f"{name}: then the user's {' '.join(argv)}: status {status}: {err.strip()}")
                ok = False
        with open(data, "rb") as f:
            if f.read() != STOCK:
                fail(f"{name}: the user's restore did not bring the game's values back")
                ok = False
        if ok:
            print(f"ok: {name}", flush=True)
finally:
    subprocess.run(["umount", root_home])
    shutil.rmtree(scratch, ignore_errors=True)

if failures:
    print(f"{len(failures)} failed")
    sys.exit(1)
