"""The package imports and runs: a run's log and a small sweep's three frames are the runner's, and a bad
value is refused with the runner's message (an exception through the C++ layers). This is
the one Python test of the sanitizer pass, where the interpreter runs with the sanitizer's runtime
preloaded; it starts no worker process, kernel or cluster."""

import pandas as pd
import pytest

import quorvane as qv
from conftest import read_table


def test_a_run_and_a_sweep_are_the_runners(batch, tmp_path):
    printed = batch(tmp_path, "--seed", 7, "--parties", 3, "--rounds", 20).stdout.splitlines()
    assert qv.Population(seed=7, parties=3).run(rounds=20).log == printed
    batch(tmp_path, "--seeds", "1..4", "--parties", "2,3", "--rounds", 20, "--threads", 2, "--quiet",
          "--csv", "rows.csv", "--summary", "s.csv", "--party-summary", "p.csv")
    swept = qv.sweep(seeds=range(1, 5), parties=[2, 3], rounds=20, threads=2)
    for frame, file in zip(swept, ("rows.csv", "s.csv", "p.csv")):
        pd.testing.assert_frame_equal(frame, read_table(tmp_path / file))
    refused = batch(tmp_path, "--parties", 11, check=False).stderr
    with pytest.raises(ValueError) as error:
        qv.sweep(parties=11)
    assert "quorvane-batch: " + str(error.value) + "\n" == refused.replace("--parties", "parties")
