#!/bin/bash
# The shipped Slurm scripts on a real one-machine Slurm cluster: munged, slurmctld and slurmd are
# started in the foreground (so the process ids held are the daemons' own) from a configuration in
# a temporary folder, listening on the loopback only; sweep.sh runs as a four-task array and
# join.sh after it (afterok), and the joined files must equal one process's byte for byte. Then a
# join over a folder with one shard missing must fail with status 2 and write nothing. Every job
# is cancelled and every daemon and its children stopped by process id at the end, whatever
# happened; nothing outside the temporary folder is read or changed but the programs themselves.
# usage: slurm-array.sh QUORVANE_BATCH SLURM_SCRIPTS_DIR
set -uo pipefail
batch=$1 scripts=$2

if [ "$(id -u)" -ne 0 ]; then
  echo "SKIPPED: needs root (slurmd runs the jobs as root here); run the tests as root, as CI does"
  exit 77
fi
for program in munged slurmctld slurmd sbatch squeue scontrol scancel sinfo; do
  if ! command -v "$program" >/dev/null; then
    echo "$program is missing: scripts/install-deps.sh installs munge, slurmctld, slurmd and slurm-client" >&2
    exit 1
  fi
done

dir=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-slurm.XXXXXX")
export SLURM_CONF=$dir/slurm.conf
pids=()
jobs_submitted=()

# Every process below Pid, deepest first.
descendants() {
  local child
  for child in $(ps -o pid= --ppid "$1" 2>/dev/null); do
    descendants "$child"
    echo "$child"
  done
}

# The job steps of this cluster: slurmd starts them as daemons of their own (their parent is
# init), known by the configuration they inherit.
steps() {
  local pid
  for pid in $(pgrep slurmstepd); do
    { tr '\0' '\n' <"/proc/$pid/environ"; } 2>/dev/null | grep -qxF "SLURM_CONF=$SLURM_CONF" && echo "$pid"
  done
}

alive() {
  local state
  state=$(ps -o stat= -p "$1" 2>/dev/null) && [[ $state != Z* ]]
}

cleanup() {
  local status=$?
  trap - EXIT
  local job pid
  for job in "${jobs_submitted[@]}"; do scancel "$job" 2>/dev/null; done
  for _ in $(seq 40); do
    [ -z "$(squeue -h 2>/dev/null)" ] && break
    sleep 0.5
  done
  local all=()
  for pid in $(steps) "${pids[@]}"; do
    all+=($(descendants "$pid") "$pid")
  done
  ((${#all[@]} > 0)) && kill -TERM "${all[@]}" 2>/dev/null
  for _ in $(seq 50); do
    local left=0
    for pid in "${all[@]}"; do alive "$pid" && left=1; done
    ((left == 0)) && break
    sleep 0.2
  done
  for pid in "${all[@]}"; do
    alive "$pid" && kill -KILL "$pid" 2>/dev/null
  done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
  sleep 0.2
  for pid in "${all[@]}"; do
    if alive "$pid"; then
      echo "process $pid ($(ps -o cmd= -p "$pid")) is still there after the test" >&2
      status=1
    fi
  done
  rm -rf "$dir"
  exit $status
}
trap cleanup EXIT
trap 'exit 130' INT TERM

fail() {
  echo "FAILED: $*" >&2
  for log in "$dir"/log/*; do
    [ -f "$log" ] && { echo "--- ${log##*/}" >&2; tail -n 20 "$log" >&2; }
  done
  exit 1
}

# Waits up to Seconds for Command to succeed; fails with Message otherwise.
wait_for() {
  local seconds=$1 message=$2
  shift 2
  local end=$((SECONDS + seconds))
  until "$@" >/dev/null 2>&1; do
    ((SECONDS < end)) || fail "$message (waited $seconds s)"
    for pid in "${pids[@]}"; do
      kill -0 "$pid" 2>/dev/null || fail "a daemon (process $pid) has ended while waiting: $message"
    done
    sleep 0.5
  done
}

# A port in the dynamic range that nothing listens on now.
free_port() {
  local port
  for _ in $(seq 100); do
    port=$((49152 + RANDOM % 16000))
    [ -z "$(ss -Htan "sport = :$port")" ] && { echo "$port"; return; }
  done
  fail "no free port found"
}

# munged wants its socket's folders open to all and its key private.
mkdir -p "$dir/munge" "$dir/key" "$dir/state" "$dir/spool" "$dir/log" "$dir/work"
chmod 711 "$dir" "$dir/munge"
chmod 700 "$dir/key"
head -c 1024 /dev/urandom >"$dir/key/munge.key"
chmod 600 "$dir/key/munge.key"

host=$(hostname -s)
ctld_port=$(free_port)
slurmd_port=$(free_port)
while [ "$slurmd_port" = "$ctld_port" ]; do slurmd_port=$(free_port); done
cat >"$SLURM_CONF" <<CONF
ClusterName=quorvanetest
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=$ctld_port
SlurmdPort=$slurmd_port
CommunicationParameters=NoCtldInAddrAny,NoInAddrAny
AuthType=auth/munge
AuthInfo=socket=$dir/munge/munge.socket
CredType=cred/munge
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
MpiDefault=none
PlugStackConfig=$dir/plugstack.conf
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
ReturnToService=2
SlurmUser=root
SlurmdUser=root
StateSaveLocation=$dir/state
SlurmdSpoolDir=$dir/spool
SlurmctldPidFile=$dir/slurmctld.pid
SlurmdPidFile=$dir/slurmd.pid
SlurmctldLogFile=$dir/log/slurmctld.log
SlurmdLogFile=$dir/log/slurmd.log
SchedulerParameters=sched_interval=1
NodeName=$host NodeAddr=127.0.0.1 CPUs=$(nproc) State=UNKNOWN
PartitionName=quorvane Nodes=$host Default=YES MaxTime=INFINITE State=UP
CONF
: >"$dir/plugstack.conf"

munged -F --socket="$dir/munge/munge.socket" --key-file="$dir/key/munge.key" --pid-file="$dir/munge/munged.pid" \
  --seed-file="$dir/munge/munged.seed" --log-file="$dir/log/munged.log" 2>"$dir/log/munged.stderr" &
pids+=($!)
wait_for 15 "munged did not open its socket" test -S "$dir/munge/munge.socket"
slurmctld -D -f "$SLURM_CONF" 2>"$dir/log/slurmctld.stderr" &
pids+=($!)
slurmd -D -f "$SLURM_CONF" 2>"$dir/log/slurmd.stderr" &
pids+=($!)
node_idle() { [ "$(sinfo -h -o %t 2>/dev/null)" = idle ]; }
wait_for 40 "the node did not come up idle" node_idle

# Nothing listens beyond the loopback.
for pid in "${pids[@]}"; do
  if ss -Htlnp 2>/dev/null | grep "pid=$pid," | grep -v -E '127\.0\.0\.1:|\[::1\]:' | grep -q .; then
    fail "a daemon listens beyond the loopback: $(ss -Htlnp | grep "pid=$pid,")"
  fi
done

sweep=(--seeds 1..6 --voters 2000,10000 --parties 2,5,10 --rounds 20,50)
work=$dir/work
(cd "$work" && "$batch" "${sweep[@]}" --quiet --threads 1 --csv whole.csv --summary whole-summary.csv \
  --party-summary whole-party.csv) ||
  fail "the single process failed"

export QUORVANE_BATCH=$batch
array=$(cd "$work" && sbatch --parsable --array=1-4 "$scripts/sweep.sh" "${sweep[@]}") || fail "sbatch of sweep.sh"
array=${array%%;*}
jobs_submitted+=("$array")
joiner=$(cd "$work" && sbatch --parsable --dependency="afterok:$array" "$scripts/join.sh") || fail "sbatch of join.sh"
joiner=${joiner%%;*}
jobs_submitted+=("$joiner")

job_state() { scontrol show job -o "$1" 2>/dev/null | grep -o 'JobState=[A-Z_]*' | sort -u | tr '\n' ' '; }
job_done() { ! scontrol show job -o "$1" 2>/dev/null | grep -q -E 'JobState=(PENDING|RUNNING|CONFIGURING|COMPLETING)'; }
wait_for 120 "the array and the join did not finish: array $(job_state "$array"), join $(job_state "$joiner")" \
  job_done "$joiner"
[ "$(job_state "$joiner")" = "JobState=COMPLETED " ] ||
  fail "the join job ended $(job_state "$joiner") (array: $(job_state "$array")): $(cat "$work"/quorvane-*.log)"

cmp "$work/sweep.csv" "$work/whole.csv" || fail "the joined rows differ from one process's"
cmp "$work/summary.csv" "$work/whole-summary.csv" || fail "the joined summary differs from one process's"
cmp "$work/party-summary.csv" "$work/whole-party.csv" || fail "the joined party summary differs from one process's"
for joined in sweep summary party-summary; do
  [ -s "$work/$joined.csv.manifest.json" ] || fail "the manifest of $joined.csv is missing"
done
for k in 1 2 3 4; do
  [ -s "$work/rows-$k.csv" ] || fail "shard $k wrote no rows-$k.csv"
done

# One shard missing: the join job fails with status 2 and writes nothing.
broken=$dir/broken
mkdir "$broken"
for k in 1 2 4; do
  for kind in rows summary parties; do cp "$work/$kind-$k.csv" "$work/$kind-$k.csv.manifest.json" "$broken/"; done
done
failed=$(cd "$broken" && sbatch --parsable "$scripts/join.sh") || fail "sbatch of join.sh over the broken folder"
failed=${failed%%;*}
jobs_submitted+=("$failed")
wait_for 60 "the join over a missing shard did not finish" job_done "$failed"
exit_code=$(scontrol show job -o "$failed" | grep -o 'ExitCode=[0-9:]*')
[ "$exit_code" = "ExitCode=2:0" ] || fail "the join over a missing shard ended with $exit_code, not status 2"
grep -q "shard 3 of 4 is missing" "$broken"/quorvane-join-*.log || fail "the join's message: $(cat "$broken"/quorvane-join-*.log)"
[ ! -e "$broken/sweep.csv" ] || fail "the refused join left sweep.csv"
echo "array $array and join $joiner on a one-machine Slurm gave one process's files; a missing shard was refused"
