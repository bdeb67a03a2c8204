#!/usr/bin/env bash
# Wine on a bare X display (no window manager): Wine draws the window
# frames and captions itself, as Windows does, so the program's own caption
# painting shows. Applies to the prefix in WINEPREFIX.
set -euo pipefail
key='HKCU\Software\Wine\X11 Driver'
wine reg add "$key" /v Decorated /t REG_SZ /d N /f >/dev/null 2>&1
wine reg add "$key" /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
