"""Arrays are views on the engine's memory, not copies, and stay valid as long as they are held,
whatever happens to the Python object they came from; frames are built on them without copies."""

import gc

import numpy as np
import pytest

import quorvane as qv


def owner_chain_has_no_copy(array):
    return not array.flags.owndata


def test_population_arrays_are_read_only_views_without_copies():
    pop = qv.Population(seed=11, parties=3)
    for name in ("voters", "density", "levels"):
        a, b = getattr(pop, name), getattr(pop, name)
        assert owner_chain_has_no_copy(a), name
        assert np.shares_memory(a, b), name
        assert not a.flags.writeable, name
        with pytest.raises(ValueError):
            a[0, 0] = 1
    assert pop.voters.shape == (10000, 2) and pop.voters.dtype == np.int32
    assert pop.density.shape == (50, 50) and pop.levels.shape == (50, 50)


def test_run_arrays_are_views_without_copies():
    run = qv.Population(seed=11, parties=3).run(rounds=20)
    for name in ("votes", "last_votes", "popularity", "cells"):
        a, b = getattr(run, name), getattr(run, name)
        assert owner_chain_has_no_copy(a) and np.shares_memory(a, b), name


def test_density_is_indexed_like_an_image_row_then_column():
    pop = qv.Population(seed=2, distribution="bimodal", parties=2)
    x, y = pop.voters[:, 0], pop.voters[:, 1]
    inside = (x >= 0) & (x < 400) & (y >= 0) & (y < 400)
    counts = np.zeros((50, 50), dtype=np.int64)
    np.add.at(counts, (y[inside] // 8, x[inside] // 8), 1)
    np.testing.assert_array_equal(pop.density, counts)
    assert pop.levels.max() <= 5 and (pop.levels[pop.density == 0] == 0).all()


def test_a_party_overlaid_on_the_density_image_sits_on_its_cell():
    # One voter low on the left of the map, pixel (20, 380), in cell (3, 48); the party starts there.
    # The image's row is the cell's row - 1 and its column the cell's column - 1, so imshow's (x, y)
    # for a party is (column - 1, row - 1), as the README's overlay recipe draws it.
    pop = qv.Population(voters=np.array([[20, 380]]), parties=1, start="3,48")
    assert np.argwhere(pop.density == 1).tolist() == [[47, 2]]
    column, row = pop.cells[0]
    assert pop.density[row - 1, column - 1] == 1 and pop.levels[row - 1, column - 1] == 0


def test_an_array_outlives_its_population_and_run():
    pop = qv.Population(seed=13, parties=10, voters=20000)
    run = pop.run(rounds=20)
    voters, density, votes, cells = pop.voters, pop.density, run.votes, run.cells
    expected = [np.array(a) for a in (voters, density, votes, cells)]
    del pop, run
    gc.collect()
    # The memory a freed model used would be handed out again by the next ones.
    others = [qv.Population(seed=s, parties=10, voters=20000).run(rounds=20) for s in (1, 2)]
    for held, copy in zip((voters, density, votes, cells), expected):
        np.testing.assert_array_equal(held, copy)
    assert len(others) == 2


def test_frames_are_built_on_the_arrays_without_copies():
    run = qv.Population(seed=1).run(rounds=20)
    for frame in (*qv.sweep(seeds=range(1, 4), parties=[2, 5], rounds=20, threads=1), run.frame(), run.summary()):
        for name in frame.columns:
            if frame[name].dtype != object:
                assert not frame[name].to_numpy().flags.owndata, name


def test_own_voters_and_start_cells():
    voters = np.array([[10, 20], [200, 210], [390, 5], [-30, 450]], dtype=np.int64)
    pop = qv.Population(seed=1, parties=2, voters=voters, start=[(5, 6), (40, 41)])
    np.testing.assert_array_equal(pop.voters, voters)
    np.testing.assert_array_equal(pop.cells, [[5, 6], [40, 41]])
    assert pop.density.sum() == 3
    run = pop.run(rounds=20, stop_when_still=True)
    np.testing.assert_array_equal(run.cells[0], [[5, 6], [40, 41]])
    assert run.rounds_made <= 20 and len(run.votes) == run.rounds_made
    assert len(qv.Population(seed=1, parties=3, voters=0).voters) == 0
