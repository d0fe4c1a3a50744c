#!/usr/bin/env bash
# Engine benchmarks, each a side-by-side of whole commands with the ratio printed:
#   1. overhead: a 60-second 640x480 clip through the facade with the MPEG-4 AVI profile
#      against plain ffmpeg with the same arguments (runs alternate; median ratio);
#   2. probe: 200 files described through the facade against one ffprobe per file;
#   3. stop: time from StopConvert to the conversion's end, median of several runs.
# Usage: bash bench/engine.sh [build-folder]   (default build; run tools/build.sh first)
set -euo pipefail
. "$(dirname "$0")/common.sh"
bench_setup "${1:-build}"
runs=${RUNS:-9}

echo "== 1. engine overhead (MPEG-4 AVI profile, 60 s 640x480) =="
ffmpeg -nostdin -y -loglevel error -f lavfi -i testsrc=size=640x480:rate=25:duration=60 \
    -f lavfi -i sine=frequency=440:duration=60 -c:v libx264 -preset ultrafast -c:a aac \
    "$work/src.mp4"
profile=$(grep -il '^ExtName=avi' "$app"/outputset/*.pf | head -1)
profile=$(basename "$profile")
# The arguments plain ffmpeg gets: exactly those the converter ran, read from its report.
REELSMITH_FFMPEG_COMMAND_FILE=$work/ffmpeg-command "$app/bench_facade_convert" convert "$profile" "$work/src.mp4" "$work/probe-run.avi" >/dev/null
ffargs=$(cat "$work/ffmpeg-command")
# The same command, writing to a plain file of its own (the converter writes a partial name).
ffargs=$(printf '%s' "$ffargs" | sed "s|'file:[^']*partial[^']*'\$|'$work/b.avi'|")
echo "plain ffmpeg: $ffargs"
if [ -z "$ffargs" ]; then
    echo "could not read the converter's ffmpeg command from the event log" >&2
    exit 1
fi
# Wall time is what the user waits for: for the engine, from describing the file to the end
# of its conversion, as the benchmark program measures it (a running program pays its own
# start once, not per file). Processor time (user + system of the whole process tree,
# program start included) is steadier on a shared machine. Both ratios are printed.
TIMEFORMAT='%R %U %S'
timed() { { time "$@" >"$work/stdout" 2>/dev/null 3>/dev/null </dev/null; } 2>&1 | tail -1; }
ratios=(); cpu_ratios=()
for i in $(seq "$runs"); do
    read -r _ eu es < <(timed "$app/bench_facade_convert" convert "$profile" "$work/src.mp4" "$work/a.avi")
    ew=$(cat "$work/stdout")
    rm -f "$work/b.avi"
    eval "set -- $ffargs"
    read -r fw fu fs < <(timed "$@")
    [ -s "$work/a.avi" ] && [ -s "$work/b.avi" ] || { echo "a run produced no file" >&2; exit 1; }
    ratio=$(calc "$ew / $fw"); cpu=$(calc "($eu + $es) / ($fu + $fs)")
    printf '  run %d: engine %.2f s (cpu %.2f s), ffmpeg %.2f s (cpu %.2f s), ratio %.3f, cpu ratio %.3f\n' \
        "$i" "$ew" "$(calc "$eu + $es")" "$fw" "$(calc "$fu + $fs")" "$ratio" "$cpu"
    ratios+=("$ratio"); cpu_ratios+=("$cpu")
done
printf 'engine overhead: median ratio %.3f, median cpu ratio %.3f (goal <= 1.02)\n' \
    "$(printf '%s\n' "${ratios[@]}" | median)" "$(printf '%s\n' "${cpu_ratios[@]}" | median)"

echo "== 2. probe: 200 files =="
mkdir -p "$work/many"
ffmpeg -nostdin -y -loglevel error -f lavfi -i testsrc=size=320x240:rate=25:duration=2 \
    -f lavfi -i sine=duration=2 -c:v libx264 -preset ultrafast -c:a aac "$work/many/0.mp4"
for i in $(seq 1 199); do cp "$work/many/0.mp4" "$work/many/$i.mp4"; done
t0=$(now); "$app/bench_probe_files" "$work"/many/*.mp4 >/dev/null; t1=$(now)
t2=$(now); for f in "$work"/many/*.mp4; do ffprobe -v error -show_format -show_streams "$f" >/dev/null; done; t3=$(now)
printf 'probe: facade %.2f s, ffprobe per file %.2f s, ffprobe/facade %.1fx (goal >= 10)\n' \
    "$(calc "$t1-$t0")" "$(calc "$t3-$t2")" "$(calc "($t3-$t2)/($t1-$t0)")"

echo "== 3. stop =="
stops=()
for i in $(seq "$runs"); do
    s=$("$app/bench_facade_convert" stop "$profile" "$work/src.mp4" "$work/stop.avi")
    printf '  run %d: %.3f s\n' "$i" "$s"
    stops+=("$s")
done
printf 'stop: median %.3f s (goal < 1 s)\n' "$(printf '%s\n' "${stops[@]}" | median)"
