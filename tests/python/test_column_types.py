"""A column's dtype is the type its table declares, never a guess from the values of one sweep: a
real column whose values all happen to be whole (the votes under the constant rule, a turnout of
1, the cells of a second party in a sweep where every run had one) is float64 like any other, so frames of different
sweeps concatenate without a column changing its type. Whole columns are int64, words plain strings
(object columns of str, as read_csv gives them from the runner's files), and a missing number is NaN."""

import numpy as np
import pandas as pd
import pytest

import quorvane as qv
from quorvane import _core

DTYPES = {"whole": np.dtype("int64"), "real": np.dtype("float64"), "word": np.dtype(object), "truth": np.dtype(bool)}

# Sweeps whose values differ in the ways that made a guessed type differ: whole votes under the
# constant rule and fractional ones under the votes rule, runs with every party the table has room
# for and runs with fewer, runs that stood still and runs that never did, runs without voters.
SWEEPS = [
    dict(seeds=[1, 2], parties=10, rounds=20),
    dict(seeds=[1, 2], parties=[2, 10], rounds=20, popularity="votes"),
    dict(seeds=[5, 6], voters=[0, 2000], parties=4, rounds=[1, 300], stop_when_still=True),
    dict(seeds=[3], voters=0, parties=1, rounds=5),
    dict(seeds=[4], voters=[0, 300], parties=2, rounds=5, rules=["hunter+sticker", "predator"],
         vote_model=["nearest", "probabilistic"]),
]


def frames_of_runs():
    pop = qv.Population(seed=3, parties=4)
    run = pop.run(rounds=30)
    return run.frame(), run.summary(), run.party_summary()


def declared(table, name):
    return dict(_core.table_columns()[table])[name]


@pytest.mark.parametrize("settings", [*SWEEPS, None], ids=[*map(str, range(len(SWEEPS))), "run"])
def test_every_column_has_its_declared_type(settings):
    frames = frames_of_runs() if settings is None else qv.sweep(**settings, threads=2)
    for table, frame in zip(("rows", "summary", "party_summary"), frames):
        assert list(frame.columns) == [name for name, _ in _core.table_columns()[table]]
        for name, kind in _core.table_columns()[table]:
            assert frame[name].dtype == DTYPES[kind], (table, name, frame[name].dtype)
            if kind == "word":
                assert all(type(word) is str for word in frame[name]), (table, name)


def test_sweeps_with_different_values_concatenate_without_a_column_changing_type():
    swept = [qv.sweep(**settings, threads=2) for settings in SWEEPS]
    for table in range(3):
        frames = [result[table] for result in swept]
        joined = pd.concat(frames, ignore_index=True)
        for name in joined.columns:
            assert joined[name].dtype == frames[0][name].dtype, name


def test_a_whole_valued_real_column_holds_the_whole_values():
    summary = qv.sweep(seeds=[1, 2, 3], parties=[2, 3], rounds=20, threads=2).summary
    assert declared("summary", "party3_x") == "real"
    three = summary["parties"] == 3
    assert summary.loc[~three, "party3_x"].isna().all()
    cells = summary.loc[three, ["party3_x", "party3_y"]].to_numpy()
    assert not np.isnan(cells).any() and (cells == np.round(cells)).all()
    assert ((cells >= 1) & (cells <= 50)).all()


def test_a_column_without_any_value_is_nan():
    rows, summary, parties = qv.sweep(seeds=[1, 2], voters=0, parties=3, rounds=5, threads=1)
    for frame, name in ((summary, "party1_share"), (summary, "voter_mean_x"), (summary, "mean_nearest_distance"),
                        (parties, "share"), (parties, "distance_to_mean")):
        assert frame[name].dtype == np.float64 and frame[name].isna().all(), name
    assert (rows["votes"] == 0).all() and rows["votes"].dtype == np.float64


def test_first_still_round_is_nan_where_a_party_moved_in_every_round():
    summary = qv.sweep(seeds=range(1, 9), voters=[3, 10000], parties=5, rounds=[2, 200], stop_when_still=True,
                       threads=2).summary
    still = summary["first_still_round"]
    assert still.dtype == np.float64
    assert still.notna().any() and still.isna().any(), "the sweep needs both kinds of run"
    stopped = summary["rounds_made"] < summary["rounds"]
    # A run that stopped early stopped at its first still round; one that never stood still ran out.
    assert (still[stopped] == summary.loc[stopped, "rounds_made"]).all()
    assert (summary.loc[still.isna(), "rounds_made"] == summary.loc[still.isna(), "rounds"]).all()


@pytest.mark.parametrize("rules, vote_model", [(["sticker+hunter", "climber"], ["nearest", "probabilistic"]),
                                               (["predator", "aggregator+aggregator"], ["probabilistic", "nearest"])])
def test_words_are_the_settings_words_of_each_row(rules, vote_model):
    distributions = ["flat", "bimodal"]
    rows, summary, parties = qv.sweep(seeds=[1], distribution=distributions, voters=100, parties=2, rounds=3,
                                      rules=rules, vote_model=vote_model, threads=2)
    # Sweep order: distribution, voters, parties, rules, vote model, rounds, popularity, seeds.
    items = [(d, r, v) for d in distributions for r in rules for v in vote_model]
    assert list(summary[["distribution", "rules", "vote_model"]].itertuples(index=False, name=None)) == items
    # Each party's rule, party 1's first, as its set names it; the rows repeat them every round.
    each_party = [rule for _, words, _ in items for rule in (words.split("+") if "+" in words else [words] * 2)]
    assert list(parties["rule"]) == each_party
    assert list(rows["rule"]) == [rule for item in range(len(items)) for _ in range(3)
                                  for rule in each_party[2 * item:2 * item + 2]]
