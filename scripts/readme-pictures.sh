#!/usr/bin/env bash
# Makes the README's two pictures again from the staged programs, with one record of a list
# file in code page 932:
#   docs/main-window.png    ozn opened with the list file under a virtual X display, its
#                           window grabbed by tools/window_grab
#   docs/printed-sheet.png  the same record printed by ozn's batch hand-off on the cups-pdf
#                           queue of scripts/start-cups.sh, the PDF's page turned into pixels
# Not part of the test command.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh xvfb xdotool
bash scripts/build.sh >/dev/null
out_folder="$(bash scripts/start-cups.sh | tail -1)"
queue="${OZN_E2E_QUEUE:-ozn-e2e-pdf}"

ozn="$PWD/build/stage/ozn30/ozn"
grab="$PWD/build/tools/ozn_window_grab"
mkdir -p docs
home="$(mktemp -d /tmp/ozn-pictures-XXXXXX)"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$home"
}
trap cleanup EXIT
mkdir -p "$home/.config" "$home/Desktop" "$home/run"
chmod 700 "$home/run"
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DESKTOP_DIR="$home/Desktop" XDG_RUNTIME_DIR="$home/run"
export LANG=C.UTF-8 QT_LOGGING_RULES="ozn.startup.info=true"

# Paper row 3 (A4), one copy, 御祝 from the inscription registry, the giver's name.
record='03,,1,,01:御祝,,,,山田　太郎,,,,, '
printf '%s\r\n' "$record" | iconv -f UTF-8 -t CP932 >"$home/record.csv"
data="$home/熨斗紙_Data"
mkdir -p "$data/MEIBO"
cp "$home/record.csv" "$data/MEIBO/meibo.csv"

# Waits until a file holds a text; fails after the given seconds.
wait_for_text() {
  local file="$1" text="$2" seconds="$3"
  for _ in $(seq $((seconds * 10))); do
    grep -q "$text" "$file" 2>/dev/null && return 0
    sleep 0.1
  done
  echo "readme-pictures: no \"$text\" in $file after ${seconds}s:" >&2
  cat "$file" >&2
  return 1
}

# --- The main window with the record in it.
display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1600x1200x24 -nolisten tcp >"$home/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do DISPLAY="$display" xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
DISPLAY="$display" QT_QPA_PLATFORM=xcb "$ozn" "$home/record.csv" >/dev/null 2>"$home/ozn.log" &
ozn_pid=$!
pids+=("$ozn_pid")
wait_for_text "$home/ozn.log" "main window shown" 30
window="$(DISPLAY="$display" xdotool search --sync --onlyvisible --pid "$ozn_pid" | head -1)"
sleep 1 # the preview's pictures settle
DISPLAY="$display" QT_QPA_PLATFORM=xcb "$grab" "$window" docs/main-window.png
kill "$ozn_pid"
echo "docs/main-window.png"

# --- The sheet the record prints: the batch hand-off, at once onto the queue, with mizuhiki.
touch "$home/before-print"
PRINTER="$queue" QT_QPA_PLATFORM=offscreen "$ozn" "MEIBO,3,1,1" >/dev/null 2>"$home/batch.log" ||
  { cat "$home/batch.log" >&2; exit 1; }
pdf=""
for _ in $(seq 600); do
  pdf="$(find "$out_folder" -maxdepth 1 -name '*.pdf' -newer "$home/before-print" | head -1)"
  if [ -n "$pdf" ] && [ -z "$(lpstat -o "$queue" 2>/dev/null)" ]; then break; fi
  sleep 0.1
done
[ -n "$pdf" ] || { echo "readme-pictures: the queue $queue wrote no PDF" >&2; exit 1; }
sleep 0.5 # cups-pdf closes the file after the job leaves the queue
pdftoppm -r 60 -png -singlefile "$pdf" docs/printed-sheet
rm -f "$pdf"
echo "docs/printed-sheet.png"
