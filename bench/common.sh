# Helpers shared by the benchmark scripts (sourced, not run).
median() { sort -g | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }
now() { date +%s.%N; }
calc() { awk "BEGIN {print $1}"; }

# Sets `app` to the build's program folder and `work` to a scratch folder removed on exit, and
# points the program's event log and runtime folder into it: bench_setup [build-folder]
bench_setup() {
    app=$(cd "${1:-build}/app" && pwd)
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    export REELSMITH_EVENT_LOG=$work/events.log
    export REELSMITH_RUNTIME_DIR=$work/runtime
}

# Makes `count` copies of one generated clip: clip_sources DIR COUNT SECONDS SIZE. Fills the
# array `sources`.
clip_sources() {
    local dir=$1 count=$2 seconds=$3 size=$4
    mkdir -p "$dir"
    ffmpeg -nostdin -y -loglevel error -f lavfi -i "testsrc=size=$size:rate=25:duration=$seconds" \
        -f lavfi -i "sine=frequency=440:duration=$seconds" -c:v libx264 -preset ultrafast -c:a aac \
        "$dir/clip0.mp4"
    for i in $(seq 1 $((count - 1))); do cp "$dir/clip0.mp4" "$dir/clip$i.mp4"; done
    sources=()
    for i in $(seq 0 $((count - 1))); do sources+=("$dir/clip$i.mp4"); done
}

# Runs reelsmith-cli once with a wrapper in place of ffmpeg that notes each run's arguments,
# and turns them into plain ffmpeg commands (without the converter's progress channel, each
# writing a file of its own into OUTDIR): capture_plain_commands APP WORK OUTDIR EXT CLI-ARGS...
# Fills the array `plain_commands`.
capture_plain_commands() {
    local app=$1 work=$2 outdir=$3 ext=$4
    shift 4
    mkdir -p "$work/capture" "$work/capture-out" "$outdir"
    cat > "$work/capture/ffmpeg" <<WRAPPER
#!/bin/sh
printf '%s\0' "\$@" > "$work/capture/args-\$\$"
exec ffmpeg "\$@"
WRAPPER
    chmod +x "$work/capture/ffmpeg"
    REELSMITH_FFMPEG=$work/capture/ffmpeg "$app/reelsmith-cli" -o "$work/capture-out" \
        --overwrite "$@" >/dev/null
    plain_commands=()
    local n=0 file a skip
    for file in "$work"/capture/args-*; do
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
        kept[${#kept[@]}-1]="file:$outdir/out$n.$ext"
        plain_commands+=("$(printf '%q ' ffmpeg -nostdin "${kept[@]}")")
        n=$((n + 1))
    done
}

# Puts a stand-in for ffmpeg at $work/stopper/ffmpeg that notes the moment the first
# conversion begins (appending it to $work/stopper/began) and ends reelsmith-cli there, so
# that a run measures the taking in of its files and nothing of the converting. It kills
# the program that started its parent, the converter: that is reelsmith-cli.
# Run a command with REELSMITH_FFMPEG=$stopper.
first_conversion_stopper() {
    mkdir -p "$work/stopper"
    stopper=$work/stopper/ffmpeg
    cat > "$stopper" <<WRAPPER
#!/bin/sh
date +%s.%N >> "$work/stopper/began"
kill -KILL "\$(ps -o ppid= -p "\$PPID" | tr -d ' ')" 2>/dev/null
exit 1
WRAPPER
    chmod +x "$stopper"
}

# Seconds from now until reelsmith-cli (started with the given arguments, after any
# command prefix such as taskset) begins its first conversion: adding_seconds PREFIX... --
# CLI-ARGS... Fails when no conversion began.
adding_seconds() {
    local prefix=()
    while [ "$1" != "--" ]; do prefix+=("$1"); shift; done
    shift
    rm -f "$work/stopper/began"
    local t0
    t0=$(now)
    REELSMITH_FFMPEG=$stopper "${prefix[@]}" "$app/reelsmith-cli" "$@" >/dev/null 2>&1 || true
    if [ ! -s "$work/stopper/began" ]; then
        echo "reelsmith-cli began no conversion" >&2
        return 1
    fi
    calc "$(head -n 1 "$work/stopper/began") - $t0"
}
