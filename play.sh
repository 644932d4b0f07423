#!/usr/bin/env bash
# Builds Dojo Clash and starts it. Arguments go to the game (./play.sh --help lists them;
# ./play.sh --headless --script FILE runs without a window).
set -euo pipefail
cd "$(dirname "$0")"

packages=(cmake ninja-build g++ pkg-config libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev
          libsdl2-ttf-dev libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core)

ensure_packages() {
    local missing=() p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$p")
    done
    ((${#missing[@]} == 0)) && return 0
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null 2>&1; then
            sudo=(sudo)
        else
            echo "play.sh: these packages are missing: ${missing[*]}" >&2
            echo "play.sh: run as root, or install them with: apt-get install ${missing[*]}" >&2
            exit 1
        fi
    fi
    echo "play.sh: installing ${missing[*]}" >&2
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q >&2
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -q --no-install-recommends "${missing[@]}" >&2
}

ensure_packages "${packages[@]}"
# Build output goes to stderr so that a headless run's dumps own stdout.
[ -f build/build.ninja ] || cmake -S . -B build -G Ninja >&2
cmake --build build --target dojoclash >&2
exec build/dojoclash "$@"
