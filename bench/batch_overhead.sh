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

mkdir -p "$work/src" "$work/cli" "$work/plain" "$work/capture"
ffmpeg -nostdin -y -loglevel error -f lavfi -i testsrc=size=640x480:rate=25:duration=10 \
    -f lavfi -i sine=frequency=440:duration=10 -c:v libx264 -preset ultrafast -c:a aac \
    "$work/src/clip0.mp4"
for i in $(seq 1 9); do cp "$work/src/clip0.mp4" "$work/src/clip$i.mp4"; done
sources=("$work"/src/clip*.mp4)
profile=$("$app/reelsmith-cli" --list-profiles | head -n 1)
echo "profile: $profile; ${#sources[@]} clips of 10 s, 640x480; $runs runs"

# One capture run: the converter starts this wrapper instead of ffmpeg.
cat > "$work/capture/ffmpeg" <<WRAPPER
#!/bin/sh
printf '%s\0' "\$@" > "$work/capture/args-\$\$"
exec ffmpeg "\$@"
WRAPPER
chmod +x "$work/capture/ffmpeg"
REELSMITH_FFMPEG=$work/capture/ffmpeg "$app/reelsmith-cli" -p "$profile" -o "$work/cli" \
    --overwrite "${sources[@]}" >/dev/null
captured=("$work"/capture/args-*)
if [ "${#captured[@]}" -ne "${#sources[@]}" ]; then
    echo "expected ${#sources[@]} captured ffmpeg runs, got ${#captured[@]}" >&2
    exit 1
fi

# The plain runs: the same arguments without the converter's progress channel, each
# writing its own output file.
plain_commands=()
n=0
for file in "${captured[@]}"; do
    mapfile -d '' args < "$file"
    kept=()
    skip=0
    for a in "${args[@]}"; do
        if [ "$skip" -eq 1 ]; then skip=0; continue; fi
        case "$a" in
        -progress|-stats_period) skip=1; continue ;;
        esac
        kept+=("$a")
    done
    kept[${#kept[@]}-1]="file:$work/plain/out$n.mp4"
    plain_commands+=("$(printf '%q ' ffmpeg -nostdin "${kept[@]}")")
    n=$((n + 1))
done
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
