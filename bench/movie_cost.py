"""What a movie costs on top of its run: CPU time (user + system, all threads) and peak memory of
quorvane-batch making one 10-party run of 200 rounds (seed 7, one thread) with only --map-png, and
with --movie in each format, each the median of five repetitions; then the peak memory of runs of
50, 200 and 800 rounds with --movie, which stays flat because every frame is encoded as it comes.

    /usr/bin/python3 bench/movie_cost.py build/bin/quorvane-batch
"""

import os
import statistics
import subprocess
import sys
import tempfile

REPETITIONS = 5


def measure(batch, folder, rounds, output):
    flags = ["--seed", "7", "--parties", "10", "--rounds", str(rounds), "--threads", "1", "--force"] + output
    process = subprocess.Popen([batch] + flags, cwd=folder, stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    if status != 0:
        sys.exit(f"{' '.join(flags)}: status {status}")
    return usage.ru_utime + usage.ru_stime, usage.ru_maxrss


def main():
    batch = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as folder:
        cases = [("pictures only (--map-png)", ["--map-png", "m.png"])] + [
            (f"--movie run.{extension}", ["--movie", f"run.{extension}"]) for extension in ("mp4", "webm", "gif")]
        base = None
        print("| output | CPU s (median of 5) | on top of the run | peak memory MiB |")
        print("|---|---|---|---|")
        for name, output in cases:
            results = [measure(batch, folder, 200, output) for _ in range(REPETITIONS)]
            cpu = statistics.median(r[0] for r in results)
            memory = statistics.median(r[1] for r in results) / 1024
            base = cpu if base is None else base
            extra = "" if cpu == base else f"{cpu - base:.2f} s"
            print(f"| {name} | {cpu:.2f} | {extra} | {memory:.0f} |")
        print()
        print("| rounds | peak memory MiB with --movie run.mp4 |")
        print("|---|---|")
        for rounds in (50, 200, 800):
            print(f"| {rounds} | {measure(batch, folder, rounds, ['--movie', 'run.mp4'])[1] / 1024:.0f} |")


if __name__ == "__main__":
    main()
