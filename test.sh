#!/usr/bin/env bash
# Builds everything and runs every test: the GoogleTest suites, then the real game in a window
# under Xvfb (its own screenshot must not be blank), then a short headless script.
set -euo pipefail
cd "$(dirname "$0")"

packages=(cmake ninja-build g++ pkg-config libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev
          libsdl2-ttf-dev libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core
          nlohmann-json3-dev
          xvfb xauth)

# shellcheck source=scripts/ensure_packages.sh
source scripts/ensure_packages.sh

step() { printf '\n=== %s\n' "$*"; }

ensure_packages "${packages[@]}"

step "build"
cmake -S . -B build -G Ninja
cmake --build build

step "unit and scenario tests"
ctest --test-dir build --output-on-failure -j "$(nproc)" --timeout 300

smoke=build/smoke
rm -rf "$smoke"
mkdir -p "$smoke/save-window" "$smoke/save-headless" "$smoke/save-again"
# shellcheck disable=SC2046
g++ -std=c++20 -O2 -Wall -Wextra -Wpedantic -Werror tests/tools/png_check.cpp \
    $(pkg-config --cflags --libs sdl2 SDL2_image) -o "$smoke/png_check"

step "window smoke test (Xvfb)"
# The game's own screenshot after 3 seconds of running, then it quits by itself.
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy timeout 120 \
    xvfb-run -a -s "-screen 0 1280x720x24" \
    build/dojoclash --save-dir "$smoke/save-window" --screenshot-after 3 "$smoke/window.png"
"$smoke/png_check" "$smoke/window.png"

step "headless script"
cat > "$smoke/script.txt" <<SCRIPT
# menu, then the mode screen, drawn and dumped
step 10
goto rm_select_mode
step 20
dump $smoke/dump.json
screenshot $smoke/headless.png
quit
SCRIPT
timeout 120 build/dojoclash --headless --seed 7 --save-dir "$smoke/save-headless" \
    --script "$smoke/script.txt"
grep -q '^{' "$smoke/dump.json" || { echo "test.sh: the dump is not JSON" >&2; exit 1; }
"$smoke/png_check" "$smoke/headless.png"

step "same seed, same script, same dump"
mv "$smoke/dump.json" "$smoke/dump-first.json" # dump FILE appends
timeout 120 build/dojoclash --headless --seed 7 --save-dir "$smoke/save-again" \
    --script "$smoke/script.txt"
cmp "$smoke/dump-first.json" "$smoke/dump.json"

step "all tests passed"
