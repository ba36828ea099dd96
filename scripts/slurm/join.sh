#!/bin/bash
# Joins the shards' files that sweep.sh wrote in this folder, each kind into one file with its
# manifest: rows-K.csv into sweep.csv, summary-K.csv into summary.csv and parties-K.csv into
# party-summary.csv. Run it after the array has succeeded:
#
#   sbatch --dependency=afterok:$job join.sh
#
# quorvane-batch join checks every part against its manifest and refuses (status 2, nothing
# written) a missing or repeated shard, a part of another sweep or a truncated part, so a failed
# join fails the job rather than leaving an incomplete file.
#SBATCH --job-name=quorvane-join
#SBATCH --cpus-per-task=1
#SBATCH --output=quorvane-join-%j.log
set -euo pipefail
shopt -s nullglob

batch=${QUORVANE_BATCH:-quorvane-batch}
rows=(rows-*.csv)
summaries=(summary-*.csv)
parties=(parties-*.csv)
if ((${#rows[@]} == 0 || ${#summaries[@]} == 0 || ${#parties[@]} == 0)); then
  echo "join.sh: rows-K.csv, summary-K.csv or parties-K.csv missing in $PWD" >&2
  exit 2
fi
"$batch" join sweep.csv "${rows[@]}"
"$batch" join summary.csv "${summaries[@]}"
"$batch" join party-summary.csv "${parties[@]}"
