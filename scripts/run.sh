#!/usr/bin/env bash
# Installs, builds and starts the sheet editor from the staged program folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
exec build/stage/ozn30/ozn "$@"
