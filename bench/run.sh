#!/usr/bin/env bash
# Measures what the game costs: start-up, memory, headless speed, draw cost and window CPU, and
# prints one table. With --against DIR, another checkout of the game (built here, in DIR/build)
# is measured in the same run, column beside column.
#
#   bench/run.sh                      this checkout
#   bench/run.sh --against ../old     this checkout and ../old
#
# Not part of ./test.sh: it takes a few minutes and its figures depend on the machine.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() { echo "usage: bench/run.sh [--against DIR] [--runs N]" >&2; exit 2; }
trees=("$PWD")
runs=5
while (($#)); do
    case "$1" in
    --against) (($# >= 2)) || usage; trees+=("$(cd "$2" && pwd)"); shift 2 ;;
    --runs) (($# >= 2)) || usage; runs=$2; shift 2 ;;
    *) usage ;;
    esac
done

# shellcheck source=scripts/ensure_packages.sh
source scripts/ensure_packages.sh
ensure_packages cmake ninja-build g++ pkg-config libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev \
    libsdl2-ttf-dev libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xdotool time

# Frame start and end probes on world::run_frame, where perf and uprobes allow; the probe names
# carry the column, so two binaries of the same name do not share them.
probes=()
add_probes() {
    local bin=$1 tag=$2 addr
    command -v perf >/dev/null || return 1
    addr=$(nm "$bin" | awk '$3 == "_ZN6engine5world9run_frameEv" { print $1 }')
    [ -n "$addr" ] || return 1
    perf probe -q -x "$bin" -a "fs$tag=0x$addr" 2>/dev/null || return 1
    probes+=("probe_dojoclash:fs$tag")
    perf probe -q -x "$bin" -a "fe$tag=0x$addr%return" 2>/dev/null || return 1
    probes+=("probe_dojoclash:fe${tag}__return")
}
drop_probes() {
    local p
    for p in "${probes[@]}"; do perf probe -q -d "$p" 2>/dev/null || true; done
    probes=()
}

work=$(mktemp -d "${TMPDIR:-/tmp}/dojo_bench_XXXXXX")
xvfb_pid=""
cleanup() {
    drop_probes
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

say() { printf '%s\n' "$*" >&2; }
now() { date +%s.%N; }
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# --- building ---

# The game and the fight-draw benchmark of one checkout; the benchmark source is this checkout's,
# compiled against the other's libraries when it has none of its own.
build_tree() {
    local tree=$1 out=$2
    say "building $tree"
    cmake -S "$tree" -B "$tree/build" -G Ninja >/dev/null
    cmake --build "$tree/build" --target dojoclash engine game assets >/dev/null
    # shellcheck disable=SC2046
    g++ -std=c++20 -O2 -g -DNDEBUG -I"$tree" -DDOJO_ASSET_DIR="\"$tree/build/assets\"" \
        bench/fight_draw_bench.cpp "$tree/build/libgame.a" "$tree/build/libengine.a" \
        $(pkg-config --cflags --libs sdl2 SDL2_image SDL2_mixer) -lbenchmark_main -lbenchmark -lz \
        -pthread -o "$out/fight_draw"
}

# --- scripts ---

# A missions fight of N rounds of 200 frames: attacks, runs and blocks, both healths kept up so
# that it stays a fight.
fight_script() {
    local rounds=$1 i
    printf 'set character_selected 3\nset background_selected 4\nset mission_selected 2\n'
    printf 'goto rm_fight_missions\nstep 1\n'
    for ((i = 0; i < rounds; ++i)); do
        printf 'set health_player.hh 100\nset health_mission_enemy.hh 100\n'
        printf 'key down J\nstep 5\nkey up J\nstep 10\npress 150 600\nstep 3\nmove 250 600\n'
        printf 'step 30\nset health_player.hh 100\nmove 60 600\nstep 20\nrelease\nstep 5\n'
        printf 'key down K\nstep 8\nkey up K\nstep 20\nset health_player.hh 100\n'
        printf 'key down L\nstep 20\nkey up L\nstep 79\n'
    done
}

# The dumps and screenshots of scripts/compare_output.sh (menu, every screen, fades, both fights)
# against the first column's, byte for byte.
same_as_first() {
    local bin=$1 out
    out=$(scripts/compare_output.sh "${trees[0]}/build/dojoclash" "$bin" || true)
    case $out in
    *identical:*) echo "${out##*identical: } identical" ;;
    *) echo "$(grep -c '^differs' <<<"$out") files differ" ;;
    esac
}

# --- headless ---

first_frame_headless() { # seconds, median
    local bin=$1 k t0
    for ((k = 0; k < runs; ++k)); do
        t0=$(now)
        "$bin" --headless --frames 1 --save-dir "$work/save" >/dev/null
        echo "$(now) - $t0" | bc -l
    done | median
}

run_script() { # bin script -> seconds
    local t0
    t0=$(now)
    "$1" --headless --seed 3 --save-dir "$work/save" --script "$2" >/dev/null
    echo "$(now) - $t0" | bc -l
}

# Frames per second of the fight alone: the run of N rounds less the run of none.
headless_fps() {
    local bin=$1 rounds=5 base long
    fight_script 0 >"$work/fight0.txt"
    while :; do
        fight_script "$rounds" >"$work/fight.txt"
        base=$(for ((k = 0; k < 3; ++k)); do run_script "$bin" "$work/fight0.txt"; done | median)
        long=$(for ((k = 0; k < 3; ++k)); do run_script "$bin" "$work/fight.txt"; done | median)
        # long enough to measure: a second at least, or as long as it is worth waiting
        if (($(echo "$long - $base >= 1" | bc -l))) || ((rounds >= 2000)); then break; fi
        rounds=$((rounds * 10))
    done
    echo "$rounds * 200 / ($long - $base)" | bc -l
}

peak_rss_headless_fight() { # MB
    local bin=$1
    fight_script 50 >"$work/fight_rss.txt"
    /usr/bin/time -f %M -o "$work/rss" "$bin" --headless --seed 3 --save-dir "$work/save" \
        --script "$work/fight_rss.txt" >/dev/null
    echo "$(cat "$work/rss") / 1024" | bc -l
}

# --- the window, under Xvfb ---

start_xvfb() {
    local d
    for d in $(seq 90 140); do
        [ -e "/tmp/.X11-unix/X$d" ] || [ -e "/tmp/.X$d-lock" ] && continue
        Xvfb ":$d" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
        xvfb_pid=$!
        export DISPLAY=":$d"
        sleep 1
        kill -0 "$xvfb_pid" 2>/dev/null && return 0
    done
    say "bench: cannot start Xvfb"
    exit 1
}

first_frame_window() {
    local bin=$1 k t0
    for ((k = 0; k < runs; ++k)); do
        t0=$(now)
        "$bin" --save-dir "$work/save" --screenshot-after 0 "$work/first.png" >/dev/null
        echo "$(now) - $t0" | bc -l
    done | median
}

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# Share of one core the process takes over the next SECONDS.
cpu_share() {
    local pid=$1 seconds=$2 c0 c1 t0 t1
    c0=$(cpu_ticks "$pid")
    t0=$(now)
    sleep "$seconds"
    c1=$(cpu_ticks "$pid")
    t1=$(now)
    echo "100 * ($c1 - $c0) / $(getconf CLK_TCK) / ($t1 - $t0)" | bc -l
}

tap() {
    xdotool mousemove "$1" "$2"
    sleep 0.3
    xdotool mousedown 1
    sleep 0.2
    xdotool mouseup 1
    sleep 1.6
}

# The idle menu; a training fight reached by taps, with keys held in turn; R back to the menu;
# a missions fight; R back again. The interstitial may show when the menu or the mode screen
# ends: a tap on an empty spot after each closes it and does nothing where it does not show.
# F12 keeps a screenshot in each fight. Prints: menu CPU, fight CPU, peak MB, frames/s and the
# longest frame in ms (or "- -" without probes).
window_session() {
    local bin=$1 tag=$2 timer pid menu fight keys rec="" frames="- -"
    rm -rf "$work/wsave"
    mkdir -p "$work/wsave"
    /usr/bin/time -f %M -o "$work/wrss" "$bin" --save-dir "$work/wsave" \
        --screenshot-after 85 "$work/wsave/end.png" >/dev/null &
    timer=$!
    sleep 0.5
    pid=$(pgrep -P "$timer")
    if add_probes "$bin" "$tag" && ((${#probes[@]} == 2)); then
        perf record -q -e "${probes[0]}" -e "${probes[1]}" -p "$pid" -o "$work/frames.data" \
            >/dev/null 2>&1 &
        rec=$!
    fi
    sleep 3
    menu=$(cpu_share "$pid" 8)
    tap 640 410     # PLAY
    tap 640 690     # an empty spot, or the interstitial
    tap 640 360     # single player
    tap 640 690
    tap 400 360     # training
    tap 538 370     # the third fighter
    tap 1176 636    # on
    tap 860 222     # the fourth backdrop
    tap 1176 636    # fight
    sleep 1
    (for _ in $(seq 8); do
        for k in j k l; do xdotool keydown $k; sleep 0.4; xdotool keyup $k; sleep 0.2; done
    done) &
    keys=$!
    fight=$(cpu_share "$pid" 8)
    wait "$keys"
    xdotool key F12
    sleep 0.5
    xdotool key r   # the game starts again, on the menu
    sleep 2
    tap 640 410
    tap 640 690
    tap 640 360
    tap 640 690
    tap 880 360     # missions
    tap 350 250     # the first mission
    tap 1080 580    # on
    tap 538 370
    tap 1176 636
    tap 860 222
    tap 1176 636
    sleep 1
    xdotool keydown j
    sleep 2
    xdotool keyup j
    xdotool key F12
    sleep 0.5
    xdotool key r
    sleep 2
    if [ -n "$rec" ]; then
        kill -INT "$rec" 2>/dev/null || true
        wait "$rec" || true
        frames=$(perf script -i "$work/frames.data" -F time,event 2>/dev/null | awk '
            { t = $1 + 0 }
            $2 ~ /:fs/ { s = t; if (!first) first = t; last = t; n++ }
            $2 ~ /__return/ && s { if (t - s > m) m = t - s }
            END { if (n > 1) printf "%.1f %.1f", (n - 1) / (last - first), m * 1000; else print "- -" }')
    fi
    drop_probes
    wait "$timer"
    echo "$menu $fight $(echo "$(cat "$work/wrss") / 1024" | bc -l) $frames"
}

# --- the table ---

declare -A cell
for t in "${!trees[@]}"; do
    mkdir -p "$work/$t"
    build_tree "${trees[$t]}" "$work/$t"
done
start_xvfb
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=x11
for t in "${!trees[@]}"; do
    bin=${trees[$t]}/build/dojoclash
    say "measuring ${trees[$t]}"
    cell[$t,start_headless]=$(printf '%.3f s' "$(first_frame_headless "$bin")")
    cell[$t,start_window]=$(printf '%.3f s' "$(first_frame_window "$bin")")
    cell[$t,rss_headless]=$(printf '%.0f MB' "$(peak_rss_headless_fight "$bin")")
    cell[$t,fps]=$(printf '%.0f frames/s' "$(headless_fps "$bin")")
    if ((t == 0)); then cell[$t,same]="the reference"; else cell[$t,same]=$(same_as_first "$bin"); fi
    "$work/$t/fight_draw" --benchmark_format=csv --benchmark_repetitions=5 \
        --benchmark_report_aggregates_only=true 2>/dev/null >"$work/$t/draw.csv"
    canvas=$(awk -F, '$1 ~ /canvas_median/ { print $3 }' "$work/$t/draw.csv")
    raw=$(awk -F, '$1 ~ /raw_sdl_median/ { print $3 }' "$work/$t/draw.csv")
    cell[$t,draw]=$(printf '%.2fx (%.0f / %.0f us)' "$(echo "$canvas / $raw" | bc -l)" "$canvas" "$raw")
    read -r menu fight wrss fps longest <<<"$(window_session "$bin" "$t")"
    k=0
    for f in "$work"/wsave/screenshot-*.png; do
        [ -e "$f" ] && cp "$f" "build/bench-window-$t-fight-$((++k)).png"
    done
    cell[$t,rss_window]=$(printf '%.0f MB' "$wrss")
    cell[$t,cpu]=$(printf '%.1f%% / %.1f%%' "$fight" "$menu")
    cell[$t,pace]="$fps frames/s, longest $longest ms"
done

rows=(start_headless "start to first frame, headless (--frames 1, exec to exit)"
      start_window "start to first frame, window (Xvfb, --screenshot-after 0, exec to exit)"
      rss_headless "peak resident memory, headless fight (10,000 frames)"
      rss_window "peak resident memory, window, menu and fight"
      fps "headless driver, scripted fight, no screenshot"
      draw "fight frame draw vs raw SDL blits of the same draw calls (median)"
      cpu "window CPU under Xvfb (software renderer), fight / idle menu"
      pace "window play-through (menu, both fights, back): frame rate, longest frame"
      same "dumps and screenshots of headless scripts, byte for byte as the first column's")
header="| what |"
rule="|---|"
for t in "${!trees[@]}"; do
    header+=" ${trees[$t]} |"
    rule+="---|"
done
echo
echo "$header"
echo "$rule"
for ((i = 0; i < ${#rows[@]}; i += 2)); do
    line="| ${rows[i + 1]} |"
    for t in "${!trees[@]}"; do line+=" ${cell[$t,${rows[i]}]} |"; done
    echo "$line"
done
echo
echo "the window's screenshots in each fight: build/bench-window-COLUMN-fight-N.png"
