# Two computers on one machine: sourced by the end-to-end test and the latency benchmark.
#
# Side "a" and side "b" each get a network namespace of their own, joined by one veth pair
# (a = 10.231.0.1/24, b = 10.231.0.2/24), with loopback up and IPv6 off. Nothing else is reachable:
# a default route points at the peer only so that a packet for any other address is seen, counted
# as stray and dropped in the namespace it came from. Each side has its own Xvfb started inside its
# namespace, its own HOME (whose connection cache targets the other side on port 6000), TMPDIR and
# XDG_RUNTIME_DIR, and runs the program with that display.
#
# Connections are counted with nftables counters inside each namespace rather than a packet
# capture: the kernel counts every packet exactly as it passes, there is no capture process to
# start, wait for and flush, and a count can be read at any moment without stopping anything.
# A new connection is a TCP packet to port 6000 with SYN set and ACK clear.
#
# Usage (bash, as root):
#   source two_hosts.sh
#   hosts_can_run || exit 77          # says why when namespaces cannot be made
#   hosts_setup PROGRAM               # namespaces, counters, displays, homes; installs the cleanup trap
#   host_start a; host_start b        # runs the program, waits for its window
#   host_copy a "text"; host_wait_for_clipboard b "text" 3
#   host_connections a to_peer        # also: from_peer, stray
#
# Everything started here is stopped by hosts_cleanup, which runs on every exit of the sourcing
# shell (also on SIGINT/SIGTERM): programs get SIGINT, then Xvfb and anything left in the
# namespaces is ended by process id, the namespaces are deleted and the work folder removed.

HOSTS_TITLE="Vantrel Clipboard Pro - v1.0"
HOSTS_PORT=6000
HOSTS_SUBNET_PREFIX=10.231.0
HOSTS_FIRST_DISPLAY=40 # displays are looked for from :40 up
HOSTS_WINDOW_SECONDS=20 # bound for Xvfb to start and for a window to appear
HOSTS_STOP_SECONDS=5    # bound for a program to end after SIGINT
HOSTS_DEADLINE_SECONDS=${HOSTS_DEADLINE_SECONDS:-150} # the whole run, from hosts_setup

declare -gA HOST_NS=() HOST_ADDR=() HOST_PEER=() HOST_DISPLAY=() HOST_DIR=()
declare -gA HOST_XVFB_PID=() HOST_PROGRAM_PID=() HOST_EXIT_STATUS=()
HOST_COMMAND=()
HOSTS_WORK=""
HOSTS_PROGRAM=""
HOSTS_WATCHDOG_PID=""

# Succeeds when this shell can make network namespaces; otherwise prints why and fails.
hosts_can_run() {
    if [[ $(id -u) -ne 0 ]]; then
        echo "two hosts: network namespaces need root (running as uid $(id -u))"
        return 1
    fi
    if ! command -v ip >/dev/null; then
        echo "two hosts: the 'ip' command (iproute2) is missing"
        return 1
    fi
    local probe="vt-probe-$$"
    if ! ip netns add "$probe" 2>/dev/null; then
        echo "two hosts: 'ip netns add' is not allowed here"
        return 1
    fi
    ip netns del "$probe" 2>/dev/null
    return 0
}

# Fails with a message naming the first missing tool.
hosts_require_tools() {
    local tool
    for tool in nft Xvfb xclip xwininfo xdpyinfo timeout; do
        if ! command -v "$tool" >/dev/null; then
            echo "two hosts: '$tool' is missing; ./scripts/test.sh installs the test packages"
            return 1
        fi
    done
}

# Runs a command inside a side's namespace with that side's display and environment.
host_exec() {
    local side=$1
    shift
    _host_command "$side"
    "${HOST_COMMAND[@]}" "$@"
}

# Sets HOST_COMMAND to the words that run a command in the side's namespace and environment.
_host_command() {
    local side=$1 dir=${HOST_DIR[$1]}
    HOST_COMMAND=(ip netns exec "${HOST_NS[$side]}" env -u XAUTHORITY -u WAYLAND_DISPLAY
        DISPLAY=":${HOST_DISPLAY[$side]}" HOME="$dir/home" TMPDIR="$dir/tmp" XDG_RUNTIME_DIR="$dir/run"
        LANG="${LANG:-C.UTF-8}")
}

_hosts_make_namespace() {
    local side=$1 ns=$2 addr=$3 peer=$4
    ip netns add "$ns" || return 1
    ip -n "$ns" link set lo up || return 1
    ip netns exec "$ns" sysctl -qw net.ipv6.conf.all.disable_ipv6=1 net.ipv6.conf.default.disable_ipv6=1 ||
        return 1
    HOST_NS[$side]=$ns HOST_ADDR[$side]=$addr HOST_PEER[$side]=$peer
}

# Counters: to_peer (SYNs this side sends to the peer's port 6000), from_peer (SYNs arriving from
# the peer), stray (anything this side tries to send to an address that is neither loopback, its
# own nor the peer's; dropped).
_hosts_add_counters() {
    local side=$1
    ip netns exec "${HOST_NS[$side]}" nft -f - <<EOF
table inet vantrel_hosts {
    counter to_peer {
    }
    counter from_peer {
    }
    counter stray {
    }
    chain output {
        type filter hook output priority 0; policy accept;
        ip daddr ${HOST_PEER[$side]} tcp dport $HOSTS_PORT tcp flags & (syn | ack) == syn counter name to_peer
        ip daddr != { 127.0.0.0/8, ${HOST_ADDR[$side]}, ${HOST_PEER[$side]} } counter name stray drop
    }
    chain input {
        type filter hook input priority 0; policy accept;
        ip saddr ${HOST_PEER[$side]} tcp dport $HOSTS_PORT tcp flags & (syn | ack) == syn counter name from_peer
    }
}
EOF
}

# host_connections SIDE to_peer|from_peer|stray: prints the packet count.
host_connections() {
    ip netns exec "${HOST_NS[$1]}" nft list counter inet vantrel_hosts "$2" |
        sed -n 's/.*packets \([0-9]*\).*/\1/p'
}

_hosts_start_display() {
    local side=$1 dir=${HOST_DIR[$1]} number i
    # The socket folder /tmp/.X11-unix and the lock files are shared by every namespace, so the
    # number must be free machine-wide: Xvfb's lock file decides, and a server that finds its
    # number taken ends at once and the next number is tried. (-displayfd would not do: it takes
    # no lock, and in a namespace of its own it would always pick :0 and replace that socket.)
    for ((number = HOSTS_FIRST_DISPLAY; number < HOSTS_FIRST_DISPLAY + 100; number++)); do
        [[ -e /tmp/.X$number-lock || -e /tmp/.X11-unix/X$number ]] && continue
        ip netns exec "${HOST_NS[$side]}" Xvfb ":$number" -screen 0 1024x768x24 -nolisten tcp \
            >"$dir/xvfb.log" 2>&1 &
        HOST_XVFB_PID[$side]=$!
        HOST_DISPLAY[$side]=$number
        for ((i = 0; i < HOSTS_WINDOW_SECONDS * 10; i++)); do
            kill -0 "${HOST_XVFB_PID[$side]}" 2>/dev/null || break
            host_exec "$side" xdpyinfo >/dev/null 2>&1 && return 0
            sleep 0.1
        done
        if kill -0 "${HOST_XVFB_PID[$side]}" 2>/dev/null; then
            break # running but never answering: give up rather than try more numbers
        fi
        wait "${HOST_XVFB_PID[$side]}" 2>/dev/null
        HOST_XVFB_PID[$side]="" HOST_DISPLAY[$side]=""
    done
    echo "two hosts: Xvfb for side $side did not start"
    cat "$dir/xvfb.log"
    return 1
}

# hosts_setup PROGRAM: everything but the programs. Fails (after cleaning up) when a step fails.
hosts_setup() {
    HOSTS_PROGRAM=$1
    hosts_require_tools || return 1
    trap hosts_cleanup EXIT
    trap 'echo "two hosts: interrupted"; exit 130' INT
    trap 'echo "two hosts: interrupted"; exit 143' TERM
    # A run that overstays is ended from inside, so the cleanup still runs (a test runner's own
    # timeout may end the shell with SIGKILL, which no trap sees).
    (sleep "$HOSTS_DEADLINE_SECONDS" && echo "two hosts: over ${HOSTS_DEADLINE_SECONDS}s, stopping" &&
        kill -TERM $$) 2>/dev/null &
    HOSTS_WATCHDOG_PID=$!
    HOSTS_WORK=$(mktemp -d "${TMPDIR:-/tmp}/vantrel-two-hosts.XXXXXX") || return 1
    chmod 755 "$HOSTS_WORK"

    _hosts_make_namespace a "vt-a-$$" "$HOSTS_SUBNET_PREFIX.1" "$HOSTS_SUBNET_PREFIX.2" || return 1
    _hosts_make_namespace b "vt-b-$$" "$HOSTS_SUBNET_PREFIX.2" "$HOSTS_SUBNET_PREFIX.1" || return 1
    # The pair is made inside a's namespace with its other end put straight into b's: no interface
    # ever exists in the machine's own namespace.
    ip -n "${HOST_NS[a]}" link add vt0 type veth peer name vt0 netns "${HOST_NS[b]}" || return 1
    local side
    for side in a b; do
        ip -n "${HOST_NS[$side]}" addr add "${HOST_ADDR[$side]}/24" dev vt0 || return 1
        ip -n "${HOST_NS[$side]}" link set vt0 up || return 1
        ip -n "${HOST_NS[$side]}" route add default via "${HOST_PEER[$side]}" dev vt0 || return 1
        _hosts_add_counters "$side" || return 1

        local dir="$HOSTS_WORK/$side"
        HOST_DIR[$side]=$dir
        mkdir -p "$dir/home/.vantrel_clipboard" "$dir/tmp" "$dir/run" || return 1
        chmod 700 "$dir/tmp" "$dir/run"
        printf '%s:%s' "${HOST_PEER[$side]}" "$HOSTS_PORT" >"$dir/home/.vantrel_clipboard/last_connection.cache"
        _hosts_start_display "$side" || return 1
    done
}

# host_start SIDE: runs the program in the side's namespace and waits for its window.
host_start() {
    local side=$1 dir=${HOST_DIR[$1]}
    [[ -s "$dir/home/.vantrel_clipboard/last_connection.cache" ]] || {
        echo "two hosts: side $side has no connection cache; refusing to start the program"
        return 1
    }
    # A simple command (no function, no subshell), and ip netns exec and env both exec: $! is the
    # program's own process id. A background job of a script starts with SIGINT ignored; a
    # console's Ctrl+C reaches a program that did not.
    _host_command "$side"
    "${HOST_COMMAND[@]}" env --default-signal=INT "$HOSTS_PROGRAM" >"$dir/stdout" 2>"$dir/stderr" </dev/null &
    HOST_PROGRAM_PID[$side]=$!
    local i
    for ((i = 0; i < HOSTS_WINDOW_SECONDS * 10; i++)); do
        host_exec "$side" xwininfo -name "$HOSTS_TITLE" >/dev/null 2>&1 && return 0
        kill -0 "${HOST_PROGRAM_PID[$side]}" 2>/dev/null || break
        sleep 0.1
    done
    echo "two hosts: the window of side $side did not appear"
    host_dump "$side"
    return 1
}

# host_copy SIDE TEXT: puts TEXT on the side's clipboard as a user's copy would.
host_copy() {
    # xclip stays in the background to serve the selection; it must not hold our pipes open.
    printf %s "$2" | host_exec "$1" timeout 2 xclip -selection clipboard >/dev/null 2>&1
}

# host_copy_at SIDE TEXT: as host_copy, and prints the moment (seconds since the epoch, read in the
# namespace) just before xclip starts.
host_copy_at() {
    host_exec "$1" bash -c 'printf "%s\n" "$EPOCHREALTIME"
        printf %s "$1" | timeout 2 xclip -selection clipboard >/dev/null 2>&1' copy "$2"
}

# host_clipboard SIDE: prints the side's clipboard text (nothing when empty).
host_clipboard() {
    host_exec "$1" timeout 2 xclip -o -selection clipboard 2>/dev/null
}

# host_wait_for_clipboard SIDE TEXT SECONDS: reads the side's clipboard about every 20 ms until it
# holds TEXT and prints that moment (seconds since the epoch); fails when SECONDS pass first. The
# loop runs inside the namespace, so each reading costs one xclip and no namespace entry.
host_wait_for_clipboard() {
    host_exec "$1" bash -c '
        text=$1 deadline=$(( ${EPOCHREALTIME/./} + $2 * 1000000 ))
        while :; do
            if [[ "$(timeout 2 xclip -o -selection clipboard 2>/dev/null)" == "$text" ]]; then
                printf "%s\n" "$EPOCHREALTIME"
                exit 0
            fi
            (( ${EPOCHREALTIME/./} < deadline )) || exit 1
            sleep 0.02
        done' wait "$2" "$3"
}

# host_stop SIDE: SIGINT to the program (as Ctrl+C), then waits for it; records its exit status in
# HOST_EXIT_STATUS (or "killed" when it had to be ended with SIGKILL).
host_stop() {
    local side=$1 pid=${HOST_PROGRAM_PID[$1]:-}
    [[ -n $pid ]] || return 0
    kill -INT "$pid" 2>/dev/null
    local i
    for ((i = 0; i < HOSTS_STOP_SECONDS * 10; i++)); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
        kill -KILL "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
        HOST_EXIT_STATUS[$side]=killed
    else
        wait "$pid" 2>/dev/null
        HOST_EXIT_STATUS[$side]=$?
    fi
    HOST_PROGRAM_PID[$side]=""
}

# host_dump SIDE: what the program printed, for a failure report.
host_dump() {
    local dir=${HOST_DIR[$1]}
    echo "--- side $1 (${HOST_ADDR[$1]}, display :${HOST_DISPLAY[$1]:-?}) stdout:"
    tail -n 40 "$dir/stdout" 2>/dev/null
    echo "--- side $1 stderr:"
    tail -n 40 "$dir/stderr" 2>/dev/null
}

_hosts_end_pid() {
    local pid=$1 i
    kill -TERM "$pid" 2>/dev/null || return 0
    for ((i = 0; i < 30; i++)); do
        kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null
}

hosts_cleanup() {
    local status=$? side pid
    trap - EXIT INT TERM
    for side in a b; do host_stop "$side"; done
    for side in a b; do
        pid=${HOST_XVFB_PID[$side]:-}
        [[ -n $pid ]] && _hosts_end_pid "$pid"
    done
    for side in a b; do
        pid=${HOST_XVFB_PID[$side]:-}
        [[ -n $pid ]] && wait "$pid" 2>/dev/null
        HOST_XVFB_PID[$side]=""
    done
    for side in a b; do
        local ns=${HOST_NS[$side]:-}
        [[ -n $ns ]] || continue
        # Whatever still runs in a namespace we made was started by us (xclip serving a selection).
        for pid in $(ip netns pids "$ns" 2>/dev/null); do _hosts_end_pid "$pid"; done
        ip netns del "$ns" 2>/dev/null
    done
    [[ -n $HOSTS_WORK && -d $HOSTS_WORK ]] && rm -rf "$HOSTS_WORK"
    if [[ -n $HOSTS_WATCHDOG_PID ]]; then
        # The watchdog subshell waits in its sleep: ending the sleep ends the subshell quietly.
        pkill -TERM -P "$HOSTS_WATCHDOG_PID" 2>/dev/null
        wait "$HOSTS_WATCHDOG_PID" 2>/dev/null
        HOSTS_WATCHDOG_PID=""
    fi
    HOSTS_WORK=""
    return "$status"
}
