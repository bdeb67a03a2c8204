#!/usr/bin/env python3
"""Makes the release histories from CHANGELOG.md, the one change log:

    changes.py debian   CHANGELOG.md VERSION OUT            Debian change log
    changes.py metainfo CHANGELOG.md VERSION TEMPLATE OUT   @RELEASES@ filled in
    changes.py notes    CHANGELOG.md VERSION signed|unsigned OUT
                                                            this version's notes

An entry is "## VERSION (YYYY-MM-DD)" followed by "- " items, which may go on
over indented lines. The newest entry must be VERSION: a release whose
history does not name it is refused. The notes say whether the release's
Windows files are signed, since an unsigned one makes Windows warn first.
"""
import datetime
import re
import sys
import textwrap
from xml.sax.saxutils import escape

MAINTAINER = "The Corvtune developers <corvtune@example.org>"


def read_entries(path):
    entries = []
    for line in open(path, encoding="utf-8"):
        line = line.rstrip("\n")
        heading = re.match(r"^## (\S+) \((\d{4}-\d{2}-\d{2})\)$", line)
        if heading:
            entries.append({"version": heading.group(1),
                            "date": datetime.date.fromisoformat(heading.group(2)),
                            "items": []})
        elif not entries:
            continue
        elif line.startswith("- "):
            entries[-1]["items"].append(line[2:].strip())
        elif line.startswith("  ") and entries[-1]["items"]:
            entries[-1]["items"][-1] += " " + line.strip()
        elif line.strip():
            sys.exit(f"{path}: cannot read the line {line!r}")
    return entries


def wrap(text, first, rest):
    # Never at a hyphen: "keep-copy" is a command a reader types.
    return textwrap.fill(text, 78, initial_indent=first, subsequent_indent=rest,
                         break_on_hyphens=False, break_long_words=False)


def debian(entries):
    out = []
    for e in entries:
        out.append(f"corvtune ({e['version']}) unstable; urgency=medium\n\n")
        for item in e["items"]:
            out.append(wrap(item, "  * ", "    ") + "\n")
        when = datetime.datetime.combine(e["date"], datetime.time(), datetime.timezone.utc)
        out.append(f"\n -- {MAINTAINER}  {when.strftime('%a, %d %b %Y %H:%M:%S +0000')}\n\n")
    return "".join(out).rstrip("\n") + "\n"


def metainfo(entries, template):
    lines = []
    for e in entries:
        lines.append(f'    <release version="{e["version"]}" date="{e["date"].isoformat()}">')
        lines.append("      <description>")
        lines.append("        <ul>")
        lines += [f"          <li>{escape(item)}</li>" for item in e["items"]]
        lines.append("        </ul>")
        lines.append("      </description>")
        lines.append("    </release>")
    return template.replace("    @RELEASES@", "\n".join(lines))


SIGNED = ("The Windows files (the .msi, corvtune.exe and corvtune.com) are signed: "
          "Properties > Digital Signatures shows \"The Corvtune developers\".")
UNSIGNED = ("The Windows files (the .msi, corvtune.exe and corvtune.com) are not signed, "
            "so Windows warns about an unknown publisher: SmartScreen's \"Windows protected "
            "your PC\" (choose \"More info\", then \"Run anyway\"), and \"Publisher: "
            "Unknown\" when the installer asks for an administrator. Check the file "
            "against SHA256SUMS first.")


def notes(entry, signed):
    text = f"# Corvane 3D Graphics Tweak Utility {entry['version']} ({entry['date'].isoformat()})\n\n"
    text += wrap(SIGNED if signed else UNSIGNED, "", "") + "\n\n"
    for item in entry["items"]:
        text += wrap(item, "- ", "  ") + "\n"
    return text


def main():
    kind, path, version = sys.argv[1:4]
    entries = read_entries(path)
    if not entries or entries[0]["version"] != version:
        newest = entries[0]["version"] if entries else "nothing"
        sys.exit(f"The version is {version} (CMakeLists.txt) but the newest entry of "
                 f"CHANGELOG.md is {newest}: add the entry for {version}")
    if kind == "debian":
        text = debian(entries)
    elif kind == "metainfo":
        text = metainfo(entries, open(sys.argv[4], encoding="utf-8").read())
    elif kind == "notes":
        if len(sys.argv) != 6 or sys.argv[4] not in ("signed", "unsigned"):
            sys.exit("usage: changes.py notes CHANGELOG.md VERSION signed|unsigned OUT")
        text = notes(entries[0], sys.argv[4] == "signed")
    else:
        sys.exit(f"unknown kind {kind}")
    open(sys.argv[-1], "w", encoding="utf-8").write(text)


if __name__ == "__main__":
    main()
