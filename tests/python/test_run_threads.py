"""A run shared among threads is the run of one thread, bit for bit: Population.run(threads=3) gives the
same log, cells, counts, rows and summaries as threads=1, for every rule under both vote models, on a
population large enough that its questions are shared; and threads is checked as the runner's
--threads is."""

import numpy as np
import pandas as pd
import pytest

import quorvane as qv

RULES = ["climber", "aggregator", "predator", "hunter", "sticker", "climber"]


def _run(vote_model, threads):
    population = qv.Population(seed=3, voters=100003, parties=len(RULES))
    return population.run(rounds=5, rules=RULES, vote_model=vote_model, threads=threads)


@pytest.mark.parametrize("vote_model", ["probabilistic", "nearest"])
def test_three_threads_give_the_one_thread_run(vote_model):
    alone, shared = _run(vote_model, 1), _run(vote_model, 3)
    assert shared.log == alone.log
    for array in ("cells", "votes", "last_votes", "popularity"):
        np.testing.assert_array_equal(getattr(shared, array), getattr(alone, array))
    for table in ("frame", "summary", "party_summary"):
        pd.testing.assert_frame_equal(getattr(shared, table)(), getattr(alone, table)(), check_exact=True)


@pytest.mark.parametrize("threads", [0, -2, 257, 1.5, "two", [1, 2]])
def test_threads_out_of_range_are_refused(threads):
    population = qv.Population(seed=1, voters=50, parties=2)
    with pytest.raises(ValueError, match="threads"):
        population.run(rounds=2, threads=threads)
    assert population.runs_made == 0
