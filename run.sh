#!/usr/bin/env bash
# Installs what is missing, builds kelvara and starts it: on a Raspberry Pi on the real hardware,
# anywhere else on the stand-in.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/common.sh

if [ -z "${DISPLAY:-}" ]; then
    echo "kelvara needs an X11 display, and DISPLAY is not set. Start it from a terminal on the desktop." >&2
    exit 1
fi

# The program keeps its settings and logs beside its executable, so it runs from a copy outside build/.
install_into() {
    build release
    mkdir -p "$1"
    cp build/release/kelvara "$1/kelvara.new"
    mv "$1/kelvara.new" "$1/kelvara"
}

if grep -qsa 'Raspberry Pi' /proc/device-tree/model; then
    folder=$HOME/kelvara
    install_packages libraries run
    install_into "$folder"
    echo "Running on the real hardware. Settings and logs are in $folder"
    exec "$folder/kelvara"
else
    folder=$HOME/kelvara-sim
    install_packages libraries run sim
    install_into "$folder"
    echo "This is not a Raspberry Pi: running on STAND-IN hardware. Settings and logs are in $folder"
    exec build/release/kelvara-sim --settings "$folder/Setting.ini" "$folder/kelvara"
fi
