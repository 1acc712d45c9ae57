#!/usr/bin/env bash
# Measures the CPU time an idle clipboard monitor costs over 60 seconds (or the seconds given) on a
# fresh Xvfb display, with xclip as the clipboard tool. Builds under the shared build lock.
# Usage: bench/clipboard_idle/run.sh [SECONDS]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
build="$root/build-bench-clipboard"
seconds=${1:-60}

flock /tmp/vantrel-build.lock cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
flock /tmp/vantrel-build.lock cmake --build "$build" -j2 >/dev/null
# A text on the clipboard, owned by another X client, as on a desktop where something was copied.
exec xvfb-run -a -s "-screen 0 1280x1024x24" sh -c \
    'printf "idle clipboard text" | xclip -selection clipboard && exec "$0" "$1"' "$build/clipboard_idle" "$seconds"
