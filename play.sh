#!/usr/bin/env bash
# Builds Dojo Clash and starts it. Arguments go to the game (./play.sh --help lists them;
# ./play.sh --headless --script FILE runs without a window).
set -euo pipefail
cd "$(dirname "$0")"

packages=(cmake ninja-build g++ pkg-config libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev
          libsdl2-ttf-dev libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core
          nlohmann-json3-dev)

# shellcheck source=scripts/ensure_packages.sh
source scripts/ensure_packages.sh

ensure_packages "${packages[@]}"
# Build output goes to stderr so that a headless run's dumps own stdout.
[ -f build/build.ninja ] || cmake -S . -B build -G Ninja >&2
cmake --build build --target dojoclash >&2
exec build/dojoclash "$@"
