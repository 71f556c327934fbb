#!/usr/bin/env bash
# Scan of a FAT16 disk image against the same files in a folder: 2,000 files of 250 KB (about
# 500 MB) in 8 folders, put into a 560 MB FAT16 image by mtools, then `tolvane scan` over each,
# ROUNDS rounds in turn (the image's time includes taking its files out, which every run of the
# command line does). Prints min / median / max seconds of both and the median ratio.
#
# usage: bench/image-scan.sh [BUILD_DIR] [WORK_DIR]   (ROUNDS, default 5; JOBS: --jobs, default all)
#   BUILD_DIR  a build holding drive_c/TOLVANE/tolvane (default build-bench, else build)
#   WORK_DIR   default /tmp/tolvane-image-bench (never inside the checkout)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${1:-$root/build-bench}
[ -x "$build/drive_c/TOLVANE/tolvane" ] || build=$root/build
work=${2:-/tmp/tolvane-image-bench}
rounds=${ROUNDS:-5}
tolvane=$build/drive_c/TOLVANE/tolvane
export MTOOLS_SKIP_CHECK=1

mkdir -p "$work/folder/FILES"
if [ ! -f "$work/fat16.img" ]; then
  python3 - "$work/folder/FILES" <<'PY'
import os, random, sys
r = random.Random(2000)
for d in range(8):
    os.makedirs(f"{sys.argv[1]}/D{d:03d}", exist_ok=True)
    for f in range(250):
        with open(f"{sys.argv[1]}/D{d:03d}/F{f:04d}.EXE", "wb") as out:
            out.write(r.randbytes(250 * 1024))
PY
  printf 'DEVICE=C:\\TOLVANE\\TOLVN.SYS 1950\r\n' > "$work/folder/CONFIG.SYS"
  mkfs.fat -C -F 16 -s 32 "$work/fat16.img.part" 560000 >/dev/null
  mcopy -i "$work/fat16.img.part" -s -m "$work/folder/FILES" "$work/folder/CONFIG.SYS" ::
  mv "$work/fat16.img.part" "$work/fat16.img"
fi

jobs=()
[ -n "${JOBS:-}" ] && jobs=(--jobs "$JOBS")
run() {  # prints the seconds one scan of drive C=$1 took
  local start end
  start=$EPOCHREALTIME
  "$tolvane" --drive "C=$1" scan "${jobs[@]}" 'C:\FILES\*.*' >"$work/out.txt"
  end=$EPOCHREALTIME
  python3 -c "print($end - $start)"
}
# Both report the same files and instances.
"$tolvane" --drive "C=$work/folder" scan 'C:\FILES\*.*' >"$work/folder.txt"
"$tolvane" --drive "C=$work/fat16.img" scan 'C:\FILES\*.*' >"$work/image.txt"
cmp -s "$work/folder.txt" "$work/image.txt" || { echo "the image's report differs from the folder's" >&2; exit 1; }
folder=() image=()
for _ in $(seq "$rounds"); do
  folder+=("$(run "$work/folder")")
  image+=("$(run "$work/fat16.img")")
done
python3 - "${folder[*]}" "${image[*]}" <<'PY'
import statistics, sys
folder = [float(x) for x in sys.argv[1].split()]
image = [float(x) for x in sys.argv[2].split()]
fmt = lambda xs: f"{min(xs):.3f} / {statistics.median(xs):.3f} / {max(xs):.3f}"
print(f"folder scan (s): {fmt(folder)}")
print(f"image scan (s):  {fmt(image)}")
ratios = [i / f for f, i in zip(folder, image)]
print(f"image / folder:  {fmt(ratios)} (goal: at most 2.0)")
PY
