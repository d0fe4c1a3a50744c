#!/usr/bin/env bash
# Batch overhead: ten 10-second 640x480 clips converted by one reelsmith-cli batch with the
# default profile, against the same ten conversions as plain ffmpeg runs with the very
# arguments the converter gave ffmpeg (read once through REELSMITH_FFMPEG). The two
# commands alternate; the median of the per-run ratios is printed (goal <= 1.03).
# Usage: bash bench/batch_overhead.sh [build-folder]   (default build)
set -euo pipefail
app=$(cd "${1:-build}/app" && pwd)
runs=${RUNS:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export REELSMITH_EVENT_LOG=$work/events.log

. "$(dirname "$0")/common.sh"

clip_sources "$work/src" 10 10 640x480
profile=$("$app/reelsmith-cli" --list-profiles | head -n 1)
echo "profile: $profile; ${#sources[@]} clips of 10 s, 640x480; $runs runs"
capture_plain_commands "$app" "$work" "$work/plain" mp4 -p "$profile" "${sources[@]}"
if [ "${#plain_commands[@]}" -ne "${#sources[@]}" ]; then
    echo "expected ${#sources[@]} captured ffmpeg runs, got ${#plain_commands[@]}" >&2
    exit 1
fi
echo "plain ffmpeg, first of ${#plain_commands[@]}: ${plain_commands[0]}"

ratios=()
for r in $(seq "$runs"); do
    t0=$(now)
    "$app/reelsmith-cli" -p "$profile" -o "$work/cli" --overwrite "${sources[@]}" >/dev/null
    t1=$(now)
    for c in "${plain_commands[@]}"; do eval "$c" >/dev/null 2>&1; done
    t2=$(now)
    cli=$(calc "$t1 - $t0")
    plain=$(calc "$t2 - $t1")
    ratio=$(calc "$cli / $plain")
    printf '  run %d: reelsmith-cli %.2f s, plain ffmpeg %.2f s, ratio %.3f\n' "$r" "$cli" "$plain" "$ratio"
    ratios+=("$ratio")
done
printf 'batch overhead: median ratio %.3f (goal <= 1.03)\n' "$(printf '%s\n' "${ratios[@]}" | median)"
