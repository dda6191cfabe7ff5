# Shared by the project's scripts, which source it from the top of the checkout.

# The packages of the named lists in packages/.
package_names() {
    local list
    for list in "$@"; do
        grep -v '^#' "packages/$list.txt"
    done
}

as_root() {
    if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi
}

# Installs what is missing of the named lists.
install_packages() {
    local name missing=()
    for name in $(package_names "$@"); do
        dpkg-query -W -f '${Status}\n' "$name" 2>/dev/null | grep -q ' installed$' || missing+=("$name")
    done
    [ ${#missing[@]} -gt 0 ] || return 0

    echo "Installing ${missing[*]}"
    as_root apt-get update
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

build() {
    cmake --preset "$1" --log-level=WARNING >/dev/null
    cmake --build --preset "$1"
}

source_files() {
    find common hardware control graph windows shell sim tests bench -name '*.cpp' -o -name '*.h'
}
