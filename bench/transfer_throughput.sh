#!/usr/bin/env bash
# Sends a 1 GiB file over loopback with the program's sender to its receiver, which writes it to
# disk, and beside it the same file through a raw TCP pipe (socat into a file, large blocks) as the
# physical baseline. After one untimed run of each, the two alternate over several rounds, each run
# starting with no dirty pages left by the one before, and the medians are compared (the disk's
# write-back makes single runs noisy). Prints both throughputs, their ratio and the receiver's peak
# resident memory. Goal: ratio >= 0.8, receiver peak memory < 64 MiB.
# Usage: bench/transfer_throughput.sh [MiB] [rounds]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
size_mib=${1:-1024}
rounds=${2:-7}
"$root/scripts/packages.sh" socat bc iproute2
cmake --build "$root/build" --target bench_receive bench_send >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/vantrel-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/ours" "$work/raw" "$work/tmp"
head -c $((size_mib * 1048576)) /dev/urandom >"$work/source.bin"
port=$((20000 + RANDOM % 20000))

now() { date +%s.%N; }
wait_listening() { for _ in $(seq 1 50); do ss -ltn | grep -q ":$1 " && return; sleep 0.1; done; }
median() { printf '%s\n' "$@" | sort -g | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }

ours_times=()
raw_times=()
peak=0

# Ours: from the sender's start to the file being in place on the receiving side.
run_ours() {
    port=$((port + 1))
    TMPDIR="$work/tmp" "$root/build/bench/bench_receive" "$port" "$work/ours" >"$work/ours.txt" 2>/dev/null &
    local receiver=$!
    wait_listening "$port"
    sync
    local start
    start=$(now)
    "$root/build/bench/bench_send" 127.0.0.1 "$port" "$work/source.bin" 2>/dev/null
    wait "$receiver"
    ours_times+=("$(echo "$(now) - $start" | bc -l)")
    cmp -s "$work/source.bin" "$work/ours/source.bin" || { echo "received file differs"; exit 1; }
    rm -f "$work/ours/source.bin"
    local this_peak
    this_peak=$(awk '{print $4}' "$work/ours.txt")
    if ((this_peak > peak)); then peak=$this_peak; fi
}

# The raw pipe, in large blocks so the baseline is the pipe rather than socat's small buffer.
run_raw() {
    port=$((port + 1))
    socat -b 262144 -u TCP-LISTEN:$port,bind=127.0.0.1,reuseaddr CREATE:"$work/raw/source.bin" &
    local listener=$!
    wait_listening "$port"
    sync
    local start
    start=$(now)
    socat -b 262144 -u FILE:"$work/source.bin" TCP:127.0.0.1:$port
    wait "$listener"
    raw_times+=("$(echo "$(now) - $start" | bc -l)")
    cmp -s "$work/source.bin" "$work/raw/source.bin" || { echo "raw copy differs"; exit 1; }
    rm -f "$work/raw/source.bin"
}

# One untimed run of each first, so neither pays for a cold start.
run_ours
run_raw
ours_times=()
raw_times=()
for round in $(seq 1 "$rounds"); do
    if ((round % 2)); then run_ours; run_raw; else run_raw; run_ours; fi
done

ours=$(median "${ours_times[@]}")
raw=$(median "${raw_times[@]}")
mib=$size_mib
printf 'file            %d MiB, %d rounds\n' "$size_mib" "$rounds"
printf 'vantrel         median %.2f s  %.0f MiB/s  (runs: %s)\n' "$ours" "$(echo "$mib / $ours" | bc -l)" "${ours_times[*]}"
printf 'socat baseline  median %.2f s  %.0f MiB/s  (runs: %s)\n' "$raw" "$(echo "$mib / $raw" | bc -l)" "${raw_times[*]}"
printf 'ratio           %.2f (goal >= 0.8)\n' "$(echo "$raw / $ours" | bc -l)"
printf 'receiver peak   %.1f MiB (goal < 64)\n' "$(echo "$peak / 1024" | bc -l)"
