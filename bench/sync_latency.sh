#!/usr/bin/env bash
# Copy-to-arrival latency of clipboard text between two computers: two instances of the program in
# network namespaces of their own (the end-to-end test's two hosts), 20 distinct texts copied on A,
# each timed from the moment of the copy to the first reading of B's clipboard that holds it
# (B's clipboard is read about every 20 ms). Prints each latency, then the median and the maximum.
#
# A copy waits for the previous one to arrive, then for a random 0.5-2.0 s, so copies never overlap
# and fall at every point of A's 1.5 s clipboard polling period rather than always at the same one.
# Waiting for A's next polling accounts for half a period on average and a whole one at most; what
# the program adds beyond that is reading A's clipboard, the send, the receive and the write to B's.
#
# Usage (as root): bench/sync_latency.sh [PROGRAM]   (default: build/src/vantrel-clipboard)
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=${1:-$here/../build/src/vantrel-clipboard}
copies=20
arrival_limit=5 # seconds; a copy not on B by then counts as lost

[[ -x $program ]] || { echo "sync latency: no program at $program (build first)"; exit 1; }
program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")
export HOSTS_DEADLINE_SECONDS=$((60 + copies * (arrival_limit + 3)))
source "$here/../tests/integration/two_hosts.sh"
hosts_can_run || { echo "sync latency: needs network namespaces (run as root)"; exit 1; }
hosts_setup "$program" || exit 1

# median_max: reads numbers, prints "median max".
median_max() {
    sort -n | awk '{ v[NR] = $1 } END {
        printf "%.0f %d\n", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2, v[NR] }'
}

host_start b || exit 1
host_start a || exit 1
sleep 2 # both monitors have taken their first look at the (empty) clipboards

latencies=()
lost=0
for ((i = 1; i <= copies; i++)); do
    text="latency $i/$copies $RANDOM$RANDOM Grüße 📋"
    copied=$(host_copy_at a "$text")
    if arrived=$(host_wait_for_clipboard b "$text" "$arrival_limit"); then
        ms=$(awk -v a="$arrived" -v c="$copied" 'BEGIN { printf "%.0f", (a - c) * 1000 }')
        latencies+=("$ms")
        printf 'copy %2d: %5d ms\n' "$i" "$ms"
    else
        lost=$((lost + 1))
        printf 'copy %2d: not on B within %ds\n' "$i" "$arrival_limit"
    fi
    sleep "$(awk -v r="$RANDOM" 'BEGIN { printf "%.3f", 0.5 + 1.5 * r / 32767 }')"
done

# Baseline: the same copy and the same readings on one display (B copies, B reads): the shortest
# copy-to-reading this harness can show (starting the reader in the namespace and xclip's own time).
floor=()
for ((i = 1; i <= 5; i++)); do
    text="floor $i $RANDOM$RANDOM"
    copied=$(host_copy_at b "$text")
    arrived=$(host_wait_for_clipboard b "$text" "$arrival_limit") || continue
    floor+=("$(awk -v a="$arrived" -v c="$copied" 'BEGIN { printf "%.0f", (a - c) * 1000 }')")
done

if ((${#latencies[@]})); then
    read -r median max < <(printf '%s\n' "${latencies[@]}" | median_max)
    echo "copy-to-arrival over $copies copies: median $median ms, max $max ms, lost $lost"
fi
if ((${#floor[@]})); then
    read -r median max < <(printf '%s\n' "${floor[@]}" | median_max)
    echo "baseline, copy and read on one display (measuring floor): median $median ms, max $max ms (${#floor[@]} copies)"
fi
echo "polling alone, copies uniform over the 1.5 s period: median 750 ms, max 1500 ms"
host_stop a
host_stop b
((lost == 0))
