"""A saved population goes on exactly: after a save and a load (a file, a pickle, or the runner's
--save-state/--load-state), runs give the same log, arrays, rows and pictures as runs on the
population that was never saved, and a state saved again is the same bytes. Damaged files are
refused with one line, and a party moved by hand changes what follows, the same way every time."""

import os
import pickle

import numpy as np
import pandas as pd
import pytest
from PIL import Image

import quorvane as qv
from conftest import read_table

VOTERS = np.array([[(i * 37) % 400 - 20, (i * i * 11) % 390 + 5] for i in range(600)])

# (population, the runs before the save, the runs after it)
SET_UPS = {
    "climbers": (dict(seed=3, voters=3000, parties=4), [dict(rounds=12)], [dict(rounds=30), dict(rounds=5)]),
    "hunters_votes": (dict(seed=8, distribution="bimodal", voters=2500, parties=3),
                      [dict(rounds=10, rules="hunter", popularity="votes")],
                      [dict(rounds=25, rules="hunter", popularity="votes")]),
    "mixed_start": (dict(seed=5, distribution="flat", voters=2000, parties=3, start=[(5, 5), (45, 10), (25, 40)]),
                    [dict(rounds=6, rules=["hunter", "aggregator", "predator"]), dict(rounds=4, rules="sticker")],
                    [dict(rounds=20, rules=["hunter", "aggregator", "predator"], popularity="votes")]),
    "nearest": (dict(seed=9, voters=2000, parties=5), [dict(rounds=8, vote_model="nearest", rules="hunter")],
                [dict(rounds=20, vote_model="nearest", rules="hunter", stop_when_still=True)]),
    "voters_array": (dict(seed=4, voters=VOTERS, parties=3), [dict(rounds=9)], [dict(rounds=15, vote_model="nearest")]),
}


def electorate_file(folder):
    path = folder / "voters.csv"
    path.write_text("x,y\n" + "".join(f"{x},{y}\n" for x, y in VOTERS))
    return path


def population(name, folder):
    settings, before, _ = SET_UPS[name]
    made = qv.Population(**settings)
    for run in before:
        made.run(**run)
    return made


def assert_same_run(a, b):
    assert a.number == b.number
    assert a.log == b.log
    for name in ("votes", "last_votes", "popularity", "cells"):
        np.testing.assert_array_equal(getattr(a, name), getattr(b, name), err_msg=name)
    pd.testing.assert_frame_equal(a.frame(), b.frame())
    pd.testing.assert_frame_equal(a.summary(), b.summary())
    pd.testing.assert_frame_equal(a.party_summary(), b.party_summary())


def state_bytes(made, folder, name):
    path = folder / name
    made.save(path)
    return path.read_bytes()


@pytest.mark.parametrize("name", SET_UPS)
@pytest.mark.parametrize("route", ["file", "pickle"])
def test_a_loaded_population_goes_on_exactly(name, route, tmp_path):
    original = population(name, tmp_path)
    if route == "file":
        original.save(tmp_path / "saved.qvstate")
        loaded = qv.load(tmp_path / "saved.qvstate")
        assert state_bytes(loaded, tmp_path, "again.qvstate") == (tmp_path / "saved.qvstate").read_bytes()
    else:
        loaded = pickle.loads(pickle.dumps(original))
    assert loaded.runs_made == original.runs_made
    assert loaded.settings == original.settings
    np.testing.assert_array_equal(loaded.voters, original.voters)
    np.testing.assert_array_equal(loaded.density, original.density)
    np.testing.assert_array_equal(loaded.cells, original.cells)
    for run in SET_UPS[name][2]:
        assert_same_run(loaded.run(**run), original.run(**run))
    assert state_bytes(loaded, tmp_path, "a.qvstate") == state_bytes(original, tmp_path, "b.qvstate")
    np.testing.assert_array_equal(loaded.map_image(), original.map_image())
    for number in range(original.runs_made + 1):
        np.testing.assert_array_equal(loaded._core.chart_image(number), original._core.chart_image(number))


def test_an_electorate_files_population_keeps_its_file(tmp_path):
    made = qv.Population(seed=2, electorate=str(electorate_file(tmp_path)), parties=2)
    made.run(rounds=7)
    made.save(tmp_path / "s.qvstate")
    loaded = qv.load(tmp_path / "s.qvstate")
    assert loaded.settings == made.settings
    assert loaded.settings["electorate"] == str(tmp_path / "voters.csv")
    assert_same_run(loaded.run(rounds=11), made.run(rounds=11))


def damaged(good):
    flipped = lambda at: good[:at] + bytes([good[at] ^ 1]) + good[at + 1:]
    newer = good[:8] + (2).to_bytes(4, "little") + good[12:]
    return {
        "empty": (b"", "empty"),
        "cut in the header": (good[:10], "truncated"),
        "cut after the header": (good[:20], "truncated"),
        "cut in the payload": (good[:len(good) // 3], "truncated"),
        "cut in the digest": (good[:-1], "truncated"),
        "flipped in the header": (flipped(15), "truncated"),
        "flipped in the payload": (flipped(len(good) // 2), "SHA-256"),
        "flipped in the digest": (flipped(len(good) - 3), "SHA-256"),
        "wrong magic": (b"PK" + good[2:], "not a Quorvane state file"),
        "newer version": (newer, "newer Quorvane"),
        "a CSV file": (b"x,y\n1,2\n", "not a Quorvane state file"),
    }


def test_damaged_files_are_refused_and_nothing_is_touched(tmp_path):
    made = population("hunters_votes", tmp_path)
    good = state_bytes(made, tmp_path, "good.qvstate")
    before = made.cells.copy()
    for case, (data, says) in damaged(good).items():
        path = tmp_path / "bad.qvstate"
        path.write_bytes(data)
        with pytest.raises(qv.StateFileError, match=says) as refused:
            qv.load(path)
        assert isinstance(refused.value, ValueError), case
        assert "\n" not in str(refused.value), case
        assert str(path) in str(refused.value), case
        with pytest.raises(qv.StateFileError, match=says):  # as an unpickling of these bytes would
            qv._from_state_bytes(data)
    with pytest.raises(qv.StateFileError, match="is a folder"):
        qv.load(tmp_path)
    with pytest.raises(qv.StateFileError, match="cannot be opened"):
        qv.load(tmp_path / "missing.qvstate")
    np.testing.assert_array_equal(made.cells, before)
    assert state_bytes(made, tmp_path, "still.qvstate") == good


def test_saving_leaves_no_temporary_file_and_replaces_an_older_save(tmp_path):
    made = population("climbers", tmp_path)
    first = state_bytes(made, tmp_path, "s.qvstate")
    made.run(rounds=3)
    second = state_bytes(made, tmp_path, "s.qvstate")
    assert first != second
    assert sorted(os.listdir(tmp_path)) == ["s.qvstate"]


def test_a_move_changes_what_follows_and_is_repeatable(tmp_path):
    made = population("climbers", tmp_path)
    made.save(tmp_path / "s.qvstate")

    def go_on(move):
        again = qv.load(tmp_path / "s.qvstate")
        if move:
            again.move_party(2, (2, 49))
            assert tuple(again.cells[1]) == (2, 49)
        run = again.run(rounds=20)
        return run, state_bytes(again, tmp_path, f"after-{move}.qvstate"), again.map_image()

    plain, plain_bytes, _ = go_on(False)
    shocked, shocked_bytes, shocked_map = go_on(True)
    shocked_again, shocked_again_bytes, shocked_again_map = go_on(True)
    assert shocked.log != plain.log
    assert shocked_bytes != plain_bytes
    assert_same_run(shocked, shocked_again)
    assert shocked_bytes == shocked_again_bytes
    np.testing.assert_array_equal(shocked_map, shocked_again_map)
    # A moved population saved and loaded keeps the move in its pictures' history.
    moved = qv.load(tmp_path / "after-True.qvstate")
    np.testing.assert_array_equal(moved.map_image(), shocked_map)


@pytest.mark.parametrize("party, cell, says", [
    (0, (1, 1), "party: 0 is not a party"),
    (5, (1, 1), "party: 5 is not a party"),
    (1, (0, 1), "column 0"),
    (1, (1, 51), "row 51"),
    (1, (300, 1), "column 300"),
    (True, (1, 1), "party: give a whole number"),
    (1, (1.5, 2), "column: give a whole number"),
    (1, (1, 2, 3), "cell: give a .column, row. pair"),
    (1, 7, "cell: give a .column, row. pair"),
])
def test_moves_out_of_range_are_refused(party, cell, says, tmp_path):
    made = population("climbers", tmp_path)
    before = state_bytes(made, tmp_path, "before.qvstate")
    with pytest.raises(ValueError, match=says):
        made.move_party(party, cell)
    assert state_bytes(made, tmp_path, "after.qvstate") == before


def logs_of(text):
    """The log of each run, as the runner prints it without output files."""
    runs, current = [], []
    for line in text.splitlines():
        current.append(line)
        if line == "Normal End of Job":
            runs.append(current)
            current = []
    return runs


RUN_COLUMNS = ["run", "run_in_sequence"]


def test_a_state_saved_by_python_goes_on_in_the_runner(batch, tmp_path):
    made = qv.Population(seed=12, distribution="bimodal", voters=1500, parties=3)
    made.run(rounds=10, rules="hunter", popularity="votes")
    made.save(tmp_path / "py.qvstate")
    ran = batch(tmp_path, "--load-state", "py.qvstate", "--rounds", 25, "--rules", "hunter", "--popularity", "votes",
                "--quiet", "--csv", "rows.csv", "--summary", "summary.csv", "--save-state", "after.qvstate")
    assert ran.returncode == 0, ran.stderr
    run = made.run(rounds=25, rules="hunter", popularity="votes")
    pd.testing.assert_frame_equal(read_table(tmp_path / "rows.csv").drop(columns=RUN_COLUMNS),
                                  run.frame().drop(columns=RUN_COLUMNS))
    pd.testing.assert_frame_equal(read_table(tmp_path / "summary.csv").drop(columns=RUN_COLUMNS),
                                  run.summary().drop(columns=RUN_COLUMNS))
    assert (tmp_path / "after.qvstate").read_bytes() == state_bytes(made, tmp_path, "py-after.qvstate")
    logged = batch(tmp_path, "--load-state", "py.qvstate", "--rounds", 25, "--rules", "hunter", "--popularity", "votes")
    assert logs_of(logged.stdout) == [run.log]


def test_a_state_saved_by_the_runner_goes_on_in_python(batch, tmp_path):
    common = ["--seed", 31, "--parties", 4, "--voters", 2500, "--rounds", 15, "--rules", "hunter+climber+sticker+hunter"]
    whole = batch(tmp_path, *common, "--runs", 2)
    first, second = logs_of(whole.stdout)
    saved = batch(tmp_path, *common, "--runs", 1, "--save-state", "runner.qvstate")
    assert logs_of(saved.stdout) == [first]
    loaded = qv.load(tmp_path / "runner.qvstate")
    assert loaded.runs_made == 1
    assert loaded.settings["seed"] == 31
    assert loaded.run(rounds=15, rules=["hunter", "climber", "sticker", "hunter"]).log == second
    # And the runner goes on from its own file as its uninterrupted run did.
    again = batch(tmp_path, "--load-state", "runner.qvstate", "--rounds", 15, "--rules", "hunter+climber+sticker+hunter")
    assert logs_of(again.stdout) == [second]


def test_the_runners_start_moves_a_loaded_population(batch, tmp_path):
    made = population("climbers", tmp_path)
    made.save(tmp_path / "s.qvstate")
    moved = qv.load(tmp_path / "s.qvstate")
    moved.move_party(1, (10, 40))
    expected = moved.run(rounds=12)
    start = [tuple(cell) for cell in made.cells.tolist()]
    start[0] = (10, 40)
    flags = ["--load-state", "s.qvstate", "--rounds", 12, "--start", ";".join(f"{c},{r}" for c, r in start)]
    first = batch(tmp_path, *flags)
    assert logs_of(first.stdout) == [expected.log]
    assert batch(tmp_path, *flags).stdout == first.stdout
    plain = batch(tmp_path, "--load-state", "s.qvstate", "--rounds", 12)
    assert plain.stdout != first.stdout


@pytest.mark.parametrize("flags, says", [
    (["--load-state", "s.qvstate", "--seed", "4"], "excludes"),
    (["--load-state", "s.qvstate", "--voters", "40"], "excludes"),
    (["--load-state", "s.qvstate", "--distribution", "flat"], "excludes"),
    (["--load-state", "s.qvstate", "--parties", "4"], "excludes"),
    (["--load-state", "bad.qvstate"], "--load-state: bad.qvstate: damaged"),
    (["--load-state", "."], "is a folder"),
    (["--load-state", "s.qvstate", "--start", "1,1;2,2"], "--start"),
    (["--seeds", "1,2", "--save-state", "x.qvstate"], "--save-state: a state is one population's"),
    (["--seed", "1", "--shard", "1/2", "--save-state", "x.qvstate"], "--save-state: a sweep cut into shards"),
    (["--seed", "1", "--save-state", "s.qvstate"], "--save-state"),
])
def test_the_runner_refuses_before_any_work(flags, says, batch, tmp_path):
    made = population("climbers", tmp_path)
    good = state_bytes(made, tmp_path, "s.qvstate")
    (tmp_path / "bad.qvstate").write_bytes(good[:-40] + bytes(40))
    refused = batch(tmp_path, *flags, "--csv", "rows.csv", check=False)
    assert refused.returncode == 2, refused.stderr
    assert says in refused.stderr
    assert refused.stderr.count("\n") == 1
    assert not (tmp_path / "rows.csv").exists()
    assert (tmp_path / "s.qvstate").read_bytes() == good


def test_the_runners_manifests_record_the_state_files(batch, tmp_path):
    import hashlib
    import json
    made = population("climbers", tmp_path)
    made.save(tmp_path / "s.qvstate")
    ran = batch(tmp_path, "--load-state", "s.qvstate", "--rounds", 5, "--summary", "summary.csv",
                "--save-state", "out.qvstate")
    assert ran.returncode == 0, ran.stderr
    manifest = json.loads((tmp_path / "out.qvstate.manifest.json").read_text())
    data = (tmp_path / "out.qvstate").read_bytes()
    assert manifest["file"] == {"name": "out.qvstate", "flag": "--save-state", "sha256": hashlib.sha256(data).hexdigest()}
    assert manifest["sweep"]["load_state"] == {
        "path": "s.qvstate", "sha256": hashlib.sha256((tmp_path / "s.qvstate").read_bytes()).hexdigest()}
    assert manifest["sweep"]["parties"] == [4] and manifest["sweep"]["seeds"] == [[3, 3]]
    summary = json.loads((tmp_path / "summary.csv.manifest.json").read_text())
    assert {"flag": "--save-state", "path": "out.qvstate"} in summary["set"]["outputs"]
    assert qv.load(tmp_path / "out.qvstate").runs_made == 2


def test_the_runners_pictures_after_a_load_are_those_of_the_run_never_saved(batch, tmp_path):
    common = ["--seed", 21, "--parties", 3, "--voters", 2000, "--rounds", 12, "--rules", "hunter"]
    batch(tmp_path, *common, "--runs", 2, "--map-png", "whole-map.png", "--chart-png", "whole-chart.png")
    batch(tmp_path, *common, "--runs", 1, "--save-state", "s.qvstate")
    batch(tmp_path, "--load-state", "s.qvstate", "--rounds", 12, "--rules", "hunter", "--map-png", "map.png",
          "--chart-png", "chart.png")
    assert (tmp_path / "map.png").read_bytes() == (tmp_path / "whole-map.png").read_bytes()
    assert (tmp_path / "chart.png").read_bytes() == (tmp_path / "whole-chart.png").read_bytes()
    loaded = qv.load(tmp_path / "s.qvstate")
    run = loaded.run(rounds=12, rules="hunter")
    assert run.number == 2
    np.testing.assert_array_equal(loaded.map_image(), np.asarray(Image.open(tmp_path / "map.png").convert("RGB")))
    np.testing.assert_array_equal(run.chart_image(), np.asarray(Image.open(tmp_path / "chart.png").convert("RGB")))


def test_a_sweep_over_a_loaded_state_starts_every_item_from_it(batch, tmp_path):
    made = population("hunters_votes", tmp_path)
    made.save(tmp_path / "s.qvstate")
    ran = batch(tmp_path, "--load-state", "s.qvstate", "--rules", "hunter,climber", "--rounds", 9)
    expected = [qv.load(tmp_path / "s.qvstate").run(rounds=9, rules=rules).log for rules in ("hunter", "climber")]
    assert logs_of(ran.stdout) == expected
    batch(tmp_path, "--load-state", "s.qvstate", "--rules", "hunter,climber", "--rounds", 9, "--quiet",
          "--summary", "summary.csv")
    swept = qv.sweep(load_state=tmp_path / "s.qvstate", rules=["hunter", "climber"], rounds=9)
    pd.testing.assert_frame_equal(swept.summary, read_table(tmp_path / "summary.csv"))


def test_the_packages_sweep_saves_the_state_as_the_runner_does(batch, tmp_path):
    batch(tmp_path, "--seed", 5, "--parties", 3, "--voters", 1500, "--rounds", 8, "--runs", 3, "--quiet",
          "--summary", "summary.csv", "--save-state", "runner.qvstate")
    result = qv.sweep(seeds=5, parties=3, voters=1500, rounds=8, runs=3, tables=["summary"],
                      save_state=tmp_path / "package.qvstate")
    pd.testing.assert_frame_equal(result.summary, read_table(tmp_path / "summary.csv"))
    assert (tmp_path / "package.qvstate").read_bytes() == (tmp_path / "runner.qvstate").read_bytes()
    with pytest.raises(ValueError, match="save_state: .* exists; add force=True"):
        qv.sweep(seeds=5, parties=3, voters=1500, rounds=8, save_state=tmp_path / "package.qvstate")
    with pytest.raises(ValueError, match="save_state: a state is one population's"):
        qv.sweep(seeds=[5, 6], parties=3, rounds=8, save_state=tmp_path / "two.qvstate")
    assert sorted(os.listdir(tmp_path)) == ["package.qvstate", "runner.qvstate", "runner.qvstate.manifest.json",
                                            "summary.csv", "summary.csv.manifest.json"]
