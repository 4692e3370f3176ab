#!/usr/bin/env bash
# Starts the print service when it is not running and adds the PDF queues the end-to-end
# printing tests print on: the sheet queue, and a second one that stands for a separate
# log printer. Idempotent: a second run only checks.
#
# Each queue writes its PDF files into a fixed folder of its own (not the user's home), set
# in the queue's own cups-pdf configuration file. Prints the sheet queue's folder on its
# last line.
set -euo pipefail

QUEUE="${OZN_E2E_QUEUE:-ozn-e2e-pdf}"
OUT="${OZN_E2E_OUT:-/var/spool/cups-pdf-ozn}"
LOG_QUEUE="${OZN_E2E_LOG_QUEUE:-ozn-e2e-log}"
LOG_OUT="${OZN_E2E_LOG_OUT:-/var/spool/cups-pdf-ozn-log}"
PPD=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
    SUDO="sudo -n"
  else
    echo "start-cups.sh: needs root (or password-less sudo) to start cupsd and add the queue" >&2
    exit 1
  fi
fi

if ! command -v cupsd >/dev/null || [ ! -x /usr/lib/cups/backend/cups-pdf ] || ! command -v pdftoppm >/dev/null; then
  bash "$(dirname "$0")/install-deps.sh"
fi

running() { lpstat -r 2>/dev/null | grep -q 'is running' && ! lpstat -r 2>/dev/null | grep -q 'not running'; }

if ! running; then
  # Without a service manager (containers, CI) the daemon is started directly.
  if command -v systemctl >/dev/null && [ -d /run/systemd/system ]; then
    $SUDO systemctl start cups || true
  fi
  if ! running; then
    $SUDO mkdir -p /run/cups
    $SUDO /usr/sbin/cupsd
  fi
  for _ in $(seq 1 100); do
    running && break
    sleep 0.1
  done
  if ! running; then
    echo "start-cups.sh: cupsd did not come up" >&2
    exit 1
  fi
fi

# A queue with its own cups-pdf settings: a fixed output folder, files named by the job title.
add_queue() {
  local queue="$1" out="$2"
  local conf="/etc/cups/cups-pdf-${queue}.conf"
  local want_conf="Out ${out}
AnonDirName ${out}
Label 0
UserUMask 0022
Grp lpadmin
DecodeHexStrings 1"
  if [ ! -f "$conf" ] || [ "$(cat "$conf")" != "$want_conf" ]; then
    printf '%s\n' "$want_conf" | $SUDO tee "$conf" >/dev/null
  fi
  $SUDO mkdir -p "$out"
  $SUDO chmod 1777 "$out"
  if ! lpstat -p "$queue" >/dev/null 2>&1; then
    $SUDO lpadmin -p "$queue" -E -v "cups-pdf:/${queue}" -P "$PPD"
  fi
  $SUDO cupsenable "$queue" 2>/dev/null || true
  $SUDO cupsaccept "$queue" 2>/dev/null || true
}

add_queue "$QUEUE" "$OUT"
add_queue "$LOG_QUEUE" "$LOG_OUT"

echo "$OUT"
