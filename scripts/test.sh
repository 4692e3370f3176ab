#!/usr/bin/env bash
# Installs, builds and runs every test (ctest), the end-to-end printing tests included.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
if [ -x scripts/start-cups.sh ]; then bash scripts/start-cups.sh; fi
cd build
ctest --output-on-failure -j"$(nproc)"
