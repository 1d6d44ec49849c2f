#!/usr/bin/env bash
# The Debian package as a parent gets it: built by cpack, unpacked into a
# scratch root, its desktop files valid, lintian without errors, and the
# installed console starting offscreen on the sign-in screen.
#   package_test.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
root="$1"
build="$2"
scratch="$(mktemp -d -t lumaro-packagetest.XXXXXX)"
trap 'rm -rf "$scratch"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

(cd "$build" && cpack -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1) || { cat "$scratch/cpack.log"; exit 1; }
deb="$(ls "$scratch"/out/lumaro_*.deb)"
dpkg-deb -x "$deb" "$scratch/root" || exit 1
cd "$scratch/root" || exit 1

for file in usr/bin/lumaro usr/bin/lumaro-service usr/share/man/man1/lumaro-service.1.gz usr/share/man/man1/lumaro.1.gz \
  usr/share/icons/hicolor/scalable/apps/com.lumaro.Console.svg usr/share/doc/lumaro/copyright; do
  [ -f "$file" ] || fail "missing $file"
done
for size in 16 22 24 32 48 64 128 256; do
  file "usr/share/icons/hicolor/${size}x${size}/apps/com.lumaro.Console.png" | grep -q "PNG image data, $size x $size" ||
    fail "no ${size}px icon"
done
desktop-file-validate usr/share/applications/com.lumaro.Console.desktop || fail "desktop entry"
appstreamcli validate --no-net usr/share/metainfo/com.lumaro.Console.metainfo.xml >"$scratch/appstream.log" 2>&1 ||
  { fail "AppStream metadata"; cat "$scratch/appstream.log"; }
zcat usr/share/man/man1/lumaro-service.1.gz | grep -q '^\.TH LUMARO-SERVICE 1' || fail "manual page"

# The libraries found by dpkg-shlibdeps and the QML modules loaded at run time.
depends="$(dpkg-deb -f "$deb" Depends)"
for package in libqt6keychain1 libqt6quick6 libsqlite3-0 libssl3 qml6-module-qtquick-controls; do
  grep -q "\b$package\b" <<<"$depends" || fail "Depends lacks $package: $depends"
done

lintian --fail-on error --tag-display-limit 0 "$deb" >"$scratch/lintian.log" 2>&1 ||
  { fail "lintian"; cat "$scratch/lintian.log"; }
grep '^E:' "$scratch/lintian.log" && fail "lintian errors"

# Nothing stored in a fresh keyring: the installed console opens on the
# sign-in screen and closes cleanly when the session ends it; a window that
# fails to load exits 1 and QML names what is missing.
source "$root/scripts/lib/common.sh"
with_private_keyring env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen \
  timeout --preserve-status --signal=TERM 4 "$scratch/root/usr/bin/lumaro" >"$scratch/console.log" 2>&1
status=$?
[ "$status" -eq 0 ] || fail "the installed console exited $status"
if grep -Ei "qrc:|not installed|failed|error" "$scratch/console.log"; then fail "the installed console complained"; fi

exit $failed
