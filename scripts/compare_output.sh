#!/bin/sh
# Runs a set of headless scripts (menu, every screen, both fights, room changes through fades)
# with two builds of the game and compares their dumps and screenshots byte for byte.
# usage: scripts/compare_output.sh OLD_BINARY NEW_BINARY
set -eu
old=$1 new=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/dojo_compare_XXXXXX")
if [ -n "${KEEP:-}" ]; then echo "outputs in $work"; else trap 'rm -rf "$work"' EXIT; fi

cat > "$work/menu.txt" <<'S'
step
screenshot OUT/menu.png
dump OUT/menu.json
press 640 410
step
release
step 4
screenshot OUT/fade_out.png
step 4
screenshot OUT/fade_change.png
step 20
screenshot OUT/mode.png
dump OUT/mode.json
S
{
    for room in 1 2 3 6 7 8 9 10 11 12 13 14 15 16 17; do
        echo "goto $room"; echo "step 2"; echo "screenshot OUT/room$room.png"; echo "dump OUT/room$room.json"
    done
    echo "goto rm_select_singleplayer"; echo "step 2"; echo "press 880 360"; echo "step"; echo "release"
    echo "step 3"; echo "screenshot OUT/popup.png"; echo "dump OUT/popup.json"
} > "$work/screens.txt"
cat > "$work/training.txt" <<'S'
set character_selected 1
goto rm_select_background_training
step 2
press 640 222
step
release
step 2
press 1176 636
step
release
step 3
screenshot OUT/into_fight_fade.png
step 5
screenshot OUT/into_fight_change.png
step 30
screenshot OUT/training.png
key down J
step 12
screenshot OUT/training_attack.png
key up J
key down K
step 20
key up K
step 40
screenshot OUT/training_late.png
dump OUT/training.json
S
cat > "$work/missions.txt" <<'S'
set character_selected 5
set background_selected 9
set mission_selected 2
goto rm_fight_missions
step 40
screenshot OUT/missions.png
press 200 500
move 300 500
step 15
release
step
key down J
step 30
key up J
step 60
screenshot OUT/missions_late.png
dump OUT/missions.json
press 640 66
step
release
step 10
screenshot OUT/paused.png
dump OUT/paused.json
S

status=0
for side in old new; do
    bin=$old
    [ $side = new ] && bin=$new
    mkdir -p "$work/$side/save"
    for script in menu screens training missions; do
        sed "s|OUT|$work/$side|g" "$work/$script.txt" > "$work/$side/$script.txt"
        "$bin" --headless --seed 11 --save-dir "$work/$side/save" \
            --script "$work/$side/$script.txt" > "$work/$side/$script.out"
    done
done
count=0
for f in "$work"/old/*.png "$work"/old/*.json "$work"/old/*.out; do
    name=$(basename "$f")
    count=$((count + 1))
    if ! cmp -s "$f" "$work/new/$name"; then
        echo "differs: $name"
        status=1
    fi
done
[ $status = 0 ] && echo "identical: $count files"
exit $status
