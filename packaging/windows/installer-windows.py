#!/usr/bin/env python3
"""Adds the installer's own windows to an .msi that wixl made.

    installer-windows.py INSTALLER.msi

wixl writes no dialogs, and an installer without them, started by a double
click, shows nothing at all: no progress, no end, nothing that says where
the program went. These tables give it two windows, a progress window while
it installs or removes and a last page that says what was done (and, after
an install, where the program is and offers to start it), plus a page for
an installer that stopped. A quiet install (msiexec /qn) and the basic
interface (/qb, /passive) never run the installer's own windows, so they
behave as before; neither starts the program.

The tables go in with msibuild, one .idt file each (tab-separated: column
names, column types, table name and keys, then the rows).
"""

import os
import subprocess
import sys
import tempfile

# Sizes in installer units (about a quarter of the dialog font's mean width
# across, an eighth of its height down).
WIDTH, HEIGHT = 330, 150
MARGIN = 16
TEXT_WIDTH = WIDTH - 2 * MARGIN
BUTTON_W, BUTTON_H = 66, 17
BUTTON_X, BUTTON_Y = WIDTH - MARGIN - BUTTON_W, HEIGHT - 25
RULE_Y = BUTTON_Y - 8

# Control attributes.
VISIBLE, ENABLED, PROGRESS95, NO_PREFIX = 1, 2, 65536, 131072
SHOWN = VISIBLE | ENABLED | NO_PREFIX
HIDDEN = ENABLED | NO_PREFIX  # shown by a condition below
# Dialog attributes.
DLG_VISIBLE, DLG_MODAL, DLG_MINIMIZE = 1, 2, 4

# Removing sets REMOVE to ALL in capitals (msiexec /x, the uninstall entry);
# Wine's case-blind comparison does not match it, the plain one does.
REMOVING = 'REMOVE="ALL"'
INSTALLING = "NOT " + REMOVING
TITLE = "[ProductName] Setup"

dialogs = [
    # Modeless, so the installation runs while it is on screen.
    ("ProgressDlg", 50, 50, WIDTH, 90, DLG_VISIBLE | DLG_MINIMIZE, TITLE,
     "ActionText", None, None),
    ("ExitDlg", 50, 50, WIDTH, HEIGHT, DLG_VISIBLE | DLG_MODAL | DLG_MINIMIZE, TITLE,
     "StartBox", "Finish", "Finish"),
    ("FatalErrorDlg", 50, 50, WIDTH, HEIGHT, DLG_VISIBLE | DLG_MODAL | DLG_MINIMIZE, TITLE,
     "Finish", "Finish", "Finish"),
]


# A text shown when the condition holds; always, without one.
def heading(dialog, name, text, condition=None):
    return ((dialog, name, "Text", MARGIN, 14, TEXT_WIDTH, 14, HIDDEN if condition else SHOWN,
             None, "{\\CorvTitle}" + text, None, None),
            condition and (dialog, name, "Show", condition))


def body(dialog, name, text, condition=None):
    return ((dialog, name, "Text", MARGIN, 36, TEXT_WIDTH, 40, HIDDEN if condition else SHOWN,
             None, text, None, None),
            condition and (dialog, name, "Show", condition))


def finish(dialog, next_control):
    return (dialog, "Finish", "PushButton", BUTTON_X, BUTTON_Y, BUTTON_W, BUTTON_H, SHOWN, None,
            "Finish", next_control, None)


def rule(dialog):
    return (dialog, "Rule", "Line", 0, RULE_Y, WIDTH, 0, VISIBLE, None, None, None, None)


shown_when = []
controls = []
for control, condition in (
        heading("ProgressDlg", "InstallingHeading", "Installing [ProductName]", INSTALLING),
        heading("ProgressDlg", "RemovingHeading", "Removing [ProductName]", REMOVING),
        heading("ExitDlg", "InstalledHeading", "[ProductName] is installed", INSTALLING),
        body("ExitDlg", "InstalledBody",
             "Start it from the Start menu. Its files are in [INSTALLDIR]", INSTALLING),
        heading("ExitDlg", "RemovedHeading", "[ProductName] is removed", REMOVING),
        body("ExitDlg", "RemovedBody",
             "Its files and its Start menu entry are gone. The game keeps the ranges you "
             "saved, and your settings are left where they were.", REMOVING),
        heading("FatalErrorDlg", "StoppedHeading", "Setup stopped before it was finished"),
        body("FatalErrorDlg", "StoppedBody",
             "Everything Setup had changed on this computer was put back: it is as it was "
             "before Setup started."),
):
    controls.append(control)
    if condition:
        shown_when.append(condition)

controls += [
    # The action being run, and the bar the installer moves.
    ("ProgressDlg", "ActionText", "Text", MARGIN, 36, TEXT_WIDTH, 12, SHOWN, None, None,
     None, None),
    ("ProgressDlg", "ProgressBar", "ProgressBar", MARGIN, 54, TEXT_WIDTH, 12,
     VISIBLE | PROGRESS95, None, "Progress", None, None),
    ("ExitDlg", "StartBox", "CheckBox", MARGIN, 84, TEXT_WIDTH, 17, SHOWN,
     "LAUNCHPROGRAM", "Start [ProductName]", "Finish", None),
    rule("ExitDlg"),
    finish("ExitDlg", "StartBox"),
    rule("FatalErrorDlg"),
    finish("FatalErrorDlg", None),
]
shown_when.append(("ExitDlg", "StartBox", "Hide", REMOVING))

events = [
    # Started before the page closes, while the installer still knows the
    # file; it runs as the player, as this part of the installer does.
    ("ExitDlg", "Finish", "DoAction", "StartProgram", "LAUNCHPROGRAM AND " + INSTALLING, 1),
    ("ExitDlg", "Finish", "EndDialog", "Return", "1", 2),
    ("FatalErrorDlg", "Finish", "EndDialog", "Exit", "1", 1),
]

mappings = [
    ("ProgressDlg", "ActionText", "ActionText", "Text"),
    ("ProgressDlg", "ProgressBar", "SetProgress", "Progress"),
]

tables = {
    "Dialog": ("Dialog\tHCentering\tVCentering\tWidth\tHeight\tAttributes\tTitle\t"
               "Control_First\tControl_Default\tControl_Cancel",
               "s72\ti2\ti2\ti2\ti2\tI4\tL128\ts50\tS50\tS50", "Dialog", dialogs),
    "Control": ("Dialog_\tControl\tType\tX\tY\tWidth\tHeight\tAttributes\tProperty\tText\t"
                "Control_Next\tHelp",
                "s72\ts50\ts20\ti2\ti2\ti2\ti2\tI4\tS72\tL0\tS50\tL50", "Dialog_\tControl",
                controls),
    "ControlCondition": ("Dialog_\tControl_\tAction\tCondition", "s72\ts50\ts50\ts255",
                         "Dialog_\tControl_\tAction\tCondition", shown_when),
    "ControlEvent": ("Dialog_\tControl_\tEvent\tArgument\tCondition\tOrdering",
                     "s72\ts50\ts50\ts255\tS255\tI2",
                     "Dialog_\tControl_\tEvent\tArgument\tCondition", events),
    "EventMapping": ("Dialog_\tControl_\tEvent\tAttribute", "s72\ts50\ts50\ts50",
                     "Dialog_\tControl_\tEvent", mappings),
    "CheckBox": ("Property\tValue", "s72\tS64", "Property", [("LAUNCHPROGRAM", "1")]),
    "TextStyle": ("TextStyle\tFaceName\tSize\tColor\tStyleBits", "s72\ts32\ti2\tI4\tI2",
                  "TextStyle", [("CorvText", "Tahoma", 8, None, None),
                                ("CorvTitle", "Tahoma", 9, None, 1)]),
}

queries = [
    # Shown before the installation runs and left up while it does; the
    # last page after it succeeded (-1) or failed (-3).
    "INSERT INTO `InstallUISequence` (`Action`, `Sequence`) VALUES ('ProgressDlg', 1290)",
    "INSERT INTO `InstallUISequence` (`Action`, `Sequence`) VALUES ('ExitDlg', -1)",
    "INSERT INTO `InstallUISequence` (`Action`, `Sequence`) VALUES ('FatalErrorDlg', -3)",
    "INSERT INTO `Property` (`Property`, `Value`) VALUES ('DefaultUIFont', 'CorvText')",
    # The last page's box starts ticked.
    "INSERT INTO `Property` (`Property`, `Value`) VALUES ('LAUNCHPROGRAM', '1')",
]


def cell(value):
    if value is None:
        return ""
    text = str(value)
    # Tabs and line ends are the format's own; .idt escapes them.
    return text.replace("\t", "\x10").replace("\r", "\x11").replace("\n", "\x19")


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: installer-windows.py INSTALLER.msi")
    msi = sys.argv[1]
    with tempfile.TemporaryDirectory() as work:
        args = ["msibuild", msi]
        for name, (columns, types, keys, rows) in tables.items():
            path = os.path.join(work, name + ".idt")
            with open(path, "w", encoding="cp1252", newline="\r\n") as f:
                f.write(columns + "\n" + types + "\n" + name + "\t" + keys + "\n")
                for row in rows:
                    f.write("\t".join(cell(v) for v in row) + "\n")
            args += ["-i", path]
        for query in queries:
            args += ["-q", query]
        subprocess.run(args, check=True)


if __name__ == "__main__":
    main()
