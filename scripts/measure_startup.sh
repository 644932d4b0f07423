#!/bin/sh
# Start-up time and peak memory of one build, medians of RUNS runs (default 7):
#   headless start to first frame: `--headless --frames 1`, exec to exit;
#   window start to first frame under Xvfb: exec to the first frame shown (DOJO_FRAME_LOG);
#   peak resident memory of a headless fight (600 frames of a missions fight).
# usage: scripts/measure_startup.sh BINARY [RUNS]
set -eu
bin=$1 runs=${2:-7}
work=$(mktemp -d "${TMPDIR:-/tmp}/dojo_measure_XXXXXX")
trap 'rm -rf "$work"' EXIT
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
cat > "$work/fight.txt" <<'S'
set character_selected 2
set background_selected 9
set mission_selected 1
goto rm_fight_missions
step 600
S
cat > "$work/window.sh" <<S
#!/bin/sh
t0=\$(date +%s.%N)
DOJO_FRAME_LOG=$work/frames.log "$bin" --save-dir "$work/save" --screenshot-after 0.5 "$work/shot.png" >/dev/null 2>&1
t1=\$(awk '/first_frame_shown/ { print \$2 }' "$work/frames.log")
echo "\$t1 - \$t0" | bc
S
chmod +x "$work/window.sh"
i=0
while [ $i -lt "$runs" ]; do
    i=$((i + 1))
    /usr/bin/time -f "%e" -o "$work/t" "$bin" --headless --frames 1 --save-dir "$work/save" >/dev/null
    cat "$work/t" >> "$work/headless"
    xvfb-run -a -s "-screen 0 1280x720x24" "$work/window.sh" >> "$work/window"
    /usr/bin/time -f "%M" -o "$work/m" "$bin" --headless --seed 3 --script "$work/fight.txt" \
        --save-dir "$work/save" >/dev/null
    cat "$work/m" >> "$work/fight"
done
echo "headless start to first frame: $(median < "$work/headless") s (median of $runs)"
echo "window start to first frame:   $(median < "$work/window") s (median of $runs)"
echo "headless fight peak memory:    $(median < "$work/fight" | awk '{ printf "%.1f", $1 / 1024 }') MB (median of $runs)"
