#!/usr/bin/env bash
# Memory of the task list: the peak resident size of reelsmith-cli taking in 1,000 files
# against taking in one. Every file is probed and gets its row, job and profile copy; the
# program is ended as its first conversion begins (see first_conversion_stopper), so the
# figure is that of the list itself. Runtime files and the event log stay in a scratch
# folder of their own.
# Usage: bash bench/batch_memory.sh [build-folder]   (default build)
set -euo pipefail
. "$(dirname "$0")/common.sh"
bench_setup "${1:-build}"
first_conversion_stopper
count=${COUNT:-1000}

mkdir -p "$work/src" "$work/out"
ffmpeg -nostdin -y -loglevel error -f lavfi -i testsrc=size=320x240:rate=25:duration=2 \
    -f lavfi -i sine=duration=2 -c:v libx264 -preset ultrafast -c:a aac "$work/src/clip.mp4"
for i in $(seq 1 "$count"); do ln "$work/src/clip.mp4" "$work/src/clip$i.mp4"; done
profile=$("$app/reelsmith-cli" --list-profiles | head -n 1)

peak() { # files... -> peak resident size in KiB
    rm -f "$work/stopper/began"
    REELSMITH_FFMPEG=$stopper /usr/bin/time -f '%M' -o "$work/rss" "$app/reelsmith-cli" \
        -p "$profile" -o "$work/out" "$@" >"$work/log" 2>&1 || true
    if [ ! -s "$work/stopper/began" ]; then
        echo "unexpected run: no conversion began" >&2
        cat "$work/log" >&2
        exit 1
    fi
    tail -n 1 "$work/rss"
}

one=$(peak "$work/src/clip1.mp4")
t0=$(now)
many=$(peak "$work"/src/clip[0-9]*.mp4)
t1=$(now)
rows=$(grep -c '^clip[0-9]*\.mp4 ' "$work/log" || true)
printf 'one file: peak %d KiB; %d files: peak %d KiB (%d rows listed, %.1f s)\n' \
    "$one" "$count" "$many" "$rows" "$(calc "$t1 - $t0")"
printf 'per added file: %.1f KiB; ratio %d files / one file: %.2f\n' \
    "$(calc "($many - $one) / ($count - 1)")" "$count" "$(calc "$many / $one")"
