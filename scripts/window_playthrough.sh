#!/bin/sh
# Plays the window build under Xvfb from the menu into the training fight, back to the menu
# (R), into a missions fight and back, into the shop and back, clicking with xdotool, and writes the frame-time log;
# prints the peak resident memory and the longest frame around each room change.
# usage: xvfb-run -a -s "-screen 0 1280x720x24" scripts/window_playthrough.sh BINARY LOG
set -eu
bin=$1 log=$2
save=$(mktemp -d "${TMPDIR:-/tmp}/dojo_play_XXXXXX")
trap 'rm -rf "$save"' EXIT
run() {
    DOJO_FRAME_LOG=$log "$bin" --save-dir "$save" & pid=$!
    sleep 1.5
    win=$(xdotool search --sync --name "Dojo Clash" 2>/dev/null | head -1)
    tap() { xdotool mousemove --window "$win" "$1" "$2" mousedown 1; sleep 0.1; xdotool mouseup 1; sleep "${3:-1}"; }
    tap 640 410; tap 640 360; tap 400 360          # play, single player, training
    tap 130 370; tap 1176 636                      # tavirel, arrow
    tap 640 222; tap 1176 636 2.5                  # bamboo, arrow: training fight
    xdotool key --window "$win" j; sleep 1; xdotool key --window "$win" r; sleep 1.5
    tap 640 410; tap 640 410                       # an interstitial may take the first tap
    tap 640 360; tap 880 360                       # single player, missions popup
    tap 160 210; tap 1080 580                      # mission 1, arrow
    tap 334 370; tap 1176 636                      # orlemko, arrow
    tap 860 374; tap 1176 636 3                    # volcano, arrow: missions fight
    xdotool key --window "$win" r; sleep 1.5
    tap 240 566; tap 240 566 2                     # the upgrade shop (an interstitial may show)
    tap 72 60 1.5                                  # back to the menu
    grep VmHWM "/proc/$pid/status" | awk '{ printf "peak resident memory %.1f MB\n", $2 / 1024 }'
    kill $pid; wait $pid 2>/dev/null || true
}
run
awk '/^frame/ { n++; t[n] = $6; r[n] = $4 }
     END {
         for (i = 2; i <= n; i++) {
             if (r[i] != r[i - 1]) {
                 worst = 0
                 for (k = i - 10; k <= i + 15; k++) if (k >= 2 && k <= n && t[k] > worst) worst = t[k]
                 printf "room %s -> %s: longest frame %.1f ms\n", r[i - 1], r[i], worst
             } else if (t[i] > steady) steady = t[i]
         }
         printf "%d frames; first frame %.1f ms; longest of the others %.1f ms\n", n, t[1], steady
     }' "$log"
