"""The summary's long-run columns recomputed from a run's own arrays: each round's effective number of
parties from its count, its eccentricity and mean nearest distance from the cells after its moves,
summed in round order after the burn-in, with the sums over voters and parties taken one after another
as the model states them. A fixed point and a cycle are read off the cells the same way."""

import math

import numpy as np
import pytest

import quorvane as qv


def by_hand(pop, run, burn_in):
    voters = pop.voters.astype(np.int64)
    n = len(voters)
    mean_x = sum(float(x) for x in voters[:, 0]) / n
    mean_y = sum(float(y) for y in voters[:, 1]) / n
    effective, eccentricity, nearest = 0.0, 0.0, 0.0
    for r in range(burn_in + 1, run.rounds_made + 1):
        votes = run.votes[r - 1]
        turnout = 0.0
        for v in votes:
            turnout += v
        squares = 0.0
        for v in votes:
            share = v / turnout
            squares += share * share
        effective += 1.0 / squares
        points = 8 * run.cells[r].astype(np.int64) - 4
        distance = 0.0
        for px, py in points:
            dx, dy = px - mean_x, py - mean_y
            distance += math.sqrt(dx * dx + dy * dy)
        eccentricity += distance / len(points)
        least = ((voters[:, None, :] - points[None, :, :]) ** 2).sum(axis=2).min(axis=1)
        total = 0.0
        for d2 in least:
            total += math.sqrt(float(d2))
        nearest += total / n
    rounds = run.rounds_made - burn_in
    return effective / rounds, eccentricity / rounds, nearest / rounds


@pytest.mark.parametrize("population, run", [
    (dict(seed=3, voters=400, parties=3, distribution="flat"), dict(rounds=40, burn_in=0)),
    (dict(seed=8, voters=300, parties=4), dict(rounds=30, burn_in=17, popularity="votes")),
    (dict(seed=5, voters=250, parties=3), dict(rounds=25, burn_in=5, rules="hunter+climber+aggregator")),
])
def test_time_averages_are_the_rounds_values_summed_in_order(population, run):
    pop = qv.Population(**population)
    made = pop.run(**run)
    row = made.summary().iloc[0]
    effective, eccentricity, nearest = by_hand(pop, made, run["burn_in"])
    assert row["avg_effective_parties"] == effective
    assert row["avg_eccentricity"] == eccentricity
    assert row["avg_mean_nearest_distance"] == nearest


def test_a_burn_in_of_all_but_the_last_round_gives_the_final_values():
    pop = qv.Population(seed=2, voters=500, parties=5)
    row = pop.run(rounds=30, burn_in=29).summary().iloc[0]
    for name in ("effective_parties", "eccentricity", "mean_nearest_distance"):
        assert row["avg_" + name] == row[name], name


def test_settled_and_cycles_from_the_cells():
    stickers = qv.Population(seed=1, voters=200, parties=3).run(rounds=5, rules="sticker").summary().iloc[0]
    assert stickers["settled"] is np.True_ and stickers["cycle_length"] == 1
    hunters = qv.Population(seed=1, voters=200, parties=3).run(rounds=50, rules="hunter").summary().iloc[0]
    assert hunters["settled"] is np.False_
    frame = qv.sweep(seeds=range(1, 21), distribution="flat", parties=3, rounds=300, cycle_window=40,
                     tables="summary").summary
    assert frame["settled"].dtype == bool
    # A settled run repeats with period 1 and stood still in its last round at the latest.
    settled = frame[frame["settled"]]
    assert (settled["cycle_length"] == 1).all()
    assert (settled["first_still_round"] <= settled["rounds_made"]).all()


def test_cycle_length_is_the_least_period_of_the_cells_at_the_end():
    pop = qv.Population(seed=4, voters=300, parties=3, distribution="bimodal")
    made = pop.run(rounds=200, cycle_window=16)
    cells = made.cells.reshape(len(made.cells), -1)
    window = cells[-16:]
    periods = [p for p in range(1, 9) if all((window[-1 - k] == window[-1 - k - p]).all() for k in range(p))]
    got = made.summary().iloc[0]["cycle_length"]
    assert (np.isnan(got) and not periods) or got == periods[0]


@pytest.mark.parametrize("keywords, message", [
    (dict(rounds=10, burn_in=10), "burn_in: 10 leaves no round to average in runs of rounds 10"),
    (dict(rounds=[50, 5], burn_in=5), "burn_in: 5 leaves no round to average in runs of rounds 5"),
    (dict(cycle_window=1), "cycle_window: '1' is not accepted"),
])
def test_a_burn_in_must_leave_a_round(keywords, message):
    with pytest.raises(ValueError, match=message):
        qv.sweep(seeds=1, voters=10, **keywords)
