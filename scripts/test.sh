#!/usr/bin/env bash
# Installs, builds and runs every test (ctest), the end-to-end printing tests included.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
bash scripts/start-cups.sh >/dev/null
cd build
ctest --output-on-failure -j"$(nproc)"
