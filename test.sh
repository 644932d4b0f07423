#!/usr/bin/env bash
# Builds everything and runs every test: the GoogleTest suites, then the real game in a window
# under Xvfb (its own screenshot must not be blank), then headless scripts and a long fight.
#   ./test.sh              in build/, warnings as errors; then a Release build and its suites
#   ./test.sh --sanitize   the same tests built with AddressSanitizer and UBSan, in build-sanitize/
set -euo pipefail
cd "$(dirname "$0")"

sanitize=false
case "${1:-}" in
"") ;;
--sanitize) sanitize=true ;;
*)
    echo "usage: ./test.sh [--sanitize]" >&2
    exit 2
    ;;
esac

packages=(cmake ninja-build g++ pkg-config libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev
          libsdl2-ttf-dev libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core
          nlohmann-json3-dev
          xvfb xauth)

# shellcheck source=scripts/ensure_packages.sh
source scripts/ensure_packages.sh

step() { printf '\n=== %s\n' "$*"; }

ensure_packages "${packages[@]}"

build=build
config=(-DDOJO_WERROR=ON)
if $sanitize; then
    build="build-sanitize"
    config+=(-DDOJO_SANITIZE=ON)
    # Full unwinding on every allocation, so that the suppressions (leaks inside system
    # libraries, see the file) can see which library a leak comes from.
    export ASAN_OPTIONS=fast_unwind_on_malloc=0:detect_leaks=1
    export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizer/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi

# Scratch files of this run, kept only when something fails.
smoke=$build/smoke
rm -rf "$smoke"
finish() {
    local rc=$?
    if [ "$rc" -eq 0 ]; then rm -rf "$smoke"; else echo "test.sh: files of this run in $smoke" >&2; fi
}
trap finish EXIT

# Builds folder $1 with the options that follow, then runs its suites. Each test must remove its
# own temporary folder: they run with a temporary folder of their own that must end up empty.
build_and_test() {
    local dir=$1
    shift
    step "build ($dir)"
    cmake -S . -B "$dir" -G Ninja "${config[@]}" "$@"
    cmake --build "$dir"

    step "unit and scenario tests ($dir)"
    mkdir -p "$smoke/tmp"
    TMPDIR="$PWD/$smoke/tmp" ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" --timeout 600
    if [ -n "$(ls -A "$smoke/tmp")" ]; then
        echo "test.sh: tests left these in the temporary folder:" >&2
        find "$smoke/tmp" -mindepth 1 -maxdepth 1 | head -20 >&2
        exit 1
    fi
    rmdir "$smoke/tmp"
}

mkdir -p "$smoke"
build_and_test "$build"

mkdir -p "$smoke/save-window" "$smoke/save-headless" "$smoke/save-again" "$smoke/save-fight"
# shellcheck disable=SC2046
g++ -std=c++20 -O2 -Wall -Wextra -Wpedantic -Werror tests/tools/png_check.cpp \
    $(pkg-config --cflags --libs sdl2 SDL2_image) -o "$smoke/png_check"

step "window smoke test (Xvfb)"
# The game's own screenshot after 3 seconds of running, then it quits by itself.
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy timeout 300 \
    xvfb-run -a -s "-screen 0 1280x720x24" \
    "$build/dojoclash" --save-dir "$smoke/save-window" --screenshot-after 3 "$smoke/window.png"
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
timeout 300 "$build/dojoclash" --headless --seed 7 --save-dir "$smoke/save-headless" \
    --script "$smoke/script.txt"
grep -q '^{' "$smoke/dump.json" || { echo "test.sh: the dump is not JSON" >&2; exit 1; }
"$smoke/png_check" "$smoke/headless.png"

step "same seed, same script, same dump"
mv "$smoke/dump.json" "$smoke/dump-first.json" # dump FILE appends
timeout 300 "$build/dojoclash" --headless --seed 7 --save-dir "$smoke/save-again" \
    --script "$smoke/script.txt"
cmp "$smoke/dump-first.json" "$smoke/dump.json"

step "long headless fight"
# Every fighter in both fight rooms, next to its opponent: running, jumps and air attacks, attack
# chains, heavy attacks, blocks and a full chakra charge let go.
fighters=(tavirel orlemko pelvane drumelt bauzeno ruvo)
# The on-screen stick pushed from its centre to x y, held for n frames.
stick() { printf 'press 200 550\nstep 1\nmove %s %s\nstep %s\n' "$@"; }
{
    for n in 1 2 3 4 5 6; do
        for room in rm_fight_training rm_fight_missions; do
            printf 'set character_selected %s\nset background_selected %s\n' "$n" "$((n * 2))"
            printf 'goto %s\nstep 30\nset %s.x 600\n' "$room" "${fighters[n - 1]}"
            stick 330 550 20 && printf 'release\nstep 3\n'                            # run right
            for _ in 1 2 3; do printf 'key down J\nstep 2\nkey up J\nstep 6\n'; done # chain
            printf 'key down K\nstep 2\nkey up K\nstep 25\n'                        # heavy
            stick 200 430 12 && printf 'key down J\nstep 2\nkey up J\nrelease\nstep 25\n' # air
            stick 200 670 110 && printf 'release\nstep 40\n'                         # charge
            printf 'key down L\nstep 25\nkey up L\nstep 5\n'                        # block
            stick 80 550 25 && printf 'release\nstep 10\n'                            # run left
            printf 'dump %s\n' "$smoke/fight.json"
        done
    done
    printf 'screenshot %s\nquit\n' "$smoke/fight.png"
} > "$smoke/fight.txt"
timeout 600 "$build/dojoclash" --headless --seed 3 --save-dir "$smoke/save-fight" \
    --script "$smoke/fight.txt"
[ "$(grep -c '^{' "$smoke/fight.json")" -eq 12 ] ||
    { echo "test.sh: the fight did not dump once per fighter and room" >&2; exit 1; }
"$smoke/png_check" "$smoke/fight.png"

if ! $sanitize; then
    # Optimisers warn where other builds do not, and the shipped build is a Release one.
    build_and_test build-release -DCMAKE_BUILD_TYPE=Release
fi

step "all tests passed"
