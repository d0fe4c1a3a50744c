#!/usr/bin/env bash
# The window's thread while files are added: 1,000 files (hard links to one 1 s clip) given
# to the real window on Qt's offscreen platform. The program itself measures the longest gap
# between two ticks of a 10 ms timer on the window's thread while the adding runs.
# Usage: bash bench/window_add.sh [build-folder]   (default build; COUNT=N for another count)
set -euo pipefail
. "$(dirname "$0")/common.sh"
bench_setup "${1:-build}"
count=${COUNT:-1000}
driver=$app/bench_window_add_stall
if [ ! -x "$driver" ]; then
    echo "build the driver first: cmake --build ${1:-build} --target bench_window_add_stall" >&2
    exit 1
fi

mkdir -p "$work/src" "$work/out"
ffmpeg -nostdin -y -loglevel error -f lavfi -i testsrc=size=320x240:rate=25:duration=1 \
    -f lavfi -i sine=duration=1 -c:v libx264 -preset ultrafast -c:a aac "$work/src/clip.mp4"
files=()
for i in $(seq 1 "$count"); do
    ln "$work/src/clip.mp4" "$work/src/clip$i.mp4"
    files+=("$work/src/clip$i.mp4")
done

HOME=$work QT_QPA_PLATFORM=offscreen "$driver" "${files[@]}" | tee "$work/window.log"
tail -n 1 "$work/window.log" | grep -q "^longest stall of the window's thread: " || {
    echo "the window run gave no figure" >&2
    exit 1
}
