"""The package and the runner are one program: a sweep's frames are the runner's --csv, --summary
and --party-summary files value for value, a run's log is the runner's log, and pictures are its PNGs pixel
for pixel, whatever the number of threads."""

import re

import numpy as np
import pandas as pd
import pytest
from PIL import Image

import quorvane as qv
from conftest import read_table

# The package's keywords, and the runner's flags for the same sweep.
SWEEPS = [
    (dict(seeds=range(1, 31), parties=[2, 5, 10], rounds=20), "--seeds 1..30 --parties 2,5,10 --rounds 20"),
    (dict(seeds=[3, 7, 11], distribution=["bimodal", "flat"], parties=3, rounds=[20, 50], popularity="votes", runs=2),
     "--seeds 3,7,11 --distribution bimodal,flat --parties 3 --rounds 20,50 --popularity votes --runs 2"),
    (dict(seeds=7, parties=10, rounds=200, popularity=("constant", "votes"), burn_in=150, cycle_window=10),
     "--seeds 7 --parties 10 --rounds 200 --popularity constant,votes --burn-in 150 --cycle-window 10"),
    (dict(seeds=np.arange(20, 0, -3), parties=np.array([10, 1, 7]), rounds="20,50"),
     "--seeds 20,17,14,11,8,5,2 --parties 10,1,7 --rounds 20,50"),
    (dict(seeds=range(5, 9), voters=[0, 3, 2000], parties=4, rounds=[1, 333], stop_when_still=True, cache_mb=0),
     "--seeds 5..8 --voters 0,3,2000 --parties 4 --rounds 1,333 --stop-when-still --cache-mb 0"),
    (dict(seeds=[1, 2], parties=3, start=[(1, 1), (25, 25), (50, 50)], rounds=40),
     "--seeds 1,2 --parties 3 --start 1,1;25,25;50,50 --rounds 40"),
    (dict(seeds=[4, 2], voters=[0, 500], parties=3, rules=["climber", ["hunter", "sticker", "predator"], "aggregator"],
          vote_model=["nearest", "probabilistic"], rounds=15),
     "--seeds 4,2 --voters 0,500 --parties 3 --rules climber,hunter+sticker+predator,aggregator "
     "--vote-model nearest,probabilistic --rounds 15"),
]

TABLES = ("--csv", "--summary", "--party-summary")


@pytest.mark.parametrize("settings, flags", SWEEPS)
def test_sweep_frames_equal_the_runners_files(settings, flags, batch, tmp_path):
    files = [flag[2:] + ".csv" for flag in TABLES]
    batch(tmp_path, *flags.split(), "--threads", 2, "--quiet", *[x for pair in zip(TABLES, files) for x in pair])
    swept = qv.sweep(**settings, threads=2)
    assert swept._fields == ("rows", "summary", "party_summary")
    for frame, file in zip(swept, files):
        pd.testing.assert_frame_equal(frame, read_table(tmp_path / file), obj=file)


def test_an_electorate_file_and_the_same_voters_as_an_array(batch, tmp_path):
    voters = np.array([[5, 7], [390, 12], [200, 200], [-40, 410], [120, 300]])
    (tmp_path / "voters.csv").write_text("x,y\n" + "".join(f"{x},{y}\n" for x, y in voters))
    batch(tmp_path, "--seeds", "3,4", "--electorate", "voters.csv", "--parties", 2, "--rounds", 30, "--quiet",
          "--summary", "s.csv")
    swept = qv.sweep(seeds=[3, 4], electorate=tmp_path / "voters.csv", parties=2, rounds=30)
    pd.testing.assert_frame_equal(swept.summary, read_table(tmp_path / "s.csv"))
    from_file = qv.Population(seed=4, electorate=str(tmp_path / "voters.csv"), parties=2)
    from_array = qv.Population(seed=4, voters=voters, parties=2)
    np.testing.assert_array_equal(from_file.voters, from_array.voters)
    assert from_array.run(rounds=30).log == from_file.run(rounds=30).log


def test_frames_do_not_depend_on_the_number_of_threads():
    settings = dict(seeds=range(1, 41), parties=[2, 10], rounds=50, popularity="votes")
    one = qv.sweep(**settings, threads=1)
    two = qv.sweep(**settings, threads=2)
    for a, b in zip(one, two):
        pd.testing.assert_frame_equal(a, b)


def test_a_shard_is_its_slice_of_the_whole_sweep():
    settings = dict(seeds=range(1, 12), parties=[2, 3], rounds=20)
    whole = qv.sweep(**settings, threads=2)
    parts = [qv.sweep(**settings, shard=(k, 3), threads=1) for k in (1, 2, 3)]
    for column, frame in enumerate(whole):
        joined = pd.concat([part[column] for part in parts], ignore_index=True)
        pd.testing.assert_frame_equal(joined, frame)


def test_runs_log_frame_and_summary_are_the_runners(batch, tmp_path):
    arguments = ["--seed", 7, "--distribution", "bimodal", "--voters", 5000, "--parties", 4, "--rounds", 60,
                 "--popularity", "votes", "--stop-when-still", "--runs", 2]
    printed = batch(tmp_path, *arguments).stdout.splitlines()
    batch(tmp_path, *arguments, "--quiet", "--csv", "rows.csv", "--summary", "s.csv", "--party-summary", "p.csv")
    pop = qv.Population(seed=7, distribution="bimodal", voters=5000, parties=4)
    runs = [pop.run(rounds=60, popularity="votes", stop_when_still=True) for _ in range(2)]
    assert runs[0].log + runs[1].log == printed
    assert runs[1].log[-1] == "Normal End of Job"
    for table, file in (("frame", "rows.csv"), ("summary", "s.csv"), ("party_summary", "p.csv")):
        frame = pd.concat([getattr(run, table)() for run in runs], ignore_index=True)
        pd.testing.assert_frame_equal(frame, read_table(tmp_path / file), obj=file)


def test_run_arrays_hold_the_rows_values():
    pop = qv.Population(seed=3, parties=5)
    run = pop.run(rounds=50, popularity="votes")
    rows = run.frame()
    shape = (run.rounds_made, 5)
    np.testing.assert_array_equal(run.votes, rows["votes"].to_numpy().reshape(shape))
    np.testing.assert_array_equal(run.last_votes, rows["last_votes"].to_numpy().reshape(shape))
    np.testing.assert_array_equal(run.popularity, rows["popularity_weight"].to_numpy().reshape(shape))
    np.testing.assert_array_equal(run.cells[1:, :, 0], rows["x"].to_numpy().reshape(shape))
    np.testing.assert_array_equal(run.cells[1:, :, 1], rows["y"].to_numpy().reshape(shape))
    assert run.cells.dtype == np.int32 and run.cells.shape == (51, 5, 2)
    np.testing.assert_array_equal(run.cells[-1], pop.cells)


def test_the_runners_defaults():
    pop = qv.Population(seed=1)
    run = pop.run()
    assert (len(pop.voters), len(pop.cells), run.rounds_made) == (10000, 5, 50)
    assert run.summary()["distribution"][0] == "unimodal" and run.summary()["popularity"][0] == "constant"


def test_a_second_run_continues_like_a_second_start(batch, tmp_path):
    batch(tmp_path, "--seed", 5, "--rounds", 20, "--runs", 3, "--quiet", "--summary", "s.csv")
    pop = qv.Population(seed=5)
    runs = [pop.run(rounds=20) for _ in range(3)]
    assert [run.number for run in runs] == [1, 2, 3]
    np.testing.assert_array_equal(runs[1].cells[0], runs[0].cells[-1])
    pd.testing.assert_frame_equal(pd.concat([r.summary() for r in runs], ignore_index=True),
                                  read_table(tmp_path / "s.csv"))


def png(path):
    return np.asarray(Image.open(path).convert("RGB"))


def test_pictures_are_the_runners_pngs(batch, tmp_path):
    batch(tmp_path, "--seed", 7, "--parties", 10, "--rounds", 200, "--quiet", "--map-png", "map1.png",
          "--chart-png", "chart1.png")
    batch(tmp_path, "--seed", 7, "--parties", 10, "--rounds", 200, "--runs", 2, "--quiet", "--map-png", "map2.png",
          "--chart-png", "chart2.png")
    pop = qv.Population(seed=7, parties=10)
    first = pop.run(rounds=200)
    second = pop.run(rounds=200)
    # Asked for after both runs: each chart as it stood when its run ended.
    np.testing.assert_array_equal(second.chart_image(), png(tmp_path / "chart2.png"))
    np.testing.assert_array_equal(first.chart_image(), png(tmp_path / "chart1.png"))
    np.testing.assert_array_equal(pop.map_image(), png(tmp_path / "map2.png"))
    assert pop.map_image().shape == (400, 400, 3) and first.chart_image().shape == (200, 300, 3)
    assert pop.map_image().dtype == np.uint8
    again = Image.open(__import__("io").BytesIO(first.chart_image()._repr_png_()))
    np.testing.assert_array_equal(np.asarray(again.convert("RGB")), png(tmp_path / "chart1.png"))


def test_version_is_the_runners(batch, tmp_path):
    assert qv.version_text() == batch(tmp_path, "--version").stdout
    assert qv.__version__ == qv.engine["version"]
    assert qv.version_text().splitlines()[1] == "commit: " + qv.engine["commit"]


def test_progress_counts_the_runs_with_tqdm(capsys):
    qv.sweep(seeds=range(1, 7), rounds=20, threads=2, progress=True)
    bar = capsys.readouterr().err.replace("\r", "\n").splitlines()
    assert any(line.startswith("quorvane: 100%") and "6/6" in line for line in bar), bar


@pytest.mark.parametrize("tables", [("summary", "party_summary"), ("rows",), "summary"])
def test_a_sweep_builds_only_the_tables_asked_for_and_those_as_the_full_sweep_does(tables):
    settings = dict(seeds=range(1, 7), parties=[2, 3], rounds=15, rules=["climber", "hunter"], threads=2)
    full = qv.sweep(**settings)
    part = qv.sweep(**settings, tables=tables)
    asked = (tables,) if isinstance(tables, str) else tables
    for name in qv.SweepResult._fields:
        if name in asked:
            pd.testing.assert_frame_equal(getattr(part, name), getattr(full, name))
        else:
            assert getattr(part, name) is None, name


@pytest.mark.parametrize("tables, text", [(("summaries",), "'summaries' is not one of rows, summary, party_summary"),
                                          ((), "give one or more of rows, summary, party_summary")])
def test_a_sweep_refuses_tables_it_does_not_make(tables, text):
    with pytest.raises(ValueError, match=re.escape("tables: " + text)):
        qv.sweep(seeds=1, rounds=2, tables=tables)
