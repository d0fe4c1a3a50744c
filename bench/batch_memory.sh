#!/usr/bin/env bash
# Memory of the task list: the peak resident size of reelsmith-cli adding 1,000 files
# against adding one. Every file is probed and gets its row, job and profile copy; the
# first row's source has no dot in its name, so the batch fails at once and converts
# nothing, and the figure is that of the list itself.
# Usage: bash bench/batch_memory.sh [build-folder]   (default build)
set -euo pipefail
. "$(dirname "$0")/common.sh"
app=$(cd "${1:-build}/app" && pwd)
count=${COUNT:-1000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export REELSMITH_EVENT_LOG=$work/events.log

mkdir -p "$work/src" "$work/out"
ffmpeg -nostdin -y -loglevel error -f lavfi -i testsrc=size=320x240:rate=25:duration=2 \
    -f lavfi -i sine=duration=2 -c:v libx264 -preset ultrafast -c:a aac "$work/src/clip.mp4"
cp "$work/src/clip.mp4" "$work/src/first"
for i in $(seq 2 "$count"); do ln "$work/src/clip.mp4" "$work/src/clip$i.mp4"; done
profile=$("$app/reelsmith-cli" --list-profiles | head -n 1)

peak() { # files... -> peak resident size in KiB
    /usr/bin/time -f '%M' -o "$work/rss" "$app/reelsmith-cli" -p "$profile" -o "$work/out" "$@" \
        >"$work/log" 2>&1 || true
    if ! grep -q '^first: Fail' "$work/log"; then
        echo "unexpected run:" >&2
        cat "$work/log" >&2
        exit 1
    fi
    tail -n 1 "$work/rss"
}

one=$(peak "$work/src/first")
t0=$(now)
many=$(peak "$work/src/first" "$work"/src/clip[0-9]*.mp4)
t1=$(now)
rows=$(grep -c '^clip' "$work/log" || true)
printf 'one file: peak %d KiB; %d files: peak %d KiB (%d rows listed, %.1f s)\n' \
    "$one" "$count" "$many" "$((rows + 1))" "$(calc "$t1 - $t0")"
printf 'per added file: %.1f KiB; ratio %d files / one file: %.2f\n' \
    "$(calc "($many - $one) / ($count - 1)")" "$count" "$(calc "$many / $one")"
