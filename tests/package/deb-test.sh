#!/usr/bin/env bash
# The Debian package: cpack builds it from this build, it depends on runtime packages only, and
# dpkg-deb -x unpacks it into a temporary root where every installed file is found and the programs
# answer from there. Skipped (77) without dpkg-deb or dpkg-shlibdeps.
#   deb-test.sh CPACK BUILD_DIR WORK_DIR VERSION
set -euo pipefail
cpack=$1 build=$2 work=$3 version=$4
command -v dpkg-deb >/dev/null && command -v dpkg-shlibdeps >/dev/null || exit 77
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work"
"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/tolvane2000_"$version"_*.deb) || fail "no package in $work"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
[[ $depends == *libc6* ]] || fail "the dependencies miss libc6: $depends"
[[ $depends != *-dev* ]] || fail "a build package among the dependencies: $depends"

root=$work/root
dpkg-deb -x "$deb" "$root"
gui=no
[ -e "$build/drive_c/TOLVANE/tolvane2000" ] && gui=yes
files=(usr/bin/tolvane usr/lib/tolvane/tolvane usr/lib/tolvane/Pattern.RVX usr/lib/tolvane/Search.RVX
  usr/lib/tolvane/TOLV2000.HLP usr/share/man/man1/tolvane.1.gz usr/share/bash-completion/completions/tolvane)
if [ $gui = yes ]; then
  files+=(usr/bin/tolvane2000 usr/lib/tolvane/tolvane2000 usr/share/man/man1/tolvane2000.1.gz
    usr/share/applications/tolvane2000.desktop usr/share/icons/hicolor/scalable/apps/tolvane2000.svg)
  for size in 16 32 48 64 128 256; do files+=(usr/share/icons/hicolor/${size}x$size/apps/tolvane2000.png); done
fi
for file in "${files[@]}"; do [ -e "$root/$file" ] || fail "$file is not in the package"; done
if [ $gui = yes ]; then
  grep -qx "Exec=tolvane2000" "$root/usr/share/applications/tolvane2000.desktop" || fail "desktop entry"
  [ "$(file -b --mime-type "$root/usr/share/icons/hicolor/48x48/apps/tolvane2000.png")" = image/png ] || fail "icon"
fi
zcat "$root/usr/share/man/man1/tolvane.1.gz" | grep -q '^\.TH TOLVANE' || fail "the man page of tolvane"

# The unpacked programs answer --version and --help (the desktop program without a display).
[ "$("$root/usr/bin/tolvane" --version)" = "tolvane $version" ] || fail "tolvane --version"
"$root/usr/bin/tolvane" --help | grep -q "scan" || fail "tolvane --help"
if [ $gui = yes ]; then
  [ "$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/tolvane2000" --version)" = "tolvane2000 $version" ] ||
    fail "tolvane2000 --version"
  env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/tolvane2000" --help | grep -q -- "--version" ||
    fail "tolvane2000 --help"
fi
echo "ok: $(basename "$deb")"
