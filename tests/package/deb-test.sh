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

# A user whose program folder is read-only, as a system-wide install is: root runs the unpacked
# program as nobody (root may write anywhere), anyone else without write permission on it. What
# the program writes goes to the user's XDG folders and the drive table names them.
user=$(mktemp -d)
trap 'rm -rf "$user"' EXIT
chmod 755 "$user"
home=$user/home
mkdir -p "$home" "$user/demo"
cp "$build"/drive_c/DEMO/* "$user/demo/"
chmod -R a+rX "$user/demo"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  command -v setpriv >/dev/null || exit 77
  cp -a "$root" "$user/root"
  root=$user/root
  chown -R 65534:65534 "$home"
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
else
  chmod -R a-w "$root/usr/lib/tolvane"
fi
run() {
  "${as_user[@]}" env -i PATH=/usr/bin:/bin HOME="$home" XDG_STATE_HOME="$home/state" \
    XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" "$root/usr/bin/tolvane" "$@"
}
touch "$user/unpacked"
run set-range >/dev/null || fail "set-range as a user"
grep -q "TOLVN.SYS 1950" "$home/data/tolvane/drive_c/Config.sys" || fail "Config.sys on the per-user drive C:"
run drives >"$work/drives.txt" || fail "tolvane drives"
cat "$work/drives.txt"
grep -q "^C: $home/data/tolvane/drive_c " "$work/drives.txt" || fail "drive C: is not the per-user folder"
grep -q "^T: $home/state/tolvane " "$work/drives.txt" || fail "no drive T: on the state folder"
grep -q '^Fix log: *T:\\RVXFind.Log' "$work/drives.txt" || fail "the fix log is not named T:\\RVXFind.Log"

run scan "$user/demo" >"$work/scan.txt" || fail "scan as a user"
cat "$work/scan.txt"
instances=$(grep -c '^ *[0-9]\+ .*,[0-9]\+$' "$work/scan.txt") || fail "the scan found nothing"
log=$home/state/tolvane/RVXFind.Log
[ -f "$log" ] || fail "no fix log in the XDG state folder"
[ "$(grep -c '^Find In ' "$log")" -eq "$instances" ] || fail "the log does not hold the $instances instances"
run scan "$user/demo" --json >"$work/scan.json" || fail "scan --json as a user"
while IFS= read -r line; do
  python3 -m json.tool <<<"$line" >/dev/null || fail "not JSON: $line"
done <"$work/scan.json"
[ "$(grep -c '"type":"instance"' "$work/scan.json")" -eq "$instances" ] || fail "JSON and text differ"
[ -z "$(find "$root" -newer "$user/unpacked")" ] || fail "the program wrote into its own folder"
echo "ok: a user with a read-only program folder scanned $instances instances"
