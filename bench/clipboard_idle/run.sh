#!/usr/bin/env bash
# Measures the CPU time an idle clipboard monitor costs over 60 seconds (or the seconds given) on a
# fresh Xvfb display, with xclip as the clipboard tool.
# Usage: bench/clipboard_idle/run.sh [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
seconds=${1:-60}
"$root/scripts/packages.sh" xvfb xauth xclip
cmake --build "$root/build" --target bench_clipboard_idle >/dev/null
# A text on the clipboard, owned by another X client, as on a desktop where something was copied.
exec xvfb-run -a -s "-screen 0 1280x1024x24" sh -c \
    'printf "idle clipboard text" | xclip -selection clipboard && exec "$0" "$1"' \
    "$root/build/bench/bench_clipboard_idle" "$seconds"
