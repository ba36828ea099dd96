"""Bad settings are refused before any work with the runner's own message for the same value,
the keyword's name in place of the flag's; settings the runner has no flag for are refused with
the engine's message."""

import numpy as np
import pytest

import quorvane as qv

# keyword, value, the runner's flag and value text
SWEEP_CASES = [
    ("parties", 4, "--parties", "4"),
    ("parties", 0, "--parties", "0"),
    ("parties", [2, 4], "--parties", "2,4"),
    ("parties", "5,", "--parties", "5,"),
    ("rounds", 30, "--rounds", "30"),
    ("rounds", "20,,50", "--rounds", "20,,50"),
    ("distribution", "normal", "--distribution", "normal"),
    ("distribution", ["flat", "round"], "--distribution", "flat,round"),
    ("popularity", "random", "--popularity", "random"),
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


def runner_message(batch, tmp_path, flag, value):
    done = batch(tmp_path, flag, value, "--csv", "out.csv", check=False)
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
    ("parties", 4, "--parties", "4"),
]


@pytest.mark.parametrize("keyword, value, flag, text", POPULATION_CASES)
def test_population_refuses_what_the_runner_refuses(keyword, value, flag, text, batch, tmp_path):
    expected = runner_message(batch, tmp_path, flag, text).replace(flag, keyword)
    with pytest.raises(ValueError) as refused:
        qv.Population(**{keyword: value})
    assert str(refused.value) == expected


@pytest.mark.parametrize("keyword, value, flag, text", [
    ("rounds", 30, "--rounds", "30"),
    ("rounds", 0, "--rounds", "0"),
    ("popularity", "random", "--popularity", "random"),
])
def test_run_refuses_what_the_runner_refuses(keyword, value, flag, text, batch, tmp_path):
    expected = runner_message(batch, tmp_path, flag, text).replace(flag, keyword)
    pop = qv.Population(seed=1)
    with pytest.raises(ValueError) as refused:
        pop.run(**{keyword: value})
    assert str(refused.value) == expected
    assert pop.runs_made == 0


@pytest.mark.parametrize("settings, message", [
    (dict(voters=-1), "voters -1 is outside 0 .. 1000000"),
    (dict(voters=1000001), "voters 1000001 is outside 0 .. 1000000"),
    (dict(voters=2**40), "voters 1099511627776 is outside 0 .. 1000000"),
    (dict(parties=2, start=[(1, 1)]), "1 start cells for 2 parties"),
    (dict(parties=2, start=[(1, 1), (0, 4)]), "start cell 0,4 is outside 1 .. 50"),
    (dict(parties=2, start=[(1, 1), (300, 4)]), "start cell 300,4 is outside 1 .. 50"),
    (dict(parties=2, start=[(3, 4), (3, 4)]), "start cell 3,4 is given twice"),
    (dict(voters=np.array([[0, 0], [20001, 5]])), "voters: voter 2's x 20001 is outside -20000 .. 20000"),
    (dict(voters=np.zeros((3, 3))), "voters: give N or an (N, 2) array of (x, y)"),
])
def test_population_refuses_settings_the_engine_refuses(settings, message):
    with pytest.raises(ValueError) as refused:
        qv.Population(seed=1, **settings)
    assert str(refused.value) == message
