#!/usr/bin/env bash
# Packs a reproducible folder of about 500 MiB in a few thousand files with the program's
# zip_folder and, beside it, with Info-ZIP `zip -r -6` (the same DEFLATE level). Prints both times,
# their ratio and the archive sizes. Goal: time ratio <= 1.0 at an archive size within 1 %.
# Usage: bench/zip_folder.sh [MiB] [files]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
size_mib=${1:-500}
files=${2:-3000}
"$root/scripts/packages.sh" zip python3 bc
cmake --build "$root/build" --target bench_zip_folder >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/vantrel-zipbench-XXXXXX")
trap 'rm -rf "$work"' EXIT
python3 "$root/bench/make_folder.py" "$work/Folder" "$size_mib" "$files"
du -sm "$work/Folder" | awk '{print "folder          " $1 " MiB in '"$files"' files"}'
sync

now() { date +%s.%N; }
start=$(now)
archive=$(TMPDIR="$work" "$root/build/bench/bench_zip_folder" "$work/Folder")
ours=$(echo "$(now) - $start" | bc -l)

start=$(now)
(cd "$work" && zip -r -6 -q "$work/infozip.zip" Folder)
theirs=$(echo "$(now) - $start" | bc -l)

ours_size=$(stat -c %s "$archive")
theirs_size=$(stat -c %s "$work/infozip.zip")
printf 'zip_folder      %.2f s  %d bytes\n' "$ours" "$ours_size"
printf 'zip -r -6       %.2f s  %d bytes\n' "$theirs" "$theirs_size"
printf 'time ratio      %.2f (goal <= 1.0)\n' "$(echo "$ours / $theirs" | bc -l)"
printf 'size difference %+.2f %% (goal within 1 %%)\n' "$(echo "($ours_size - $theirs_size) * 100 / $theirs_size" | bc -l)"
