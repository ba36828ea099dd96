#!/bin/bash
# A sweep as a Slurm job array: array task K of N runs shard K/N of the sweep given as arguments,
# with the CPUs Slurm gave it, and writes rows-K.csv (--csv), summary-K.csv (--summary) and
# parties-K.csv (--party-summary), each with its manifest, in the job's working folder. Join them
# afterwards with join.sh:
#
#   job=$(sbatch --parsable --array=1-50 --cpus-per-task=4 sweep.sh --seeds 1..100000 --parties 2,5,10)
#   sbatch --dependency=afterok:$job join.sh
#
# The script gives --quiet, --threads, --shard and the three tables itself; pass the sweep's
# other flags. The runner is $QUORVANE_BATCH if set (sbatch passes the environment on), else quorvane-batch on
# the PATH (the package installs it in /usr/bin). The shard numbers come from the array's own
# range, so --array=0-49 works as well as 1-50.
#SBATCH --job-name=quorvane-sweep
#SBATCH --cpus-per-task=1
#SBATCH --output=quorvane-sweep-%A_%a.log
set -euo pipefail

task=${SLURM_ARRAY_TASK_ID:?not an array task; submit with sbatch --array=1-N}
first=${SLURM_ARRAY_TASK_MIN:?not an array task; submit with sbatch --array=1-N}
count=${SLURM_ARRAY_TASK_COUNT:?not an array task; submit with sbatch --array=1-N}
if [ "${SLURM_ARRAY_TASK_STEP:-1}" != 1 ]; then
  echo "sweep.sh: the array must be a plain range (1-N), without a step" >&2
  exit 2
fi
shard=$((task - first + 1))

exec "${QUORVANE_BATCH:-quorvane-batch}" "$@" --quiet --threads "${SLURM_CPUS_PER_TASK:-1}" \
  --shard "$shard/$count" --csv "rows-$shard.csv" --summary "summary-$shard.csv" \
  --party-summary "parties-$shard.csv"
