"""The package against the plain transcription (reference/), which shares no code with the engine,
the experiment core or the package: a population's runs give the transcription's log line for line.
The comparison with the runner (test_matches_runner.py) cannot see a fault in the code the two
front ends share; this one can."""

import os
import subprocess

import pytest

import quorvane as qv

DISTRIBUTIONS = ["unimodal", "bimodal", "flat"]


@pytest.mark.parametrize("seed, distribution, voters, parties, rounds, popularity, runs", [
    (7, "unimodal", 10000, 5, 50, "constant", 1),
    (3, "bimodal", 2001, 3, 40, "votes", 2),
    (11, "flat", 777, 10, 25, "constant", 3),
    (5, "unimodal", 0, 2, 5, "constant", 1),
])
def test_a_populations_runs_give_the_transcriptions_log(seed, distribution, voters, parties, rounds, popularity,
                                                        runs):
    program = os.environ["QUORVANE_REFERENCE_LOG"]
    expected = subprocess.run(
        [program, str(seed), str(DISTRIBUTIONS.index(distribution)), str(voters), str(parties), str(rounds),
         str(["constant", "votes"].index(popularity)), str(runs)],
        check=True, capture_output=True, text=True).stdout.splitlines()
    pop = qv.Population(seed=seed, distribution=distribution, voters=voters, parties=parties)
    log = []
    for _ in range(runs):
        log += pop.run(rounds=rounds, popularity=popularity).log
    assert len(expected) > runs
    assert log == expected
