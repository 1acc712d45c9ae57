#!/usr/bin/env bash
# Sends a 1 GiB file over loopback with the program's sender to its receiver, which writes it to
# disk, and beside it the same file through a raw TCP pipe (socat into a file) as the physical
# baseline. Prints both throughputs, their ratio and the receiver's peak resident memory.
# Goal: ratio >= 0.8, receiver peak memory < 64 MiB. Usage: bench/transfer_throughput.sh [MiB]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
size_mib=${1:-1024}
"$root/scripts/packages.sh" socat bc iproute2
cmake --build "$root/build" --target bench_receive bench_send >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/vantrel-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/ours" "$work/raw" "$work/tmp"
head -c $((size_mib * 1048576)) /dev/urandom >"$work/source.bin"
bytes=$(stat -c %s "$work/source.bin")
port=$((20000 + RANDOM % 20000))

now() { date +%s.%N; }

# Ours: timed from the sender's start to the file being in place on the receiving side.
TMPDIR="$work/tmp" "$root/build/bench/bench_receive" "$port" "$work/ours" >"$work/ours.txt" 2>/dev/null &
receiver=$!
for _ in $(seq 1 50); do ss -ltn | grep -q ":$port " && break; sleep 0.1; done
start=$(now)
"$root/build/bench/bench_send" 127.0.0.1 "$port" "$work/source.bin" 2>/dev/null
wait "$receiver"
ours=$(echo "$(now) - $start" | bc -l)
cmp -s "$work/source.bin" "$work/ours/source.bin" || { echo "received file differs"; exit 1; }
peak=$(awk '{print $4}' "$work/ours.txt")

# Raw TCP pipe into a file.
port=$((port + 1))
socat -u TCP-LISTEN:$port,bind=127.0.0.1,reuseaddr CREATE:"$work/raw/source.bin" &
listener=$!
for _ in $(seq 1 50); do ss -ltn | grep -q ":$port " && break; sleep 0.1; done
start=$(now)
socat -u FILE:"$work/source.bin" TCP:127.0.0.1:$port
wait "$listener"
raw=$(echo "$(now) - $start" | bc -l)
cmp -s "$work/source.bin" "$work/raw/source.bin" || { echo "raw copy differs"; exit 1; }

mib=$(echo "$bytes / 1048576" | bc -l)
printf 'file            %d MiB\n' "$size_mib"
printf 'vantrel         %.2f s  %.0f MiB/s\n' "$ours" "$(echo "$mib / $ours" | bc -l)"
printf 'socat baseline  %.2f s  %.0f MiB/s\n' "$raw" "$(echo "$mib / $raw" | bc -l)"
printf 'ratio           %.2f (goal >= 0.8)\n' "$(echo "$raw / $ours" | bc -l)"
printf 'receiver peak   %.1f MiB (goal < 64)\n' "$(echo "$peak / 1024" | bc -l)"
