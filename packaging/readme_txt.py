#!/usr/bin/env python3
"""Makes README.txt, the plain-text README of the Windows release files, from
the parts of README.md between "<!-- txt -->" and "<!-- /txt -->":

    readme_txt.py README.md VERSION OUT

Headings are underlined, inline marks dropped, paragraphs and list items
wrapped again, code blocks indented. A link within the README becomes its
text (quoted when it names a heading), a web link its text and address. A
part that holds what plain text cannot show or a reader of the installed
copy cannot follow (a table, a picture, a link to another file, a link to a
part of the README left out) is refused, so the release is not made with it.
"""
import re
import sys
import textwrap

START, END = "<!-- txt -->", "<!-- /txt -->"
WIDTH = 76
TITLE = "Corvane 3D Graphics Tweak Utility"


class ReadmeError(Exception):
    pass


def slug(heading):
    """The anchor a Markdown renderer gives a heading, as links name it."""
    text = re.sub(r"[`*]", "", heading).strip().lower()
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


def anchors(lines):
    """{line index: (anchor, heading)} for every heading, anchors numbered as
    renderers number repeated ones."""
    seen, out = {}, {}
    fenced = False
    for index, line in enumerate(lines):
        if line.startswith("```"):
            fenced = not fenced
        heading = None if fenced else re.match(r"^#{1,6} (.*)$", line)
        if heading:
            base = slug(heading.group(1))
            n = seen.get(base, 0)
            seen[base] = n + 1
            out[index] = (base if n == 0 else f"{base}-{n}", heading.group(1).strip())
    return out


def parts(lines):
    """The indices of the lines between the marks, a None between parts."""
    out, inside = [], False
    for index, line in enumerate(lines):
        if line.strip() == START:
            if inside:
                raise ReadmeError(f"line {index + 1}: {START} inside a part")
            inside = True
            if out:
                out.append(None)
        elif line.strip() == END:
            if not inside:
                raise ReadmeError(f"line {index + 1}: {END} without its {START}")
            inside = False
        elif inside:
            out.append(index)
    if inside:
        raise ReadmeError(f"{START} without its {END}")
    if not out:
        raise ReadmeError(f"no part between {START} and {END}")
    return out


def inline(text, kept_headings, all_headings):
    """Plain text for one paragraph's words."""
    def link(match):
        words, target = match.group(1), match.group(2)
        if match.group(0).startswith("!"):
            raise ReadmeError(f"a picture: {match.group(0)}")
        if target.startswith(("http://", "https://")):
            return f"{words} ({target})"
        if target.startswith("#"):
            name = target[1:]
            if name not in all_headings:
                raise ReadmeError(f"a link to no heading: {match.group(0)}")
            if name not in kept_headings:
                raise ReadmeError(f"a link to a part left out of README.txt: {match.group(0)}")
            plain = re.sub("\x01(\\d+)\x01", lambda m: spans[int(m.group(1))], words)
            return f'"{plain}"' if plain.lower() == kept_headings[name].lower() else words
        raise ReadmeError(f"a link to a file README.txt does not ship with: {match.group(0)}")

    # Code spans are taken as they are: marks are read only outside them.
    # Their blanks become NUL for now, so that wrapping never splits a path
    # or a command; fill() puts them back.
    spans = []

    def hold(match):
        spans.append(match.group(1).replace(" ", "\0"))
        return f"\x01{len(spans) - 1}\x01"

    text = re.sub(r"`([^`]*)`", hold, text)
    text = re.sub(r"!?\[([^\]]*)\]\(([^)]*)\)", link, text)
    text = re.sub(r"\*\*(.+?)\*\*", r"\1", text)
    return re.sub("\x01(\\d+)\x01", lambda m: spans[int(m.group(1))], text)


def fill(text, first, rest):
    return textwrap.fill(text, WIDTH, initial_indent=first, subsequent_indent=rest,
                         break_on_hyphens=False, break_long_words=False).replace("\0", " ")


def convert(markdown, version):
    lines = markdown.split("\n")
    headings = anchors(lines)
    kept = parts(lines)
    all_headings = dict(headings.values())
    kept_headings = dict(headings[i] for i in kept if i in headings)
    body = ["" if i is None else lines[i] for i in kept]

    title = f"{TITLE} {version}"
    out = [title, "=" * len(title), ""]
    block, kind = [], None

    def flush():
        nonlocal block, kind
        if block:
            text = " ".join(l.strip() for l in block)
            if kind == "item":
                out.append(fill(inline(text[2:], kept_headings, all_headings), "- ", "  "))
            else:
                out.append(fill(inline(text, kept_headings, all_headings), "", ""))
        block, kind = [], None

    def gap():
        if out[-1] != "":
            out.append("")

    fenced = False
    for line in body:
        if line.startswith("```"):
            flush()
            if not fenced:
                gap()
            fenced = not fenced
            continue
        if fenced:
            out.append(("    " + line).rstrip())
            continue
        if line.startswith("|"):
            raise ReadmeError(f"a table: {line}")
        if line.lstrip().startswith("<!--"):
            raise ReadmeError(f"a comment inside a part: {line}")
        heading = re.match(r"^(#{2,6}) (.*)$", line)
        if heading:
            flush()
            gap()
            text = inline(heading.group(2), kept_headings, all_headings)
            out += [text, ("=" if len(heading.group(1)) == 2 else "-") * len(text), ""]
        elif not line.strip():
            flush()
            gap()
        elif line.startswith("- "):
            flush()
            block, kind = [line], "item"
        else:
            if kind is None:
                kind = "paragraph"
            block.append(line)
    flush()
    if fenced:
        raise ReadmeError("a code block that does not end")
    return "\n".join(out).rstrip("\n") + "\n"


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: readme_txt.py README.md VERSION OUT")
    source, version, target = sys.argv[1:]
    try:
        text = convert(open(source, encoding="utf-8").read(), version)
    except ReadmeError as e:
        sys.exit(f"{source}: {e}")
    open(target, "w", encoding="utf-8").write(text)


if __name__ == "__main__":
    main()
