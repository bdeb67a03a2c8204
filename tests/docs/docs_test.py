#!/usr/bin/env python3
"""The documents a player or a packager reads, checked against each other:

    docs_test.py links       every link and anchor of README.md, CHANGELOG.md
                             and docs/*.md leads somewhere, and the README's
                             run and test commands open it
    docs_test.py readme-txt  the Windows players' README.txt made from the
                             README: the converter's rules on small cases,
                             then the real README, plain and complete
    docs_test.py manpage     each option of the manual page's OPTIONS names
                             the commands its SYNOPSIS gives it to
    docs_test.py notes       release notes and the Debian change log keep
                             hyphenated words whole and say whether the
                             release is signed
    docs_test.py commands PROGRAM
                             the commands and options the program's help
                             names are the manual page's and the bash, zsh
                             and fish completions', no more, no fewer
"""
import glob
import os
import re
import subprocess
import sys
import tempfile

root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(root, "packaging"))
import readme_txt  # noqa: E402

failures = []


def fail(message):
    failures.append(message)
    print("FAIL:", message)


def read(path):
    return open(path, encoding="utf-8").read()


def prose(text):
    """The text with fenced code blocks blanked, so their brackets are not links."""
    out, fenced = [], False
    for line in text.split("\n"):
        if line.startswith("```"):
            fenced = not fenced
            out.append("")
        else:
            out.append("" if fenced else re.sub(r"`[^`]*`", "``", line))
    return "\n".join(out)


def links():
    documents = ["README.md", "CHANGELOG.md"] + sorted(
        os.path.relpath(p, root) for p in glob.glob(os.path.join(root, "docs", "*.md")))
    targets = {}
    for doc in documents:
        for number, line in enumerate(prose(read(os.path.join(root, doc))).split("\n"), 1):
            for target in re.findall(r"\]\(([^)\s]+)\)", line):
                targets.setdefault(target, []).append(f"{doc}:{number}")
                if re.match(r"^[a-z]+:", target):
                    continue  # a web address: not checked offline
                path, _, anchor = target.partition("#")
                file = os.path.normpath(os.path.join(root, os.path.dirname(doc), path)) \
                    if path else os.path.join(root, doc)
                if not os.path.exists(file):
                    fail(f"{doc}:{number}: {target}: no such file")
                elif anchor:
                    names = {a for a, _ in readme_txt.anchors(read(file).split("\n")).values()}
                    if anchor not in names:
                        fail(f"{doc}:{number}: {target}: no heading has that anchor")
    if not targets:
        fail("no links found at all")

    # The two commands stay where someone with the source looks first.
    readme = read(os.path.join(root, "README.md")).split("\n")
    first = next(i for i, l in enumerate(readme[1:], 1) if l.strip())
    block = readme[first:readme.index("```", first + 1)]
    if block[0] != "```sh" or not any(l.startswith("./scripts/run.sh") for l in block) \
            or not any(l.startswith("./scripts/test.sh") for l in block):
        fail(f"the README does not open with the run and test commands: {block}")


def readme_txt_cases():
    convert = readme_txt.convert
    page = "\n".join([
        "# Title", "", "<!-- txt -->", "## First", "",
        "Some **bold** words and `code with  spaces`, see [First](#first) and",
        "[the site](https://example.net/x).", "",
        "- an item that goes", "  on over two lines",
        "- a second item", "", "```sh", "corvtune show", "```",
        "<!-- /txt -->", "", "## Left out", "", "Not in the text.", "",
        "<!-- txt -->", "### Second", "", "Back to [the first part](#first).", "<!-- /txt -->", ""])
    expected = "\n".join([
        "Corvane 3D Graphics Tweak Utility 2.5", "=====================================", "",
        "First", "=====", "",
        'Some bold words and code with  spaces, see "First" and the site',
        "(https://example.net/x).", "",
        "- an item that goes on over two lines", "- a second item", "",
        "    corvtune show", "",
        "Second", "------", "", "Back to the first part.", ""])
    got = convert(page, "2.5")
    if got != expected:
        fail(f"readme_txt: the small page gave\n{got}\ninstead of\n{expected}")

    # A path in code is never split across lines, however long the line.
    long_line = convert("<!-- txt -->\n" + "word " * 14 + "`C:\\Program Files\\Corvtune`\n"
                        + "<!-- /txt -->\n", "1")
    if "C:\\Program Files\\Corvtune" not in long_line:
        fail(f"readme_txt: a code span was split:\n{long_line}")

    refused = [
        ("no part", "# Title\n\nText.\n", "no part"),
        ("unclosed part", "<!-- txt -->\nText.\n", "without its"),
        ("part in part", "<!-- txt -->\n<!-- txt -->\n<!-- /txt -->\n", "inside a part"),
        ("end alone", "Text.\n<!-- /txt -->\n", "without its"),
        ("table", "<!-- txt -->\n| a | b |\n<!-- /txt -->\n", "a table"),
        ("picture", "<!-- txt -->\n![Main](docs/main.png)\n<!-- /txt -->\n", "a picture"),
        ("file link", "<!-- txt -->\nSee [this](docs/DEVELOPING.md).\n<!-- /txt -->\n",
         "does not ship with"),
        ("part left out", "## Out\n\n<!-- txt -->\nSee [Out](#out).\n<!-- /txt -->\n",
         "left out of README.txt"),
        ("no such heading", "<!-- txt -->\nSee [Gone](#gone).\n<!-- /txt -->\n", "no heading"),
        ("unended code", "<!-- txt -->\n```sh\nx\n<!-- /txt -->\n", "does not end"),
    ]
    for name, page, reason in refused:
        try:
            got = convert(page, "1")
            fail(f"readme_txt, {name}: accepted, giving\n{got}")
        except readme_txt.ReadmeError as e:
            if reason not in str(e):
                fail(f"readme_txt, {name}: refused with {e!r}, expected {reason!r}")


def readme_txt_real():
    with tempfile.TemporaryDirectory() as work:
        out = os.path.join(work, "README.txt")
        made = subprocess.run([sys.executable, os.path.join(root, "packaging", "readme_txt.py"),
                               os.path.join(root, "README.md"), "9.9", out],
                              capture_output=True, text=True)
        if made.returncode != 0:
            fail(f"README.txt could not be made: {made.stderr.strip()}")
            return
        text = read(out)
    for mark in ["](", "**", "`", "<!--", "|--", ".png", "docs/", ".md"]:
        if mark in text:
            fail(f"README.txt holds {mark!r}, which a reader of the installed copy cannot use")
    for number, line in enumerate(text.split("\n"), 1):
        if len(line) > 78 and not line.startswith("    "):
            fail(f"README.txt:{number} is {len(line)} characters long: {line}")
    # What a Windows player needs, each in a part of the README the marks
    # must keep in.
    for needed in ["9.9", "not signed", "Run anyway", "C:\\Program Files\\Corvtune",
                   "msiexec /x", "Settings > Apps", "PORTABLE.txt",
                   "%APPDATA%\\Corvtune\\cvtk.INI", "objdat.dat.original", "Restore",
                   "keep-copy", "corvtune.com", "Run as administrator", "Alt+F4"]:
        if needed not in " ".join(text.split()):
            fail(f"README.txt lacks {needed!r}")


def man_section(name):
    page = read(os.path.join(root, "packaging", "corvtune.6"))
    return page.split(f"\n.SH {name}\n", 1)[1].split("\n.SH ", 1)[0]


def roff_options(roff):
    """The long options named in roff lines."""
    return {o.replace("\\-", "-") for o in re.findall(r"\\-\\-([a-z][a-z\\-]*)", roff)}


def man_commands():
    """{command: its long options} from the manual page's SYNOPSIS."""
    commands = {}
    for entry in man_section("SYNOPSIS").split("\n.br\n"):
        lines = entry.strip().split("\n")
        head = re.match(r"^\.B corvtune (\S+)$", lines[0])
        if head:
            commands[head.group(1).replace("\\-", "-")] = roff_options("\n".join(lines[1:]))
    return commands


def manpage():
    options = roff_options

    def words(roff):
        return [w.replace("\\-", "-") for w in re.findall(r"[a-z][a-z\\-]*", roff)]

    commands = man_commands()
    if not {"use", "show", "set", "restore", "keep-copy"} <= set(commands):
        fail(f"man page: SYNOPSIS lists the commands {sorted(commands)}")

    described = {}
    for item in re.split(r"^\.TP\n", man_section("OPTIONS"), flags=re.M)[1:]:
        lines = item.strip().split("\n")
        named = {o.replace("\\-", "-") for o in options(lines[0])}
        # The commands an option is for: "(show, set, ...)." or "set:" after it.
        users = set()
        for line in lines[1:]:
            if re.match(r"^\.(B|BR|RB) ", line) and (line.endswith(":") or line.startswith(".RB (")):
                users |= {w for w in words(line[3:]) if w in commands}
        for option in named:
            described[option] = users
    for option, users in described.items():
        given = {c for c, opts in commands.items() if option in opts}
        if given and users != given:
            fail(f"man page: OPTIONS gives --{option} to {sorted(users)}, "
                 f"SYNOPSIS to {sorted(given)}")
    for command, opts in commands.items():
        for option in opts - set(described):
            fail(f"man page: --{option} of {command} is not in OPTIONS")


def notes():
    changes = os.path.join(root, "packaging", "changes.py")
    with tempfile.TemporaryDirectory() as work:
        log = os.path.join(work, "CHANGELOG.md")
        # "keep-copy" falls exactly where a hyphen-breaking wrap would cut it.
        item = "x" * 57 + " the keep-copy command and the dry-run, and nothing else at all"
        with open(log, "w", encoding="utf-8") as f:
            f.write(f"# Changes\n\n## 2.0 (2027-01-02)\n\n- {item}\n")
        made = {}
        for kind, extra in [("notes", ["unsigned"]), ("notes", ["signed"]), ("debian", [])]:
            out = os.path.join(work, "out")
            run = subprocess.run([sys.executable, changes, kind, log, "2.0", *extra, out],
                                 capture_output=True, text=True)
            if run.returncode != 0:
                fail(f"changes.py {kind} {extra}: {run.stderr.strip()}")
                continue
            text = read(out)
            made[(kind, *extra)] = text
            for word in ["keep-copy", "dry-run"]:
                if word not in text:
                    fail(f"changes.py {kind} {extra} breaks {word!r}:\n{text}")
        unsigned, signed = made.get(("notes", "unsigned"), ""), made.get(("notes", "signed"), "")
        if "not signed" not in unsigned or "Run anyway" not in unsigned:
            fail(f"the unsigned release's notes do not say so:\n{unsigned}")
        if "not signed" in signed or "are signed" not in signed:
            fail(f"the signed release's notes do not say so:\n{signed}")
        refused = subprocess.run([sys.executable, changes, "notes", log, "2.0",
                                  os.path.join(work, "out")], capture_output=True, text=True)
        if refused.returncode == 0:
            fail("changes.py notes made notes without being told whether the release is signed")


def program_commands(program):
    """{command: its long options} as the program's own help tells them."""
    def help_of(*words):
        run = subprocess.run([program, *words, "--help"], capture_output=True, text=True)
        if run.returncode != 0:
            fail(f"corvtune {' '.join(words)} --help ended with {run.returncode}: {run.stderr}")
        return run.stdout

    def section(text, title):
        """The indented lines under "title:", up to the next unindented line."""
        lines = text.split("\n")
        if f"{title}:" not in lines:
            return []
        start = lines.index(f"{title}:") + 1
        end = next((i for i in range(start, len(lines)) if lines[i] and not lines[i].startswith(" ")),
                   len(lines))
        return lines[start:end]

    names = [m.group(1) for line in section(help_of(), "Commands")
             if (m := re.match(r"^  ([a-z][a-z-]*)  ", line))]
    if not names:
        fail("the program's help names no commands")
    return {name: {m.group(1) for line in section(help_of(name), "Options")
                   if (m := re.search(r"--([a-z][a-z-]*)", line))}
            for name in names}


def bash_commands(text):
    commands = {}
    arms = text.split("case $command in", 1)[1]
    for names, body in re.findall(r"^    ([a-z][a-z| -]*)\)\n(.*?);;", arms, re.M | re.S):
        for name in names.split("|"):
            commands[name.strip()] = set(re.findall(r"--([a-z][a-z-]*)", body))
    listed = re.search(r"^        (use \|[a-z| -]*)\)", text, re.M)
    return commands, {n.strip() for n in listed.group(1).split("|")} if listed else set()


def zsh_commands(text):
    commands = {}
    arms = text.split("case $words[2] in", 1)[1]
    for name, body in re.findall(r"^    ([a-z][a-z-]*)\)\n(.*?);;", arms, re.M | re.S):
        commands[name] = set(re.findall(r"--([a-z][a-z-]*)", body))
    first = re.search(r"commands:command:\(\((.*?)\)\)", text)
    return commands, set(re.findall(r"([a-z][a-z-]*)\\:", first.group(1))) if first else set()


def fish_commands(text):
    names = re.search(r"^set -l commands (.*)$", text, re.M).group(1).split()
    commands = {name: set() for name in names}
    for used, option in re.findall(r'-n "__fish_seen_subcommand_from ([^"]*)".*? -l ([a-z][a-z-]*)', text):
        for name in (names if used.strip() == "$commands" else used.split()):
            commands.setdefault(name, set()).add(option)
    return commands, set(names)


def commands():
    if len(sys.argv) != 3:
        sys.exit("usage: docs_test.py commands PROGRAM")
    truth = {name: options - {"help"} for name, options in program_commands(sys.argv[2]).items()}
    sources = {"the manual page's SYNOPSIS": (man_commands(), set(man_commands()))}
    for name, reader in [("bash", bash_commands), ("zsh", zsh_commands), ("fish", fish_commands)]:
        file = {"bash": "corvtune.bash-completion", "zsh": "corvtune.zsh-completion",
                "fish": "corvtune.fish"}[name]
        sources[f"the {name} completion"] = reader(read(os.path.join(root, "packaging", file)))
    for source, (options_of, offered) in sources.items():
        if offered != set(truth):
            fail(f"{source} offers the commands {sorted(offered)}; the program has {sorted(truth)}")
        for name, options in truth.items():
            got = options_of.get(name, set()) - {"help"}
            if got != options:
                fail(f"{source}: {name} has {sorted(got)}; the program's help {sorted(options)}")


checks = {"links": [links], "readme-txt": [readme_txt_cases, readme_txt_real],
          "manpage": [manpage], "notes": [notes], "commands": [commands]}
if len(sys.argv) < 2 or sys.argv[1] not in checks:
    sys.exit(f"usage: docs_test.py {'|'.join(checks)}")
for check in checks[sys.argv[1]]:
    check()
if failures:
    sys.exit(f"{len(failures)} failed")
print(f"{sys.argv[1]}: passed")
