#!/usr/bin/env bash
# Installs the built tree into a temporary root, checks the program folder, the launchers,
# the desktop entries, the icons, the AppStream metadata and the documents, then starts the installed ozn offscreen with a
# temporary home until its main window is up.
#   install_test.sh <build folder>
set -uo pipefail
build="$(cd "$1" && pwd)"
tmp="$(mktemp -d)"
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

root="$tmp/root"
if ! DESTDIR="$root" cmake --install "$build" --prefix /usr >"$tmp/install.log" 2>&1; then
  cat "$tmp/install.log" >&2
  echo "FAIL: cmake --install" >&2
  exit 1
fi
prefix="$root/usr"
folder="$prefix/lib/ozn30"

# The program folder is one unit: programs, pictures, tables and the manual side by side.
for f in ozn MEIBO turn libenroll vuVezer; do
  [ -x "$folder/$f" ] || fail "program $f missing from $folder"
done
for f in hlp.htm name_db.csv ijitai_db.csv 0.gif v9.gif vm3.gif vo5.gif 19.gif H00 Hm01; do
  [ -s "$folder/$f" ] || fail "$f missing from $folder"
done
[ -e "$folder/熨斗紙_Data" ] && fail "a data folder was installed into the program folder"

# Launchers resolve to the installed programs.
for f in ozn MEIBO; do
  [ -x "$prefix/bin/$f" ] || fail "launcher $f missing"
  [ "$(readlink -f "$prefix/bin/$f")" = "$(readlink -f "$folder/$f")" ] || fail "launcher $f does not resolve to $folder/$f"
done

# Desktop entries: valid, Japanese names, icons that exist, ozn offered for CSV files.
apps="$prefix/share/applications"
if ! command -v desktop-file-validate >/dev/null; then
  fail "desktop-file-validate is not installed (scripts/install-deps.sh installs it)"
fi
for entry in ozn30 ozn30-meibo; do
  d="$apps/$entry.desktop"
  if [ ! -f "$d" ]; then fail "$d missing"; continue; fi
  command -v desktop-file-validate >/dev/null && { desktop-file-validate "$d" >&2 || fail "$entry.desktop does not validate"; }
  LC_ALL=C grep -q '^Name\[ja\]=.*[^ -~]' "$d" || fail "$entry.desktop has no Japanese name"
  icon="$(sed -n 's/^Icon=//p' "$d")"
  for side in 16 32 48 256; do
    png="$prefix/share/icons/hicolor/${side}x${side}/apps/$icon.png"
    [ -s "$png" ] || { fail "icon $png missing"; continue; }
    [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "$png is no PNG"
  done
done
grep -qx 'Exec=ozn %f' "$apps/ozn30.desktop" || fail "ozn30.desktop does not pass the file to ozn"
grep -qx 'MimeType=text/csv;' "$apps/ozn30.desktop" || fail "ozn30.desktop is not offered for CSV files"
grep -qx 'Exec=MEIBO %f' "$apps/ozn30-meibo.desktop" || fail "ozn30-meibo.desktop does not start MEIBO with the file"
grep -q '^MimeType=.*application/vnd.openxmlformats-officedocument.spreadsheetml.sheet;' "$apps/ozn30-meibo.desktop" \
  || fail "ozn30-meibo.desktop is not offered for spreadsheets"

# AppStream metadata: valid, and naming the two desktop entries.
if ! command -v appstreamcli >/dev/null; then
  fail "appstreamcli is not installed (scripts/install-deps.sh installs it)"
else
  launched=""
  for m in "$prefix"/share/metainfo/*.metainfo.xml; do
    [ -f "$m" ] || { fail "no AppStream metadata in $prefix/share/metainfo"; continue; }
    appstreamcli validate --no-net "$m" >&2 || fail "$(basename "$m") does not validate"
    launched+=" $(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$m")"
  done
  for entry in ozn30.desktop ozn30-meibo.desktop; do
    [[ " $launched " == *" $entry "* ]] || fail "no AppStream metadata launches $entry"
  done
  # The metadata and the desktop entries as a software centre sees them together.
  appstreamcli validate-tree --no-net "$root" >&2 || fail "the installed tree's AppStream data does not validate"
fi

# Documents: machine-readable copyright, a changelog of this version, manual pages that
# render without a warning.
doc="$prefix/share/doc/ozn30"
head -n 1 "$doc/copyright" 2>/dev/null | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  || fail "$doc/copyright is missing or not machine-readable"
grep -q '^License: Expat$' "$doc/copyright" 2>/dev/null || fail "$doc/copyright does not give the MIT (Expat) licence"
if gzip -dc "$doc/changelog.gz" >"$tmp/changelog" 2>/dev/null; then
  version="$(dpkg-parsechangelog -l "$tmp/changelog" -S Version 2>&1)"
  want="$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")/\1/p' "$build/CPackConfig.cmake")"
  [ "$version" = "$want" ] || fail "the changelog's newest version is '$version', the package's '$want'"
else
  fail "$doc/changelog.gz is missing or not gzip"
fi
for page in ozn MEIBO; do
  man1="$prefix/share/man/man1/$page.1.gz"
  [ -s "$man1" ] || { fail "manual page $man1 missing"; continue; }
  warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$man1" 2>&1 >"$tmp/$page.txt")"
  [ -z "$warnings" ] || { echo "$warnings" >&2; fail "manual page $page.1 renders with warnings"; }
  grep -q "^SYNOPSIS" "$tmp/$page.txt" || fail "manual page $page.1 did not render"
done

# The launchers answer --version and --help without a display.
for f in ozn MEIBO; do
  out="$(env -i PATH=/usr/bin:/bin HOME="$tmp/nohome" LANG=C.UTF-8 "$prefix/bin/$f" --version 2>&1)" \
    || fail "$f --version failed: $out"
  [[ "$out" == "$f (Orizen) "* ]] || fail "$f --version printed: $out"
done
[ -e "$tmp/nohome" ] && fail "--version made folders in the home"

# The installed ozn starts to its main window from its own folder, in a temporary home.
home="$tmp/home"
mkdir -p "$home/.config" "$home/Desktop"
(
  cd "$home"
  exec env -i PATH="$prefix/bin:/usr/bin:/bin" HOME="$home" XDG_CONFIG_HOME="$home/.config" \
    XDG_DESKTOP_DIR="$home/Desktop" XDG_RUNTIME_DIR="$tmp" LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen \
    QT_LOGGING_RULES="ozn.startup.info=true" ozn 2>"$tmp/ozn.err" >/dev/null
) &
pid=$!
shown=""
for _ in $(seq 1 600); do
  shown="$(grep -a 'main window shown' "$tmp/ozn.err")" && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$shown" ]; then
  cat "$tmp/ozn.err" >&2
  fail "the installed ozn did not show its main window"
else
  echo "$shown"
  expected="program folder $(readlink -f "$folder")"
  case "$shown" in
    *"$expected") ;;
    *) fail "ozn took another program folder: $shown (wanted $expected)" ;;
  esac
  kill -0 "$pid" 2>/dev/null || fail "ozn ended after showing its main window"
fi
[ -d "$home/熨斗紙_Data" ] || fail "ozn made no data folder in the home"
[ -e "$folder/熨斗紙_Data" ] && fail "ozn made its data folder inside the installed program folder"

[ "$failures" -eq 0 ] || { echo "$failures failure(s)" >&2; exit 1; }
echo "installed tree OK"
