#!/usr/bin/env bash
# Installs what is missing, builds and runs the whole test suite with CTest under Xvfb. Ends with
# CTest's summary; the exit status is non-zero when anything fails.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

"$root_dir/scripts/packages.sh" "${build_packages[@]}" "${runtime_packages[@]}" "${test_packages[@]}"
configure_and_build
cd "$build_dir"
exec xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure --timeout 600
