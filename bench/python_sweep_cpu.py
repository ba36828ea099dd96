"""CPU time of a sweep through the Python package against the runner writing the same files.

The runner's time is its whole process (user + system, all threads) writing --csv, --summary and
--party-summary;
the package's is the qv.sweep call that returns the same tables as DataFrames, measured inside one
interpreter (all threads), and separately the whole interpreter process including its start and
the imports of numpy and pandas. Each is the median of three repetitions, one after the other.

    PYTHONPATH=build/python /usr/bin/python3 bench/python_sweep_cpu.py build/bin/quorvane-batch
"""

import json
import os
import resource
import statistics
import subprocess
import sys
import tempfile

SETTINGS = dict(seeds="1..200", parties="2,5,10", rounds="200", threads="2")
REPETITIONS = 3


def children_cpu():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def runner_cpu(batch, folder):
    flags = [item for key, value in SETTINGS.items() for item in ("--" + key, value)]
    before = children_cpu()
    subprocess.run([batch, *flags, "--quiet", "--force", "--csv", "rows.csv", "--summary", "summary.csv",
                    "--party-summary", "parties.csv"],
                   cwd=folder, check=True)
    return children_cpu() - before


PACKAGE = """
import json, resource, sys
def cpu():
    usage = resource.getrusage(resource.RUSAGE_SELF)
    return usage.ru_utime + usage.ru_stime
import quorvane as qv
settings = json.loads(sys.argv[1])
before = cpu()
result = qv.sweep(**settings)
print(cpu() - before, len(result.rows), len(result.summary))  # all three frames made
"""


def package_cpu(folder):
    before = children_cpu()
    path = os.pathsep.join(os.path.abspath(p) for p in os.environ.get("PYTHONPATH", "").split(os.pathsep) if p)
    done = subprocess.run([sys.executable, "-c", PACKAGE, json.dumps(SETTINGS)], cwd=folder, check=True,
                          capture_output=True, text=True, env=dict(os.environ, PYTHONPATH=path))
    call, rows, runs = done.stdout.split()
    return float(call), children_cpu() - before, int(rows), int(runs)


def main():
    batch = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as folder:
        runner, call, process = [], [], []
        for _ in range(REPETITIONS):
            runner.append(runner_cpu(batch, folder))
            seconds, whole, rows, runs = package_cpu(folder)
            call.append(seconds)
            process.append(whole)
    median = statistics.median
    print(f"sweep: {SETTINGS}, {runs} runs, {rows} rows")
    print(f"runner writing the three tables:   {median(runner):.2f} s CPU  {sorted(runner)}")
    print(f"qv.sweep call, frames returned:     {median(call):.2f} s CPU  ({100 * (median(call) / median(runner) - 1):+.1f} %)")
    print(f"python3 process, with imports:      {median(process):.2f} s CPU  "
          f"({100 * (median(process) / median(runner) - 1):+.1f} %)")


if __name__ == "__main__":
    main()
