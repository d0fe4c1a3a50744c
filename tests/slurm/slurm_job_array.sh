#!/bin/bash
# Starts munge and a one-node Slurm (controller and node daemon on 127.0.0.1, no cgroups, no
# accounting) in a scratch folder, submits a job array over six generated clips through the
# array script, checks every result and that a second submission skips them all, and stops
# the daemons. Every wait has a deadline; the daemons go whatever happens.
#   slurm_job_array.sh ARRAY-SCRIPT REELSMITH-CLI
set -euo pipefail
array_script=$1
cli=$2

if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: the Slurm daemons need root"
    exit 77
fi
for program in munged mungekey slurmctld slurmd sbatch scontrol sinfo ffmpeg ffprobe; do
    command -v "$program" >/dev/null ||
        { echo "FAIL: $program is missing (bash tools/build.sh installs it)"; exit 1; }
done

work=$(mktemp -d /tmp/reelsmith-slurm.XXXXXX)
chmod 0700 "$work"
pids=()
cleanup() {
    local status=$?
    for pid in "${pids[@]}"; do
        kill -TERM "$pid" 2>/dev/null || true
    done
    for pid in "${pids[@]}"; do
        # A daemon that does not end on SIGTERM within 10 s is killed.
        timeout 10 tail --pid="$pid" -f /dev/null 2>/dev/null || kill -KILL "$pid" 2>/dev/null || true
    done
    if [ $status -ne 0 ]; then
        for log in "$work"/*.log "$work"/jobs/logs/*.log; do
            [ -f "$log" ] && { echo "--- $log"; tail -n 30 "$log"; }
        done
    fi
    rm -rf "$work"
    exit $status
}
trap cleanup EXIT
trap 'exit 1' INT TERM

fail() {
    echo "FAIL: $*"
    exit 1
}

# A port nobody listens on, from a start that differs between runs.
free_port() {
    local port=$1
    while (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; do
        port=$((port + 1))
    done
    echo "$port"
}

# --- munge, with its own key and socket -------------------------------------------------
mkdir -p "$work/munge"
chmod 0700 "$work/munge"
mungekey --create --keyfile="$work/munge/munge.key" >/dev/null 2>&1
chmod 0600 "$work/munge/munge.key"
munged --foreground --force --key-file="$work/munge/munge.key" \
    --socket="$work/munge/munge.socket" --pid-file="$work/munge/munged.pid" \
    --log-file="$work/munged.log" --seed-file="$work/munge/seed" &
pids+=($!)
timeout 20 bash -c "until [ -S '$work/munge/munge.socket' ]; do sleep 0.1; done" ||
    fail "munged did not start"

# --- Slurm ------------------------------------------------------------------------------
host=$(hostname -s)
node=reelsmith-node
base=$((20000 + $$ % 20000))
ctld_port=$(free_port "$base")
slurmd_port=$(free_port $((ctld_port + 1)))
mkdir -p "$work/state" "$work/spool"
: > "$work/plugstack.conf"
# The node as slurmd sees this machine, so that it is not refused for a wrong size.
hardware=$(slurmd -C | head -n 1 | sed -e 's/^NodeName=[^ ]* //' -e 's/UpTime=.*//')
cat > "$work/slurm.conf" <<CONF
ClusterName=reelsmith
SlurmctldHost=$host(127.0.0.1)
SlurmUser=root
SlurmdUser=root
SlurmctldPort=$ctld_port
SlurmdPort=$slurmd_port
AuthType=auth/munge
AuthInfo=socket=$work/munge/munge.socket
CredType=cred/munge
StateSaveLocation=$work/state
SlurmdSpoolDir=$work/spool
SlurmctldPidFile=$work/slurmctld.pid
SlurmdPidFile=$work/slurmd.pid
SlurmctldLogFile=$work/slurmctld.log
SlurmdLogFile=$work/slurmd.log
PlugStackConfig=$work/plugstack.conf
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
MpiDefault=none
SwitchType=switch/none
SchedulerType=sched/builtin
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
ReturnToService=2
SlurmdParameters=config_overrides
NodeName=$node NodeAddr=127.0.0.1 NodeHostname=$host $hardware State=UNKNOWN
PartitionName=local Nodes=$node Default=YES MaxTime=INFINITE State=UP
CONF
export SLURM_CONF=$work/slurm.conf
slurmctld -D -i -f "$SLURM_CONF" &
pids+=($!)
slurmd -D -N "$node" -f "$SLURM_CONF" &
pids+=($!)
timeout 60 bash -c "until sinfo -h -n $node -o %T 2>/dev/null | grep -qE '^(idle|mixed)'; do sleep 0.2; done" ||
    fail "the node did not become ready: $(sinfo -h -n "$node" -o '%T %E' 2>&1)"

# --- six clips in a tree, two of the same name -------------------------------------------
mkdir -p "$work/in/2019" "$work/in/2020/trip" "$work/out"
for clip in 2019/a.mp4 2019/b.mp4 2020/a.mp4 2020/trip/a.mp4 2020/trip/c.mkv top.mp4; do
    ffmpeg -y -loglevel error -f lavfi -i testsrc=size=160x120:rate=25 \
        -f lavfi -i sine=frequency=440 -t 1.5 -c:v libx264 -preset ultrafast -c:a aac \
        "$work/in/$clip"
done
cd "$work/in"
find . -type f | sort > "$work/list.txt"
[ "$(wc -l < "$work/list.txt")" -eq 6 ] || fail "the list does not hold six clips"

# Each submission waits for its whole array (sbatch --wait), at most two minutes.
submit() {
    REELSMITH_CLI=$cli REELSMITH_JOB_FOLDER=$work/jobs REELSMITH_ARRAY_LIMIT=2 \
        timeout 120 bash "$array_script" "$work/list.txt" "$work/out" "AVI - MPEG-4 + MP3" \
        --wait --quiet
}
job=$(submit) || fail "the job array did not end well (job ${job:-none})"
echo "job array $job converted six clips"

# --- every result, each in its own folder of the tree ------------------------------------
for result in 2019/a.avi 2019/b.avi 2020/a.avi 2020/trip/a.avi 2020/trip/c.avi top.avi; do
    seconds=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$work/out/$result") ||
        fail "$result is missing or unreadable"
    awk -v s="$seconds" 'BEGIN { exit !(s > 1.0 && s < 2.0) }' || fail "$result lasts $seconds s"
done
[ "$(find "$work/out" -type f | wc -l)" -eq 6 ] || fail "more files than results: $(find "$work/out" -type f)"
for task in 1 2 3 4 5 6; do
    grep -q '"status":"Completed"' "$work/jobs/events/$task.jsonl" ||
        fail "task $task did not complete: $(cat "$work/jobs/events/$task.jsonl")"
done

# --- the same list again: nothing is converted twice --------------------------------------
job=$(submit) || fail "the second job array did not end well (job ${job:-none})"
for task in 1 2 3 4 5 6; do
    grep -q '"status":"Skipped"' "$work/jobs/events/$task.jsonl" ||
        fail "task $task was not skipped: $(cat "$work/jobs/events/$task.jsonl")"
done
[ "$(find "$work/out" -type f | wc -l)" -eq 6 ] || fail "the second run made files: $(find "$work/out" -type f)"
echo "PASS: six clips through the Slurm job array, and none again on the second submission"
