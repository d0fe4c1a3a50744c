#!/usr/bin/env bash
# Several conversions at once: ten 10-second 640x480 clips through one reelsmith-cli batch
# with --jobs 1, against the same batch with --jobs 2, and against GNU parallel -j2 running
# one reelsmith-cli per clip. The commands alternate; the median speed-ups (time of the
# one-at-a-time batch over the other's) are printed for the AVI profile, whose MPEG-4
# encoder uses one core (goal >= 1.6 on two cores), and for an H.264 profile, whose encoder
# already uses several.
# Usage: bash bench/parallel_speedup.sh [build-folder]   (default build; PROFILE=NAME for one)
set -euo pipefail
. "$(dirname "$0")/common.sh"
bench_setup "${1:-build}"
runs=${RUNS:-3}
jobs=${JOBS:-2}

clip_sources "$work/src" "${CLIPS:-10}" 10 640x480
echo "${#sources[@]} clips of 10 s, 640x480; $runs runs; $(nproc) cores; $jobs at once"

seconds() {
    local t0 t1
    t0=$(now)
    "$@" >/dev/null 2>&1
    t1=$(now)
    calc "$t1 - $t0"
}

profiles=("AVI - MPEG-4 + MP3" "MP4 - H.264 + AAC (same size)")
if [ -n "${PROFILE:-}" ]; then profiles=("$PROFILE"); fi
for profile in "${profiles[@]}"; do
    echo "== $profile =="
    batch=(-p "$profile" -o "$work/out" --overwrite)
    jobs_ratios=()
    parallel_ratios=()
    for r in $(seq "$runs"); do
        one=$(seconds "$app/reelsmith-cli" "${batch[@]}" "${sources[@]}")
        several=$(seconds "$app/reelsmith-cli" "${batch[@]}" --jobs "$jobs" "${sources[@]}")
        spread=$(seconds parallel --quote -j"$jobs" "$app/reelsmith-cli" "${batch[@]}" {} ::: "${sources[@]}")
        printf '  run %d: --jobs 1 %.2f s, --jobs %d %.2f s, parallel -j%d %.2f s\n' \
            "$r" "$one" "$jobs" "$several" "$jobs" "$spread"
        jobs_ratios+=("$(calc "$one / $several")")
        parallel_ratios+=("$(calc "$one / $spread")")
    done
    printf '%s: median speed-up --jobs %d %.2f, parallel -j%d %.2f (goal >= 1.6 for AVI)\n' \
        "$profile" "$jobs" "$(printf '%s\n' "${jobs_ratios[@]}" | median)" \
        "$jobs" "$(printf '%s\n' "${parallel_ratios[@]}" | median)"
done
