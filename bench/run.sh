#!/usr/bin/env bash
# Measures what the program costs and prints each figure beside its goal. Takes about four minutes.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/common.sh

install_packages libraries run sim test
build check
exec build/check/kelvara_bench "$@"
