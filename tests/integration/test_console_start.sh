#!/usr/bin/env bash
# Starts the real program under the test display and checks its console output, then ends it with
# Ctrl+C (SIGINT) as a console user would: "Shutting down..." on a new line and status 0.
# Usage: test_console_start.sh PROGRAM
set -uo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
title="Vantrel Clipboard Pro - v1.0"

rule="============================================================"
banner="$rule
Vantrel Clipboard Pro - v1.0
$rule
Features:
• DIRECT CONNECTION BETWEEN TWO PCs
• Enter target IP and port (default: 6000)
• Auto-sync clipboard text
• Send ANY file type (videos, images, documents, etc.)
• Send complete folders with structure
• Circular progress indicators
• Cross-platform (Windows, macOS, Linux)
$rule

HOW TO USE:
1. Enter target IP address
2. Enter target port (default: 6000)
3. Click 'Connection' to verify
4. Use 'Send File/Folder' to transfer files
5. Enable 'Auto-sync' for automatic clipboard sharing
$rule"
firewall="
$rule
FIREWALL CONFIGURATION
$rule
If using ufw:
  sudo ufw allow 6000/tcp
$rule

"
interrupt="
Shutting down..."
advice="Installing missing dependencies...

For xclip (system package), install system package:
  sudo apt-get install xclip"

# start NAME PATH_FOR_PROGRAM: runs the program, waits for its window, interrupts it.
start() {
    local name=$1 path=$2 home="$work/$1"
    mkdir -p "$home"
    PROGRAM_PATH="$path" "$here/run_isolated.sh" "$home" "$program" >"$home/stdout" 2>"$home/stderr" &
    local pid=$!
    local shown=no
    for _ in $(seq 1 150); do
        if xwininfo -name "$title" >/dev/null 2>&1; then shown=yes; break; fi
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if [[ $shown == no ]]; then
        echo "FAIL $name: the window did not appear"; cat "$home/stderr"; failures=$((failures + 1))
        kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
        return 1
    fi
    sleep 0.3
    # The program may run inside unshare/sh wrappers: interrupt the program itself.
    pkill -INT -f "^$program\$" || kill -INT "$pid"
    wait "$pid"
    echo $? >"$home/status"
}

expect_output() {
    local name=$1 expected=$2 actual
    actual=$(cat "$work/$name/stdout")
    if [[ "$actual" != "$expected" ]]; then
        echo "FAIL $name: console output differs"
        diff <(printf '%s\n' "$expected") <(printf '%s\n' "$actual")
        failures=$((failures + 1))
    fi
    if [[ "$(cat "$work/$name/status")" != 0 ]]; then
        echo "FAIL $name: exit status $(cat "$work/$name/status"), expected 0"
        failures=$((failures + 1))
    fi
}

# 1. Everything present: banner, firewall advice, and the interrupt line.
start with_xclip "$PATH" && expect_output with_xclip "$banner
$firewall$interrupt"

# 2. `which` present but no xclip: the four advice lines, and start-up goes on.
tools="$work/tools-without-xclip"
mkdir -p "$tools"
ln -s "$(command -v which)" "$tools/which"
start without_xclip "$tools" && expect_output without_xclip "$banner
$advice
$firewall$interrupt"

# 3. No `which` at all: the warning line, and start-up goes on.
mkdir -p "$work/no-tools"
if start without_which "$work/no-tools"; then
    warning=$(sed -n '21p' "$work/without_which/stdout")
    if [[ "$warning" != "Warning: Could not install all dependencies: "?* ]]; then
        echo "FAIL without_which: line 21 is '$warning'"; failures=$((failures + 1))
    fi
    expect_output without_which "$banner
$warning
$firewall$interrupt"
fi

if ((failures)); then
    echo "$failures check(s) failed"
    exit 1
fi
echo "console start: all checks passed"
