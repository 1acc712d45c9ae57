#!/usr/bin/env bash
# Installs what is missing, builds (Release) and starts Vantrel Clipboard.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

"$root_dir/scripts/packages.sh" "${build_packages[@]}" "${runtime_packages[@]}"
configure_and_build
exec "$build_dir/src/vantrel-clipboard"
