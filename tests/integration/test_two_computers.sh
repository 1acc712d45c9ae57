#!/usr/bin/env bash
# Two computers, end to end: two instances of the real program, each in a network namespace of its
# own with its own address, display and home, whose connection caches target each other.
#  1. A text copied on A reaches B's clipboard within 3 seconds, then one copied on B reaches A.
#  2. Each copy makes exactly one connection, from the copying side to the other, and none comes
#     back once the receiving side has seen the text on its own clipboard (checked after more than
#     two polling periods); both clipboards still hold the copied text.
#  3. A text already on A's clipboard when A starts is sent to B once, not again by A's first
#     polling of the clipboard.
#  4. Nothing is sent anywhere but the peer; both programs end with status 0 on SIGINT.
# Texts have no white space at their ends: such a text is sent back once in trimmed form by design.
# Exits 77 (skipped) where network namespaces cannot be made.
# Usage: test_two_computers.sh PROGRAM
set -uo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/two_hosts.sh"

hosts_can_run || { echo "SKIP: two computers need network namespaces (run as root)"; exit 77; }
hosts_setup "$program" || { echo "FAIL: could not set up the two hosts"; exit 1; }

ARRIVAL_SECONDS=3 # a copied text is on the other clipboard by then
ECHO_SECONDS=4    # more than two polling periods of 1.5 s: any echo has been sent by then
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# counters: "A>B B>A strayA strayB", from both ends (each SYN seen leaving and arriving).
counters() {
    printf '%s %s %s %s %s %s' "$(host_connections a to_peer)" "$(host_connections b from_peer)" \
        "$(host_connections b to_peer)" "$(host_connections a from_peer)" \
        "$(host_connections a stray)" "$(host_connections b stray)"
}

# expect_connections LABEL BEFORE A_TO_B B_TO_A: the counters grew by exactly that since BEFORE.
expect_connections() {
    local label=$1 before now
    read -ra before <<<"$2"
    read -ra now <<<"$(counters)"
    local a_to_b=$((now[0] - before[0])) b_from_a=$((now[1] - before[1]))
    local b_to_a=$((now[2] - before[2])) a_from_b=$((now[3] - before[3]))
    local stray=$((now[4] - before[4] + now[5] - before[5]))
    if ((a_to_b != $3 || b_from_a != $3 || b_to_a != $4 || a_from_b != $4 || stray != 0)); then
        fail "$label: connections A->B sent $a_to_b/received $b_from_a, B->A sent $b_to_a/received $a_from_b," \
            "stray $stray; expected A->B $3, B->A $4, stray 0"
    fi
}

# copy_and_check FROM TO TEXT
copy_and_check() {
    local from=$1 to=$2 text=$3 before label="copy on ${1^^}"
    before=$(counters)
    host_copy "$from" "$text"
    if ! host_wait_for_clipboard "$to" "$text" "$ARRIVAL_SECONDS" >/dev/null; then
        fail "$label: '$text' not on ${to^^}'s clipboard within ${ARRIVAL_SECONDS}s (it holds '$(host_clipboard "$to")')"
    fi
    sleep "$ECHO_SECONDS"
    if [[ $from == a ]]; then expect_connections "$label" "$before" 1 0; else expect_connections "$label" "$before" 0 1; fi
    local side
    for side in a b; do
        [[ "$(host_clipboard "$side")" == "$text" ]] ||
            fail "$label: ${side^^}'s clipboard holds '$(host_clipboard "$side")' after ${ECHO_SECONDS}s, expected '$text'"
    done
}

# 3 first, since it needs A's clipboard filled before A starts: B runs, A's display holds a text.
startup_text="Start-up text ✓ from A"
host_start b || exit 1
host_copy a "$startup_text"
before=$(counters)
host_start a || exit 1
if ! host_wait_for_clipboard b "$startup_text" "$ARRIVAL_SECONDS" >/dev/null; then
    fail "start-up: A's clipboard text not on B's clipboard within ${ARRIVAL_SECONDS}s of A's window"
fi
sleep "$ECHO_SECONDS"
expect_connections "start-up" "$before" 1 0

# 1 and 2.
copy_and_check a b "Grüße 📋 from A"
copy_and_check b a "Привет, 世界 — ответ from B"

# 4. Ctrl+C on both.
for side in a b; do
    host_stop "$side"
    [[ ${HOST_EXIT_STATUS[$side]} == 0 ]] || fail "side ${side^^} ended with status ${HOST_EXIT_STATUS[$side]} on SIGINT"
done

if ((failures)); then
    for side in a b; do host_dump "$side"; done
    echo "two computers: $failures check(s) failed"
    exit 1
fi
echo "two computers: all checks passed"
