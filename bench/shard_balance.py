"""CPU time of each shard of a sweep of mixed decision rules and both vote models, cut into N shards
by the runner's estimated work: the measure of how well the shards' weights follow the real cost.

Each shard is its own process with --threads 1 writing --summary, as on a cluster node; its CPU is
the process's user + system time. The shards run one after the other, each REPETITIONS times, and
the median of each counts. The figure is slowest / mean over the shards; a speed is never a test, so
this is a script and its figures go into the README.

    /usr/bin/python3 bench/shard_balance.py build/bin/quorvane-batch [ROUNDS ...]
"""

import os
import resource
import statistics
import subprocess
import sys
import tempfile

SWEEP = ["--rules", "climber,sticker,hunter+aggregator+predator+sticker", "--parties", "4",
         "--vote-model", "probabilistic,nearest", "--seeds", "1..40"]
SHARDS = 4
REPETITIONS = 3


def children_cpu():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def shard_cpu(batch, folder, rounds, k):
    before = children_cpu()
    subprocess.run([batch, *SWEEP, "--rounds", str(rounds), "--threads", "1", "--quiet", "--force",
                    "--shard", f"{k}/{SHARDS}", "--summary", f"part-{k}.csv"], cwd=folder, check=True)
    return children_cpu() - before


def main():
    batch = os.path.abspath(sys.argv[1])
    rounds_list = [int(r) for r in sys.argv[2:]] or [50, 200, 500]
    with tempfile.TemporaryDirectory() as folder:
        for rounds in rounds_list:
            times = []
            for k in range(1, SHARDS + 1):
                times.append(statistics.median(shard_cpu(batch, folder, rounds, k) for _ in range(REPETITIONS)))
            rows = [sum(1 for _ in open(os.path.join(folder, f"part-{k}.csv"))) - 1 for k in range(1, SHARDS + 1)]
            mean = sum(times) / len(times)
            print(f"--rounds {rounds}: shards of {rows} runs, CPU " + ", ".join(f"{t:.2f}" for t in times) +
                  f" s: slowest / mean {max(times) / mean:.2f}", flush=True)


if __name__ == "__main__":
    main()
