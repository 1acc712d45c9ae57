#!/usr/bin/env bash
# Runs a command with a home folder of its own whose connection cache points at loopback, and, when
# the system allows it, in a network namespace of its own where no packet can leave the machine.
# Usage: run_isolated.sh HOME_DIR COMMAND [ARGS...]
# PROGRAM_PATH, when set, becomes the command's PATH (the wrapper itself keeps the caller's).
set -euo pipefail
home=$1
shift
mkdir -p "$home/.vantrel_clipboard" "$home/tmp"
chmod 700 "$home/tmp"
[[ -f "$home/.vantrel_clipboard/last_connection.cache" ]] ||
    printf '127.0.0.1:6000' >"$home/.vantrel_clipboard/last_connection.cache"
export HOME="$home" TMPDIR="$home/tmp" XDG_RUNTIME_DIR="$home/tmp"
export PROGRAM_PATH="${PROGRAM_PATH:-$PATH}"
if unshare --net true 2>/dev/null; then
    exec unshare --net /bin/sh -c 'ip link set lo up 2>/dev/null || true; PATH="$PROGRAM_PATH" exec "$@"' isolated "$@"
fi
PATH="$PROGRAM_PATH" exec "$@"
