#!/usr/bin/env bash
# Makes the Debian package from the build (cpack -G DEB) into a temporary folder, holds it
# against lintian (any error or warning fails; informational tags are fine) and checks the
# documents a Debian user expects in it.
#   package_test.sh <build folder>
set -uo pipefail
build="$(cd "$1" && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

for tool in cpack lintian dpkg-deb; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (scripts/install-deps.sh installs it)" >&2; exit 1; }
done

if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/out" >"$tmp/cpack.log" 2>&1; then
  cat "$tmp/cpack.log" >&2
  echo "FAIL: cpack -G DEB" >&2
  exit 1
fi
deb="$(find "$tmp/out" -maxdepth 1 -name 'ozn30_*.deb' | head -n 1)"
[ -n "$deb" ] || { cat "$tmp/cpack.log" >&2; echo "FAIL: cpack made no ozn30 package" >&2; exit 1; }
echo "package: $(basename "$deb")"

# Lintian's verdict, overrides included; its own failure to run fails too.
lintian --info --display-info "$deb" >"$tmp/lintian.log" 2>&1
status=$?
cat "$tmp/lintian.log"
if grep -E '^[EW]: ' "$tmp/lintian.log" >/dev/null; then
  fail "lintian reports errors or warnings"
elif [ "$status" -ne 0 ]; then
  fail "lintian failed to run (exit $status)"
fi

# What the package holds beside the programs.
contents="$(dpkg-deb --contents "$deb")"
for f in ./usr/share/doc/ozn30/copyright ./usr/share/doc/ozn30/changelog.gz \
         ./usr/share/man/man1/ozn.1.gz ./usr/share/man/man1/MEIBO.1.gz; do
  grep -q " $f\$" <<<"$contents" || fail "$f missing from the package"
done
grep -q '^\./usr/share/metainfo/.*\.metainfo\.xml$' <<<"$(awk '{print $6}' <<<"$contents")" \
  || fail "no AppStream metadata in the package"

fields="$(dpkg-deb --field "$deb")"
grep -q '^Depends:.*qt6-translations-l10n' <<<"$fields" || fail "the package does not depend on Qt's translations"
grep -q '^Depends:.*libqt6widgets6' <<<"$fields" || fail "the package's library dependencies were not computed"

[ "$failures" -eq 0 ] || { echo "$failures failure(s)" >&2; exit 1; }
echo "package OK"
