"""qv.sweep(to=DIR) writes the runner's files: the same bytes as quorvane-batch for the same
settings, each with a manifest that checks out, only the tables asked for, under the runner's output
rule (nothing replaced without force=True, nothing left behind by a sweep that did not finish), and
shards that quorvane-batch join puts together into the one-process file."""

import hashlib
import json
import os
import signal
import subprocess
import sys
import threading
import time
import warnings

import pytest

import quorvane as qv

NAMES = {"rows": "--csv", "summary": "--summary", "party_summary": "--party-summary"}

# The package's keywords, and the runner's flags for the same sweep.
SWEEPS = [
    (dict(seeds=range(1, 13), parties=[2, 5], rounds=25, popularity=["constant", "votes"]),
     "--seeds 1..12 --parties 2,5 --rounds 25 --popularity constant,votes"),
    (dict(seeds=[4, 2], voters=[0, 500], parties=3, rules=["climber", ["hunter", "sticker", "predator"]],
          vote_model=["nearest", "probabilistic"], rounds=15, runs=2),
     "--seeds 4,2 --voters 0,500 --parties 3 --rules climber,hunter+sticker+predator "
     "--vote-model nearest,probabilistic --rounds 15 --runs 2"),
]


def sha256(path):
    return hashlib.sha256(path.read_bytes()).hexdigest()


def manifest(path):
    return json.loads((path.parent / (path.name + ".manifest.json")).read_text())


@pytest.mark.parametrize("settings, flags", SWEEPS)
def test_the_files_are_the_runners_bytes_with_manifests_that_check_out(settings, flags, batch, tmp_path):
    ran = tmp_path / "runner"
    ran.mkdir()
    batch(ran, *flags.split(), "--threads", 2, "--quiet", *[x for name, flag in NAMES.items() for x in (flag, name + ".csv")])
    written = qv.sweep(**settings, threads=2, to=tmp_path / "package")
    assert written._fields == tuple(NAMES)
    for name, path in zip(NAMES, written):
        assert path == tmp_path / "package" / (name + ".csv")
        assert path.read_bytes() == (ran / (name + ".csv")).read_bytes(), name
        mine, theirs = manifest(path), manifest(ran / (name + ".csv"))
        assert mine["program"] == dict(theirs["program"], name="quorvane")
        assert mine["command_line"][0] == "quorvane.sweep"
        for field in ("format", "format_version", "sweep", "shard"):
            assert mine[field] == theirs[field], (name, field)
        assert mine["file"] == dict(theirs["file"], name=path.name)
        assert mine["file"]["sha256"] == sha256(path)
        assert sorted(output["path"] for output in mine["set"]["outputs"]) == sorted(map(str, written))


def test_only_the_tables_asked_for_are_written(tmp_path):
    written = qv.sweep(seeds=[1, 2], parties=3, rounds=10, tables=("summary",), to=tmp_path)
    assert written.rows is None and written.party_summary is None
    assert sorted(os.listdir(tmp_path)) == ["summary.csv", "summary.csv.manifest.json"]
    assert manifest(written.summary)["file"]["data_rows"] == 2


def test_shards_written_into_one_folder_join_into_the_one_process_file(batch, tmp_path):
    settings = dict(seeds=range(1, 11), parties=[2, 3], rounds=12, threads=1)
    whole = qv.sweep(**settings, tables="summary", to=tmp_path / "whole").summary
    parts = [qv.sweep(**settings, shard=(k, 3), tables="summary", to=tmp_path / "parts").summary for k in (1, 2, 3)]
    assert [part.name for part in parts] == [f"summary-{k}-of-3.csv" for k in (1, 2, 3)]
    batch(tmp_path, "join", "joined.csv", *map(str, parts))
    assert (tmp_path / "joined.csv").read_bytes() == whole.read_bytes()


def test_an_earlier_sweeps_files_are_replaced_only_with_force(tmp_path):
    first = qv.sweep(seeds=1, parties=2, rounds=5, tables="summary", to=tmp_path).summary
    before = first.read_bytes()
    with pytest.raises(ValueError, match=r"^summary: '.*summary\.csv' exists; add force=True to replace it$"):
        qv.sweep(seeds=2, parties=2, rounds=5, tables="summary", to=tmp_path)
    assert first.read_bytes() == before
    again = qv.sweep(seeds=2, parties=2, rounds=5, tables="summary", to=tmp_path, force=True).summary
    assert again.read_bytes() != before and manifest(again)["sweep"]["seeds"] == [[2, 2]]


def test_a_sweep_stopped_by_ctrl_c_leaves_no_file(tmp_path):
    def send():
        time.sleep(0.5)
        os.kill(os.getpid(), signal.SIGINT)

    thread = threading.Thread(target=send)
    thread.start()
    with pytest.raises(KeyboardInterrupt):
        qv.sweep(seeds=range(1, 100001), parties=10, rounds=1000, threads=2, to=tmp_path)
    thread.join()
    assert os.listdir(tmp_path) == []


def test_a_setting_out_of_range_is_refused_before_any_file(tmp_path):
    with pytest.raises(ValueError, match="parties"):
        qv.sweep(seeds=1, parties=11, to=tmp_path / "out")
    assert not (tmp_path / "out").exists() or os.listdir(tmp_path / "out") == []


def test_the_files_read_are_recorded_with_their_digests_as_the_runner_records_them(batch, tmp_path):
    # An electorate file and a state file are read by both front ends alike, and both records carry
    # the SHA-256 of the bytes read (the package's records once had an empty one for an electorate).
    voters = tmp_path / "voters.csv"
    voters.write_text("x,y\n" + "".join(f"{(i * 53) % 400},{(i * 29) % 400}\n" for i in range(300)))
    made = qv.Population(seed=3, electorate=str(voters), parties=3)
    made.run(rounds=4)
    made.save(tmp_path / "s.qvstate")
    for given in (dict(electorate=voters, seeds=1, parties=2), dict(load_state=tmp_path / "s.qvstate")):
        flags = [x for name, value in given.items() for x in ("--" + name.replace("_", "-"), value)]
        ran = tmp_path / f"runner-{len(flags)}-{'electorate' in given}"
        ran.mkdir()
        batch(ran, *flags, "--rounds", 6, "--quiet", "--summary", "summary.csv")
        written = qv.sweep(**given, rounds=6, tables=["summary"], to=ran / "package")
        assert written.summary.read_bytes() == (ran / "summary.csv").read_bytes()
        mine, theirs = manifest(written.summary)["sweep"], manifest(ran / "summary.csv")["sweep"]
        assert mine == theirs
        assert mine["electorate"]["sha256"] == sha256(voters)
        if "load_state" in given:
            assert mine["load_state"]["sha256"] == sha256(tmp_path / "s.qvstate")


def test_temporaries_of_a_killed_sweep_are_reported_and_removed_only_on_request(tmp_path):
    # A sweep killed outright leaves its hidden files; the next sweep into the folder says so (a
    # warning naming them and clean_stale=True), removes them only when asked, and never touches a
    # temporary of a process still running (here one of this test's own process).
    script = ("import quorvane as qv, sys\n"
              "qv.sweep(seeds=1, runs=100000, parties=10, rounds=50, threads=1, tables='rows', "
              "to=sys.argv[1], save_state=sys.argv[1] + '/s.qvstate')\n")
    child = subprocess.Popen([sys.executable, "-c", script, str(tmp_path)], env=dict(os.environ))
    deadline = time.monotonic() + 30
    while not [name for name in os.listdir(tmp_path) if name.startswith(".quorvane-")]:
        assert child.poll() is None and time.monotonic() < deadline, "the sweep made no temporary"
        time.sleep(0.05)
    child.kill()
    child.wait()
    left = sorted(name for name in os.listdir(tmp_path) if name.startswith(".quorvane-"))
    live = os.path.basename(qv._core.hidden_file(str(tmp_path), "mine.csv"))

    with pytest.warns(qv.StaleTemporariesWarning) as warned:
        qv.sweep(seeds=1, parties=2, rounds=2, tables="summary", to=tmp_path)
    assert len(warned) == 1
    note = str(warned[0].message)
    assert "of processes no longer running" in note and note.endswith("; add clean_stale=True to remove them")
    assert note.startswith(f"{len(left)} temporar") and any(name in note for name in left) and live not in note
    assert sorted(name for name in os.listdir(tmp_path) if name.startswith(".quorvane-")) == sorted(left + [live])

    with pytest.warns(qv.StaleTemporariesWarning, match="^removed "):
        qv.sweep(seeds=1, parties=2, rounds=2, tables="summary", to=tmp_path, force=True, clean_stale=True)
    assert [name for name in os.listdir(tmp_path) if name.startswith(".quorvane-")] == [live]
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        qv.sweep(seeds=1, parties=2, rounds=2, tables="summary", to=tmp_path, force=True)
    with pytest.raises(ValueError, match="^clean_stale: only a sweep written to files"):
        qv.sweep(seeds=1, parties=2, rounds=2, clean_stale=True)


def test_a_state_saved_with_the_files_is_the_runners_with_its_manifest(batch, tmp_path):
    ran = tmp_path / "runner"
    ran.mkdir()
    batch(ran, "--seed", 5, "--parties", 3, "--voters", 1500, "--rounds", 8, "--runs", 3, "--quiet",
          "--summary", "summary.csv", "--save-state", "s.qvstate")
    package = tmp_path / "package"
    qv.sweep(seeds=5, parties=3, voters=1500, rounds=8, runs=3, tables="summary", to=package,
             save_state=package / "s.qvstate")
    assert (package / "s.qvstate").read_bytes() == (ran / "s.qvstate").read_bytes()
    mine, theirs = manifest(package / "s.qvstate"), manifest(ran / "s.qvstate")
    assert mine["file"] == dict(theirs["file"], name="s.qvstate")
    assert mine["file"]["sha256"] == sha256(package / "s.qvstate")
    assert sorted(os.listdir(package)) == ["s.qvstate", "s.qvstate.manifest.json", "summary.csv",
                                           "summary.csv.manifest.json"]
