#!/usr/bin/env bash
# The Debian packages: cpack builds tolvane (the command line) and tolvane2000 (the desktop, which
# depends on it) from this build; they depend on runtime packages only, the command line on no Qt
# or X library; lintian finds no error or warning in either (when lintian is installed); dpkg-deb -x
# unpacks them into a temporary root where every installed file is found and the programs answer
# from there. As root, the packages are then installed on this machine and a user who is not root
# scans with the installed program. Skipped (77) without dpkg-deb or dpkg-shlibdeps.
# A build that is not hardened (TOLVANE_HARDEN off, as a development build is) leaves lintian's
# hardening tags out of the check, and says so; scripts/package.sh builds the packages hardened.
#   deb-test.sh CPACK BUILD_DIR WORK_DIR VERSION hardened|plain
set -euo pipefail
cpack=$1 build=$2 work=$3 version=$4 hardening=${5:-plain}
command -v dpkg-deb >/dev/null && command -v dpkg-shlibdeps >/dev/null || exit 77
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work"
"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack"; }
gui=no
[ -e "$build/drive_c/TOLVANE/tolvane2000" ] && gui=yes
deb=$(ls "$work"/tolvane_"$version"-1_*.deb) || fail "no package tolvane in $work"
debs=("$deb")
if [ $gui = yes ]; then
  desktop=$(ls "$work"/tolvane2000_"$version"-1_*.deb) || fail "no package tolvane2000 in $work"
  debs+=("$desktop")
fi

depends=$(dpkg-deb -f "$deb" Depends)
echo "tolvane Depends: $depends"
[[ $depends == *libc6* ]] || fail "the dependencies miss libc6: $depends"
[[ $depends != *-dev* ]] || fail "a build package among the dependencies: $depends"
[[ $depends != *qt6* && $depends != *libx11* && $depends != *libgl* ]] || fail "the command line pulls a desktop: $depends"
if [ $gui = yes ]; then
  desktop_depends=$(dpkg-deb -f "$desktop" Depends)
  echo "tolvane2000 Depends: $desktop_depends"
  [[ $desktop_depends == *"tolvane (= $version-1)"* ]] || fail "tolvane2000 does not depend on tolvane"
  [[ $desktop_depends == *libqt6widgets6* ]] || fail "tolvane2000 does not depend on Qt: $desktop_depends"
  # Each file is in one package: the desktop's own files only.
  ! dpkg-deb -c "$desktop" | grep -E 'usr/lib/tolvane/(tolvane|Pattern\.RVX)$|bin/tolvane$' ||
    fail "tolvane2000 holds the command line's files"
  ! dpkg-deb -c "$deb" | grep -E 'tolvane2000' | grep -v 'usr/share/doc/tolvane/' || fail "tolvane holds desktop files"
fi

# Debian's own check of the packages: no error and no warning.
if command -v lintian >/dev/null; then
  unchecked=()
  if [ "$hardening" != hardened ]; then
    unchecked=(--suppress-tags hardening-no-fortify-functions,hardening-no-bindnow,hardening-no-relro,hardening-no-pie)
    echo "this build is not hardened (TOLVANE_HARDEN=OFF): lintian's hardening tags are not checked here"
  fi
  lintian --fail-on error,warning --no-tag-display-limit "${unchecked[@]}" "${debs[@]}" >"$work/lintian.txt" 2>&1 ||
    { cat "$work/lintian.txt"; fail "lintian"; }
  cat "$work/lintian.txt"
  echo "ok: lintian finds no error or warning"
fi

root=$work/root
for package in "${debs[@]}"; do dpkg-deb -x "$package" "$root"; done
files=(usr/bin/tolvane usr/lib/tolvane/tolvane usr/lib/tolvane/Pattern.RVX usr/lib/tolvane/Search.RVX
  usr/lib/tolvane/TOLV2000.HLP usr/share/man/man1/tolvane.1.gz usr/share/bash-completion/completions/tolvane
  usr/share/doc/tolvane/copyright usr/share/doc/tolvane/changelog.Debian.gz)
if [ $gui = yes ]; then
  files+=(usr/bin/tolvane2000 usr/lib/tolvane/tolvane2000 usr/share/man/man1/tolvane2000.1.gz
    usr/share/applications/tolvane2000.desktop usr/share/icons/hicolor/scalable/apps/tolvane2000.svg
    usr/share/metainfo/tolvane2000.metainfo.xml usr/share/doc/tolvane2000/copyright
    usr/share/doc/tolvane2000/changelog.Debian.gz)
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
echo "ok: ${debs[*]##*/}"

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

# Installed on this machine, and used by a user who is not root: only root can install, and one
# install at a time (other builds' runs of this test wait for the lock).
if [ "$(id -u)" -ne 0 ] || ! command -v apt-get >/dev/null; then
  echo "SKIPPED: installing the packages needs root and apt-get"
  exit 0
fi
(
  flock 9
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends -o DPkg::Lock::Timeout=300 \
    --allow-downgrades "${debs[@]}" >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "apt-get install"; }
  for package in tolvane $([ $gui = yes ] && echo tolvane2000); do
    [ "$(dpkg-query -W -f='${Status} ${Version}' "$package")" = "install ok installed $version-1" ] ||
      fail "$package is not installed at $version-1"
  done
  [ "$(readlink -f /usr/bin/tolvane)" = /usr/lib/tolvane/tolvane ] || fail "/usr/bin/tolvane"
  installed_home=$user/installed
  mkdir -p "$installed_home"
  chown 65534:65534 "$installed_home"
  as_nobody=(setpriv --reuid=65534 --regid=65534 --clear-groups env -i PATH=/usr/bin:/bin HOME="$installed_home"
    XDG_STATE_HOME="$installed_home/state" XDG_CONFIG_HOME="$installed_home/config"
    XDG_DATA_HOME="$installed_home/data")
  "${as_nobody[@]}" tolvane set-range >/dev/null || fail "the installed tolvane set-range as nobody"
  "${as_nobody[@]}" tolvane scan "$user/demo" >"$work/installed-scan.txt" || fail "the installed tolvane scan as nobody"
  [ "$(grep -c '^ *[0-9]\+ .*,[0-9]\+$' "$work/installed-scan.txt")" -eq "$instances" ] ||
    fail "the installed program found other instances than the unpacked one"
  [ -f "$installed_home/state/tolvane/RVXFind.Log" ] || fail "no fix log in nobody's state folder"
  [ "$(man -w tolvane 2>/dev/null)" = /usr/share/man/man1/tolvane.1.gz ] || [ ! -x /usr/bin/man ] || fail "man -w tolvane"
  if [ $gui = yes ]; then
    [ "$(env -u DISPLAY -u WAYLAND_DISPLAY "${as_nobody[@]}" tolvane2000 --version)" = "tolvane2000 $version" ] ||
      fail "the installed tolvane2000 --version as nobody"
  fi
) 9>/tmp/tolvane-package-install.lock
echo "ok: installed on this machine and used by nobody: $instances instances"
