#!/usr/bin/env bash
# Many rows: hard links to one 1 s clip taken in by the terminal and by the window, side by
# side in one run.
#  - reelsmith-cli: seconds from its start until its first conversion begins (it is ended
#    there), for 1,000 and 10,000 files, on every core and on one core (taskset -c 0);
#  - the window (Qt offscreen, files on its command line): seconds until its CPU time stands
#    still, and its peak resident size then, for 10, 1,000 and 10,000 files.
# Then the ratios: window / terminal at 10,000 files, the time for 10x the files (window and
# terminal), KiB per row of the window, and the probing speedup of two cores over one.
# Usage: bash bench/many_rows.sh [build-folder]   (default build; COUNTS="10 1000" for others)
set -euo pipefail
. "$(dirname "$0")/common.sh"
bench_setup "${1:-build}"
first_conversion_stopper
small=${SMALL:-1000}
large=${LARGE:-10000}
tiny=${TINY:-10}
# The window counts as idle once its CPU time has not moved for this many tenths of a second.
still_tenths=${STILL_TENTHS:-20}

mkdir -p "$work/src" "$work/out"
ffmpeg -nostdin -y -loglevel error -f lavfi -i testsrc=size=320x240:rate=25:duration=1 \
    -f lavfi -i sine=duration=1 -c:v libx264 -preset ultrafast -c:a aac "$work/src/clip.mp4"
for i in $(seq 1 "$large"); do ln "$work/src/clip.mp4" "$work/src/c$i.mp4"; done
files() { local n=$1 i; for i in $(seq 1 "$n"); do printf '%s\n' "$work/src/c$i.mp4"; done; }
profile=$("$app/reelsmith-cli" --list-profiles | head -n 1)
cores=$(nproc)
echo "clip: 1 s 320x240 H.264 + AAC; profile: $profile; $cores cores"

terminal() { # count prefix... -> seconds
    local n=$1
    shift
    mapfile -t list < <(files "$n")
    adding_seconds "$@" -- -p "$profile" -o "$work/out" "${list[@]}"
}

# Seconds until the window's CPU time stands still, and its peak resident size (KiB) then.
window() { # count -> "seconds KiB"
    local n=$1
    mapfile -t list < <(files "$n")
    local t0 pid last=-1 cpu still=0 changed
    # Each run starts without the list an earlier run kept.
    rm -f "$REELSMITH_RUNTIME_DIR/tasklist"
    t0=$(now)
    HOME=$work/home QT_QPA_PLATFORM=offscreen "$app/reelsmith" "${list[@]}" >/dev/null 2>&1 &
    pid=$!
    changed=$t0
    while [ "$still" -lt "$still_tenths" ]; do
        sleep 0.1
        if ! cpu=$(awk '{print $14 + $15}' "/proc/$pid/stat" 2>/dev/null); then
            echo "the window ended early" >&2
            return 1
        fi
        if [ "$cpu" != "$last" ]; then
            last=$cpu
            changed=$(now)
            still=0
        else
            still=$((still + 1))
        fi
    done
    local peak
    peak=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status")
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    echo "$(calc "$changed - $t0") $peak"
}

cli_small_all=$(terminal "$small")
cli_small_one=$(terminal "$small" taskset -c 0)
cli_large_all=$(terminal "$large")
cli_large_one=$(terminal "$large" taskset -c 0)
read -r win_tiny_s win_tiny_kib < <(window "$tiny")
read -r win_small_s win_small_kib < <(window "$small")
read -r win_large_s win_large_kib < <(window "$large")

printf '\n%-44s %12s %12s %12s\n' "" "$tiny files" "$small files" "$large files"
printf '%-44s %12s %11.2fs %11.2fs\n' "reelsmith-cli taking them in, $cores cores" "" \
    "$cli_small_all" "$cli_large_all"
printf '%-44s %12s %11.2fs %11.2fs\n' "reelsmith-cli taking them in, one core" "" \
    "$cli_small_one" "$cli_large_one"
printf '%-44s %11.2fs %11.2fs %11.2fs\n' "the window, time until idle" "$win_tiny_s" \
    "$win_small_s" "$win_large_s"
printf '%-44s %8d KiB %8d KiB %8d KiB\n' "the window's peak memory" "$win_tiny_kib" \
    "$win_small_kib" "$win_large_kib"
echo
printf 'window / terminal at %d files: %.2f (goal <= 1.2)\n' "$large" \
    "$(calc "$win_large_s / $cli_large_all")"
printf 'time for %dx the files: window %.1fx, terminal %.1fx (goal <= 11)\n' \
    "$((large / small))" "$(calc "$win_large_s / $win_small_s")" \
    "$(calc "$cli_large_all / $cli_small_all")"
printf "the window's memory per row: %.1f KiB (goal <= 8)\n" \
    "$(calc "($win_large_kib - $win_tiny_kib) / ($large - $tiny)")"
printf 'probing on %d cores against one: %.2fx at %d files, %.2fx at %d files (goal >= 1.6)\n' \
    "$cores" "$(calc "$cli_large_one / $cli_large_all")" "$large" \
    "$(calc "$cli_small_one / $cli_small_all")" "$small"
