#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
if [ ! -x build/app/corvtune ]; then
  echo "Built the core; the program's windows are not part of this build yet." >&2
  exit 0
fi
exec build/app/corvtune
