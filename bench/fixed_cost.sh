#!/usr/bin/env bash
# Fixed cost per file: twenty 1-second 320x240 clips through one reelsmith-cli batch with the
# AVI profile, against twenty plain ffmpeg runs with the very arguments the converter gave
# ffmpeg. With clips this short, what the program spends besides ffmpeg shows. The commands
# alternate; the medians of the wall-clock and CPU ratios are printed (goal <= 1.10).
# Usage: bash bench/fixed_cost.sh [build-folder]   (default build)
set -euo pipefail
. "$(dirname "$0")/common.sh"
bench_setup "${1:-build}"
runs=${RUNS:-9}
count=${CLIPS:-20}

profile="AVI - MPEG-4 + MP3"
clip_sources "$work/src" "$count" 1 320x240
echo "profile: $profile; $count clips of 1 s, 320x240; $runs runs"
capture_plain_commands "$app" "$work" "$work/plain" avi -p "$profile" "${sources[@]}"
echo "plain ffmpeg, first of ${#plain_commands[@]}: ${plain_commands[0]}"

# Wall-clock seconds and CPU seconds (user + system, the command's children included).
timed() {
    local TIMEFORMAT='%R %U %S' line
    line=$( { time "$@" >/dev/null 2>&1; } 2>&1 )
    read -r real user sys <<<"$line"
    echo "$real $(calc "$user + $sys")"
}
run_plain() { for c in "${plain_commands[@]}"; do eval "$c"; done; }

wall=()
cpu=()
for r in $(seq "$runs"); do
    read -r cw cc < <(timed "$app/reelsmith-cli" -p "$profile" -o "$work/cli" --overwrite "${sources[@]}")
    read -r pw pc < <(timed run_plain)
    wall+=("$(calc "$cw / $pw")")
    cpu+=("$(calc "$cc / $pc")")
    printf '  run %d: reelsmith-cli %.2f s (cpu %.2f s), plain ffmpeg %.2f s (cpu %.2f s)\n' \
        "$r" "$cw" "$cc" "$pw" "$pc"
done
printf 'fixed cost: median wall-clock ratio %.3f, CPU ratio %.3f (goal <= 1.10)\n' \
    "$(printf '%s\n' "${wall[@]}" | median)" "$(printf '%s\n' "${cpu[@]}" | median)"
