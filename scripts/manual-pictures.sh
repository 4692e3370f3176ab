#!/usr/bin/env bash
# Makes the manual's pictures of MEIBO again from the staged MEIBO:
#   assets/hlp-meibo-mapping.png   MEIBO started with a customer's list (a CSV file with a
#                                  header row) under a virtual X display, the mapping
#                                  window grabbed by tools/window_grab
#   assets/hlp-meibo-pdf.png       MEIBO's window with a list on four papers, its
#                                  "PDFファイル" button beside "印　　刷"
# Not part of the test command.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh xvfb xdotool
cmake --build build --target MEIBO ozn_window_grab >/dev/null

meibo="$PWD/build/stage/ozn30/MEIBO"
grab="$PWD/build/tools/ozn_window_grab"
home="$(mktemp -d /tmp/ozn-manual-XXXXXX)"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$home"
}
trap cleanup EXIT
mkdir -p "$home/.config" "$home/Desktop" "$home/run"
chmod 700 "$home/run"
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DESKTOP_DIR="$home/Desktop" XDG_RUNTIME_DIR="$home/run"
export LANG=C.UTF-8

# A customer's list as it comes: company, title, 姓 and 名 apart, copies, inscription; a
# person without a company and a company without a person.
printf '%s\r\n' '会社名,役職,姓,名,部数,表書き' \
  '株式会社山田商事,代表取締役,山田,太郎,2,御歳暮' \
  ',,佐藤,花子,1,御歳暮' \
  '鈴木工業株式会社,部長,鈴木,一郎,3,御歳暮' \
  '有限会社田中商店,,,,1,御歳暮' \
  ',,髙橋,次郎,1,御歳暮' >"$home/お歳暮名簿.csv"

display=":$((200 + RANDOM % 100))"
Xvfb "$display" -screen 0 1600x1200x24 -nolisten tcp >"$home/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do DISPLAY="$display" xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
DISPLAY="$display" QT_QPA_PLATFORM=xcb "$meibo" "$home/お歳暮名簿.csv" >/dev/null 2>"$home/meibo.log" &
pids+=($!)
window="$(DISPLAY="$display" timeout 30 xdotool search --sync --onlyvisible --name '列の割り当て' | head -1)"
sleep 1
DISPLAY="$display" QT_QPA_PLATFORM=xcb "$grab" "$window" assets/hlp-meibo-mapping.png
echo "assets/hlp-meibo-mapping.png"

# MEIBO's own window over a list on four papers, for the PDF button.
kill "${pids[-1]}" 2>/dev/null || true
printf '%s\r\n' '03,,2,,01:御祝,,,,山田太郎,,,,, ' '02,,1,,06:御歳暮,,,株式会社山田商事,鈴木一郎,,,,, ' \
  '13,,1,,01:御祝,,,,佐藤花子,,,,, ' '06,,3,,05:御礼,,,,髙橋次郎,,,,, ' | iconv -f utf-8 -t cp932 >"$home/list.lst"
mkdir -p "$home/熨斗紙_Data/MEIBO"
mv "$home/list.lst" "$home/熨斗紙_Data/MEIBO/list.lst"
DISPLAY="$display" QT_QPA_PLATFORM=xcb "$meibo" >/dev/null 2>"$home/meibo2.log" &
pids+=($!)
window="$(DISPLAY="$display" timeout 30 xdotool search --sync --onlyvisible --name 'MEIBO - Orizen' | head -1)"
sleep 1
DISPLAY="$display" QT_QPA_PLATFORM=xcb "$grab" "$window" assets/hlp-meibo-pdf.png
echo "assets/hlp-meibo-pdf.png"
