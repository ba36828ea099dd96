"""Bad settings are refused before any work with the runner's own message for the same value,
the keyword's name in place of the flag's; voters given as an array, which the runner has no flag
for, are checked as the runner checks an electorate file's."""

import re

import numpy as np
import pytest

import quorvane as qv

# keyword, value, the runner's flag and value text
SWEEP_CASES = [
    ("parties", 11, "--parties", "11"),
    ("parties", 0, "--parties", "0"),
    ("parties", [2, 11], "--parties", "2,11"),
    ("parties", "5,", "--parties", "5,"),
    ("parties", 2.5, "--parties", "2.5"),
    ("rounds", 0, "--rounds", "0"),
    ("rounds", 1000001, "--rounds", "1000001"),
    ("rounds", "20,,50", "--rounds", "20,,50"),
    ("voters", -1, "--voters", "-1"),
    ("voters", [100, 1000001], "--voters", "100,1000001"),
    ("start", "x", "--start", "x"),
    ("start", [(1, 1)], "--start", "1,1"),
    ("start", [(300, 1), (2, 2)], "--start", "300,1;2,2"),
    ("electorate", "/nonexistent/voters.csv", "--electorate", "/nonexistent/voters.csv"),
    ("cache_mb", 2000000, "--cache-mb", "2000000"),
    ("distribution", "normal", "--distribution", "normal"),
    ("distribution", ["flat", "round"], "--distribution", "flat,round"),
    ("popularity", "random", "--popularity", "random"),
    ("rules", "hunterr", "--rules", "hunterr"),
    ("rules", ["hunter", "x+sticker"], "--rules", "hunter,x+sticker"),
    ("rules", "hunter,", "--rules", "hunter,"),
    ("rules", [["hunter", ""]], "--rules", "hunter+"),
    ("rules", [["climber"] * 11], "--rules", "+".join(["climber"] * 11)),
    ("vote_model", "closest", "--vote-model", "closest"),
    ("vote_model", ["nearest", ""], "--vote-model", "nearest,"),
    ("seeds", "5..3", "--seeds", "5..3"),
    ("seeds", "", "--seeds", ""),
    ("seeds", [1, -1], "--seeds", "1,-1"),
    ("seeds", "1..x", "--seeds", "1..x"),
    ("seeds", "1..05", "--seeds", "1..05"),
    ("runs", 0, "--runs", "0"),
    ("runs", -3, "--runs", "-3"),
    ("runs", "many", "--runs", "many"),
    ("runs", 1000001, "--runs", "1000001"),
    ("threads", 0, "--threads", "0"),
    ("threads", 257, "--threads", "257"),
    ("shard", (0, 3), "--shard", "0/3"),
    ("shard", (4, 3), "--shard", "4/3"),
]


def runner_message(batch, tmp_path, flags, value):
    done = batch(tmp_path, *flags.split(), value, "--csv", "out.csv", check=False)
    assert done.returncode == 2 and not (tmp_path / "out.csv").exists()
    prefix = "quorvane-batch: "
    assert done.stderr.startswith(prefix)
    return done.stderr[len(prefix):].rstrip("\n")


@pytest.mark.parametrize("keyword, value, flag, text", SWEEP_CASES)
def test_sweep_refuses_what_the_runner_refuses(keyword, value, flag, text, batch, tmp_path):
    expected = runner_message(batch, tmp_path, flag, text).replace(flag, keyword)
    with pytest.raises(ValueError) as refused:
        qv.sweep(**{"rounds": 20, keyword: value})
    assert str(refused.value) == expected
    assert flag not in str(refused.value)


# Messages that name a second setting: the keywords for every flag. The runner's flags, and the
# package's keywords for the same settings.
WHOLE_CASES = [
    ("--parties 2,3 --rules hunter+sticker", dict(parties=[2, 3], rules="hunter+sticker")),
    ("--parties 4 --rules hunter,hunter+aggregator+predator", dict(parties=4, rules=["hunter", ["hunter", "aggregator",
                                                                                               "predator"]])),
    ("--vote-model probabilistic,nearest --popularity votes",
     dict(vote_model=["probabilistic", "nearest"], popularity="votes")),
]


@pytest.mark.parametrize("flags, keywords", WHOLE_CASES)
def test_sweep_refuses_what_the_runner_refuses_of_the_settings_as_a_whole(flags, keywords, batch, tmp_path):
    done = batch(tmp_path, *flags.split(), "--csv", "out.csv", check=False)
    assert done.returncode == 2 and not (tmp_path / "out.csv").exists()
    expected = re.sub(r"--([a-z][a-z-]*)", lambda m: m.group(1).replace("-", "_"),
                      done.stderr.removeprefix("quorvane-batch: ").rstrip("\n"))
    with pytest.raises(ValueError) as refused:
        qv.sweep(rounds=20, **keywords)
    assert str(refused.value) == expected and "--" not in expected


def test_a_sweep_too_large_is_refused_by_arithmetic(batch, tmp_path):
    done = batch(tmp_path, "--seeds", "0..4294967295", "--runs", 2, "--csv", "out.csv", check=False)
    expected = done.stderr.removeprefix("quorvane-batch: ").rstrip("\n").replace("--runs", "runs")
    with pytest.raises(ValueError) as refused:
        qv.sweep(seeds=range(0, 2**32), runs=2)
    assert str(refused.value) == expected and expected.startswith("runs: the sweep would make more than")


# keyword, value, the runner's flag and value text
POPULATION_CASES = [
    ("seed", -1, "--seed", "-1"),
    ("seed", 4294967296, "--seed", "4294967296"),
    ("seed", "12ab", "--seed", "12ab"),
    ("seed", "07", "--seed", "07"),
    ("distribution", "normal", "--distribution", "normal"),
    ("parties", 11, "--parties", "11"),
    ("voters", 1000001, "--voters", "1000001"),
    ("start", [(3, 3), (3, 3)], "--parties 2 --start", "3,3;3,3"),
    ("start", [(0, 1), (2, 2)], "--parties 2 --start", "0,1;2,2"),
    ("cache_mb", -1, "--cache-mb", "-1"),
]


@pytest.mark.parametrize("keyword, value, flag, text", POPULATION_CASES)
def test_population_refuses_what_the_runner_refuses(keyword, value, flag, text, batch, tmp_path):
    expected = runner_message(batch, tmp_path, flag, text).replace(flag.split()[-1], keyword)
    settings = {"parties": 2} if "--parties" in flag else {}
    with pytest.raises(ValueError) as refused:
        qv.Population(**{**settings, keyword: value})
    assert str(refused.value) == expected


@pytest.mark.parametrize("keyword, value, flag, text", [
    ("rounds", 1000001, "--rounds", "1000001"),
    ("rounds", 0, "--rounds", "0"),
    ("popularity", "random", "--popularity", "random"),
    ("rules", "hunterr", "--rules", "hunterr"),
    ("rules", ["hunter", "hunterr"], "--rules", "hunter+hunterr"),
    ("vote_model", "closest", "--vote-model", "closest"),
])
def test_run_refuses_what_the_runner_refuses(keyword, value, flag, text, batch, tmp_path):
    expected = runner_message(batch, tmp_path, flag, text).replace(flag, keyword)
    pop = qv.Population(seed=1)
    with pytest.raises(ValueError) as refused:
        pop.run(**{keyword: value})
    assert str(refused.value) == expected
    assert pop.runs_made == 0


@pytest.mark.parametrize("settings, message", [
    (dict(voters=np.array([[0, 0], [20001, 5]])),
     "voters: voter 2's x 20001 is outside -20000 .. 20000 (dtype int64, shape (2, 2))"),
    (dict(voters=np.array([[0, -20001]])),
     "voters: voter 1's y -20001 is outside -20000 .. 20000 (dtype int64, shape (1, 2))"),
    (dict(voters=np.zeros((3, 3))),
     "voters: give N or an (N, 2) array of (x, y), not an array (dtype float64, shape (3, 3))"),
    (dict(voters=[[1, 2]], distribution="flat"), "voters excludes distribution; give only one of them"),
])
def test_population_refuses_settings_the_engine_refuses(settings, message):
    with pytest.raises(ValueError) as refused:
        qv.Population(seed=1, **settings)
    assert str(refused.value) == message
