#!/bin/bash
# A sweep as a real Slurm job array: a one-node cluster is started on this
# machine as plain processes (munged with a key and socket of its own,
# slurmctld and slurmd with a generated slurm.conf, all in a temporary
# folder), the shipped job array is submitted with a time limit shorter than
# its tasks and submitted again until every task is done, and the results are
# compared byte for byte with the same sweep run locally with --jobs. The
# daemons are stopped by their process ids at the end, whatever happens.
#
#   job_array_test.sh DIST_DIR     (exit 0 passed, 77 skipped, else failed)
set -euo pipefail
dist=$(cd "${1:?give the installation folder}" && pwd)
skip() {
    echo "SKIPPED: $*"
    exit 77
}
for program in munged mungekey slurmctld slurmd sbatch scontrol sinfo; do
    command -v "$program" > /dev/null || PATH=$PATH:/usr/sbin command -v "$program" > /dev/null ||
        skip "$program is not installed (Debian: slurm-wlm and munge)"
done
export PATH=$PATH:/usr/sbin
[ "$(id -u)" = 0 ] || skip "the daemons of a private cluster need root here"

work=$(mktemp -d /tmp/zoe-slurm-XXXXXX)
pids=()
stop_cluster() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2> /dev/null || true
    done
    for pid in "${pids[@]}"; do
        for _ in $(seq 50); do
            kill -0 "$pid" 2> /dev/null || break
            sleep 0.1
        done
        kill -9 "$pid" 2> /dev/null || true
    done
    rm -rf "$work"
}
trap stop_cluster EXIT
show_logs() {
    echo "--- slurmctld.log"; tail -20 "$work/slurmctld.log" 2> /dev/null || true
    echo "--- slurmd.log"; tail -20 "$work/slurmd.log" 2> /dev/null || true
}
fail() {
    echo "FAILED: $*"
    show_logs
    exit 1
}
# The pid a daemon wrote, once it is there.
pid_of() {
    for _ in $(seq 100); do
        [ -s "$1" ] && cat "$1" && return 0
        sleep 0.1
    done
    return 1
}
free_port() {
    python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# munged, with a key and a socket of its own.
mkdir -p "$work/munge" "$work/state" "$work/spool"
chmod 700 "$work/munge"
mungekey --create --keyfile="$work/munge/munge.key" > /dev/null
socket=$work/munge/munge.socket
munged --force --key-file="$work/munge/munge.key" --socket="$socket" \
    --pid-file="$work/munge/munged.pid" --log-file="$work/munge/munged.log" \
    --seed-file="$work/munge/munged.seed" ||
    skip "munged does not start here: $(tail -3 "$work/munge/munged.log" 2> /dev/null)"
pids+=("$(pid_of "$work/munge/munged.pid")") || skip "munged wrote no pid"

host=$(hostname -s)
cat > "$work/slurm.conf" << EOF
ClusterName=zoetropica-test
SlurmctldHost=$host
SlurmctldPort=$(free_port)
SlurmdPort=$(free_port)
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$socket
SlurmUser=root
SlurmdUser=root
StateSaveLocation=$work/state
SlurmdSpoolDir=$work/spool
SlurmctldPidFile=$work/slurmctld.pid
SlurmdPidFile=$work/slurmd.pid
SlurmctldLogFile=$work/slurmctld.log
SlurmdLogFile=$work/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
SchedulerType=sched/builtin
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
SlurmdParameters=config_overrides
MpiDefault=none
ReturnToService=2
KillWait=30
MinJobAge=600
NodeName=zoenode NodeHostname=$host NodeAddr=127.0.0.1 CPUs=2 RealMemory=4000 State=UNKNOWN
PartitionName=zoe Nodes=zoenode Default=YES MaxTime=INFINITE State=UP
EOF
export SLURM_CONF=$work/slurm.conf
slurmctld -i > "$work/slurmctld.out" 2>&1 || skip "slurmctld does not start here: $(cat "$work/slurmctld.out")"
pids+=("$(pid_of "$work/slurmctld.pid")") || skip "slurmctld wrote no pid: $(show_logs)"
slurmd -N zoenode > "$work/slurmd.out" 2>&1 || skip "slurmd does not start here: $(cat "$work/slurmd.out")"
pids+=("$(pid_of "$work/slurmd.pid")") || skip "slurmd wrote no pid: $(show_logs)"
for _ in $(seq 100); do
    sinfo -h -N -o %t 2> /dev/null | grep -q -E '^idle' && break
    sleep 0.2
done
sinfo -h -N -o %t | grep -q -E '^idle' || skip "the node does not come up: $(sinfo -N 2>&1; show_logs)"

# Two tasks of one to two minutes each on this machine: more rounds of the
# default world than one minute holds.
cd "$work"
cat > sweep.txt << EOF
vary StartNumAnimals = 200, 250
rounds = 300000
seed = 11
EOF
"$dist/zoetropica-sweep" --jobs 2 sweep.txt local > local.out 2>&1 &
local_run=$!

# Submitted from this folder with relative paths; the time limit (one minute)
# cuts every task short. The warning comes 10 s before the end here rather
# than the script's 60, which would be the whole minute.
submissions=0
while ! "$dist/zoetropica-sweep" --collect sweep.txt slurm > collect.out 2>&1; do
    submissions=$((submissions + 1))
    [ "$submissions" -le 10 ] || fail "not done after 10 submissions: $(cat collect.out)"
    sbatch --wait --array=0-1 --time=1 --signal=B:TERM@10 --output=slurm-%A_%a.out \
        "$dist/examples/sweep-array.sbatch" sweep.txt slurm > /dev/null 2>&1 || true
    grep -q -l -E 'sweep: task' slurm-*.out ||
        fail "the array's tasks did not run: $(cat slurm-*.out 2> /dev/null)"
done
[ "$submissions" -ge 2 ] || fail "the first submission finished every task: the time limit cut nothing"
# Each task's runner.log holds every part of its run.
interrupted=$(cat slurm/0*/runner.log | grep -c 'ended: interrupted')
[ "$interrupted" -ge 2 ] || fail "no task was stopped by the time limit: $(tail -3 slurm/0*/runner.log)"
grep -q 'going on from its checkpoint' slurm-*.out || fail "no task went on from its checkpoint"

wait "$local_run" || fail "the local sweep failed: $(cat local.out)"
for task in local/0*; do
    name=$(basename "$task")
    for file in world.lif stats.csv params.txt seed.txt; do
        cmp -s "$task/$file" "slurm/$name/$file" || fail "$name/$file differs from the local run's"
    done
done
echo "PASSED: $submissions submissions, $interrupted stops at the time limit, results as the local run's"
