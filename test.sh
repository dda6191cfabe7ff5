#!/usr/bin/env bash
# Installs what is missing, checks the format, builds with warnings as errors and runs the tests:
# the unit tests under the sanitizers, then the real executable on the stand-in hardware.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/common.sh

install_packages libraries run sim test
source_files | xargs clang-format --dry-run --Werror

for preset in asan check; do
    build $preset
    ctest --preset $preset
done
