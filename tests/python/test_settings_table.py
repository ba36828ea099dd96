"""The package's calls are made from the experiment's settings table (qv.SETTINGS), so these tests
read the table and check every call against it rather than listing the keywords again: a row
missing from a call, a call taking a row it should not, a docstring out of step with the signature
would each show up here as soon as a row is added or changed. The values a population and a run
report are checked on small populations (a hundred voters, a few rounds) to stay fast."""

import inspect
import re

import numpy as np
import pytest

import quorvane as qv

CALLS = {
    "population": qv.Population,
    "run": qv.Population.run,
    "sweep": qv.sweep,
}
# What a call takes beside the settings: the method's own object, the sweep's progress bar and tables.
OWN = {"self", "progress", "tables", "to", "force", "clean_stale"}


def settings_of(use):
    return [row["name"] for row in qv.SETTINGS if row[use]]


def parameters(call):
    return [name for name in inspect.signature(call).parameters if name not in OWN]


def documented(call):
    """The (name, type) entries of the numpydoc Parameters section."""
    section = call.__doc__.split("Parameters\n----------\n", 1)[1].split("\n\n", 1)[0]
    return re.findall(r"^(\w+) : (.+)$", section, flags=re.MULTILINE)


@pytest.mark.parametrize("use", CALLS)
def test_each_call_takes_the_rows_its_flags_name_in_table_order(use):
    assert parameters(CALLS[use]) == settings_of(use)


@pytest.mark.parametrize("use", CALLS)
def test_each_parameter_is_documented_with_its_annotation(use):
    signature = inspect.signature(CALLS[use])
    entries = [(name, kind) for name, kind in documented(CALLS[use]) if name not in OWN]
    assert [name for name, _ in entries] == settings_of(use)
    for name, kind in entries:
        assert kind == signature.parameters[name].annotation, name
    rows = {row["name"]: row for row in qv.SETTINGS}
    for name, _ in entries:
        # The help reaches the docstring with the runner's flags in the keywords' words.
        first_words = re.sub(r"--([a-z-]+)", lambda m: m.group(1).replace("-", "_"), rows[name]["help"]).split()[:4]
        assert " ".join(first_words) in " ".join(CALLS[use].__doc__.split()), name


def test_every_setting_is_taken_by_some_call_and_only_the_first_positionally():
    for row in qv.SETTINGS:
        assert row["population"] or row["run"] or row["sweep"], row["name"]
    for use, call in CALLS.items():
        kinds = [p.kind for name, p in inspect.signature(call).parameters.items() if name not in OWN]
        assert kinds[0] == inspect.Parameter.POSITIONAL_OR_KEYWORD, use
        assert set(kinds[1:]) == {inspect.Parameter.KEYWORD_ONLY}, use


def wrong_calls():
    """Every (setting, call) pair where the table says the call does not take the setting."""
    return [(row["name"], use) for row in qv.SETTINGS for use in CALLS if not row[use]]


@pytest.fixture(scope="module")
def population():
    return qv.Population(seed=3, voters=100, parties=2)


def call(use, population, **keywords):
    if use == "population":
        return qv.Population(**keywords)
    if use == "run":
        return population.run(**keywords)
    return qv.sweep(**keywords)


@pytest.mark.parametrize("name, use", wrong_calls())
def test_a_setting_given_to_a_call_that_does_not_take_it_is_a_type_error(name, use, population):
    runs = population.runs_made
    with pytest.raises(TypeError, match=f"'{name}'"):
        call(use, population, **{name: 1})
    assert population.runs_made == runs


@pytest.mark.parametrize("use", CALLS)
def test_an_unknown_keyword_is_a_type_error(use, population):
    with pytest.raises(TypeError, match="'colour'"):
        call(use, population, colour="red")


def test_the_first_parameter_may_be_given_by_position():
    pop = qv.Population(7, voters=100, parties=2)
    assert pop.seed == 7 and pop.settings["seed"] == 7
    assert pop.run(3).settings["rounds"] == 3
    rows, summary, _ = qv.sweep([4, 2], voters=100, parties=2, rounds=2, threads=1)
    assert list(summary["seed"]) == [4, 2]
    with pytest.raises(TypeError):
        qv.Population(7, 100)
    with pytest.raises(TypeError):
        pop.run(3, "votes")


def electorate_file(tmp_path):
    path = tmp_path / "voters.csv"
    path.write_text("x,y\n0,0\n-100,250\n17,-3\n")
    return str(path)


DEFAULTS = {"seed": 5, "distribution": "unimodal", "voters": 100, "parties": 2, "electorate": None, "start": None}


@pytest.mark.parametrize("keywords, expected", [
    (dict(seed=5, voters=100, parties=2), {}),
    (dict(seed=5, voters=100, parties=[3], distribution=["flat"], start=[(1, 1), (50, 50), (2, 7)]),
     dict(parties=3, distribution="flat", start=[(1, 1), (50, 50), (2, 7)])),
    (dict(seed="5", voters="100", parties=2, distribution="bimodal", start="1,2;3,4", cache_mb=0),
     dict(distribution="bimodal", start=[(1, 2), (3, 4)])),
    (dict(seed=5, parties=2, electorate="FILE"), dict(distribution="file", voters=3, electorate="FILE")),
    (dict(seed=5, parties=2, voters=np.array([[0, 0], [1, 1]])), dict(distribution="array", voters=2)),
])
def test_a_populations_settings_are_those_it_was_built_with(keywords, expected, tmp_path):
    path = electorate_file(tmp_path)
    def with_path(values):
        return {name: path if isinstance(value, str) and value == "FILE" else value for name, value in values.items()}

    keywords, expected = with_path(keywords), with_path({**DEFAULTS, **expected})
    pop = qv.Population(**keywords)
    assert pop.settings == expected
    assert pop.seed == expected["seed"]
    assert len(pop.voters) == expected["voters"]
    assert [tuple(cell) for cell in pop.cells] == (expected["start"] or [tuple(cell) for cell in pop.cells])
    shown = repr(pop)
    for name, value in expected.items():
        assert (f"{name}={value!r}" in shown) == (value is not None), name
    assert shown.endswith("; 0 runs made>")


def test_a_seed_from_the_clock_is_the_populations_seed():
    pop = qv.Population(voters=100, parties=2)
    assert pop.settings["seed"] == pop.seed
    assert f"seed={pop.seed}," in repr(pop)


RUN_DEFAULTS = dict(rounds=50, popularity="constant", rules="climber", vote_model="probabilistic", stop_when_still=False,
                    trace=False, burn_in=0, cycle_window=64)


@pytest.mark.parametrize("keywords, expected", [
    ({}, {}),
    (dict(rounds=2, popularity="votes"), dict(rounds=2, popularity="votes")),
    (dict(rounds=[4], popularity=["votes"], stop_when_still=True), dict(rounds=4, popularity="votes",
                                                                          stop_when_still=True)),
    (dict(rounds="3"), dict(rounds=3)),
    (dict(rounds=3, trace=True), dict(rounds=3, trace=True)),
    # A run's rules: one word, a set joined by '+', or a list of one rule per party.
    (dict(rounds=3, rules="predator"), dict(rounds=3, rules="predator")),
    (dict(rounds=3, rules="hunter+sticker", vote_model="nearest"), dict(rounds=3, rules="hunter+sticker",
                                                                         vote_model="nearest")),
    (dict(rounds=3, rules=["aggregator", "climber"], vote_model=["probabilistic"]),
     dict(rounds=3, rules="aggregator+climber")),
    (dict(rounds=3, rules=("sticker",)), dict(rounds=3, rules="sticker")),
    (dict(rounds=10, burn_in=9, cycle_window=2), dict(rounds=10, burn_in=9, cycle_window=2)),
])
def test_a_runs_settings_are_those_it_was_made_with(keywords, expected):
    pop = qv.Population(seed=11, voters=100, parties=2)
    run = pop.run(**keywords)
    expected = {**RUN_DEFAULTS, **expected}
    assert run.settings == expected
    # threads, like a population's cache_mb, changes no result, so it is not among what a run was made with.
    assert list(run.settings) == [name for name in parameters(qv.Population.run) if name != "threads"]
    assert 1 <= run.rounds_made <= expected["rounds"]
    shown = repr(run)
    assert shown.startswith(f"<quorvane.Run 1 of population seed 11: ")
    for name, value in expected.items():
        assert f"{name}={value!r}" in shown
    assert shown.endswith(f"; {run.rounds_made} rounds made>")
    assert repr(pop).endswith("; 1 runs made>")


@pytest.mark.parametrize("use, keywords, message", [
    ("run", dict(rounds=[1, 2]), "rounds: a run takes one value, not 2; make a sweep for several"),
    ("run", dict(popularity=["constant", "votes"]), "popularity: a run takes one value, not 2; make a sweep for several"),
    ("run", dict(rounds=range(1, 4)), "rounds: a run takes one value, not 3; make a sweep for several"),
    ("run", dict(rules="hunter,sticker"), "rules: a run takes one value, not 2; make a sweep for several"),
    ("run", dict(vote_model=["nearest", "probabilistic"]),
     "vote_model: a run takes one value, not 2; make a sweep for several"),
    ("population", dict(parties=[2, 3]), "parties: a population takes one value, not 2; make a sweep for several"),
    ("population", dict(parties="2,3,4"), "parties: a population takes one value, not 3; make a sweep for several"),
    ("population", dict(distribution=["flat", "bimodal"]),
     "distribution: a population takes one value, not 2; make a sweep for several"),
])
def test_several_values_are_for_a_sweep(use, keywords, message, population):
    runs = population.runs_made
    with pytest.raises(ValueError) as refused:
        call(use, population, **keywords)
    assert str(refused.value) == message
    assert population.runs_made == runs


def test_a_keywords_message_names_other_settings_by_keyword():
    with pytest.raises(ValueError) as refused:
        qv.Population(seed=[1, 2])
    assert str(refused.value) == "seed: '1,2' is not a seed (0 to 4294967295); use seeds for several"
    with pytest.raises(ValueError) as refused:
        qv.sweep(parties=[2, 3], start=[(1, 1), (2, 2)])
    assert str(refused.value) == "start: start cells need a single value of parties, not 2"


@pytest.mark.parametrize("name", [row["name"] for row in qv.SETTINGS if row["kind"] == "wholes" and row["axis"]])
def test_a_range_of_a_counted_axis_is_its_list_of_values(name):
    low = int(next(row for row in qv.SETTINGS if row["name"] == name)["type_name"].split("..")[0]) + 1
    fixed = dict(seeds=[1], voters=60, parties=2, rounds=2, threads=1)
    by_range = qv.sweep(**{**fixed, name: range(low, low + 2)}).summary
    by_list = qv.sweep(**{**fixed, name: [low, low + 1]}).summary
    assert list(by_range[name]) == [low, low + 1]
    assert by_range.equals(by_list)


# Only a range of step 1 is written "A..B"; any other is the list of its seeds, in its order.
@pytest.mark.parametrize("seeds, expected", [
    (range(1, 6), [1, 2, 3, 4, 5]),
    (range(1, 6, 2), [1, 3, 5]),
    (range(11, 0, -5), [11, 6, 1]),
    (range(4, 5), [4]),
])
def test_a_range_of_seeds_is_the_seeds_it_yields(seeds, expected):
    summary = qv.sweep(seeds=seeds, voters=20, parties=2, rounds=1, tables="summary").summary
    assert list(summary["seed"]) == expected


def test_an_empty_range_of_seeds_is_refused():
    with pytest.raises(ValueError, match="seeds: '' is not a seed"):
        qv.sweep(seeds=range(5, 5), voters=20, rounds=1)


def test_a_runs_rows_name_each_partys_rule():
    pop = qv.Population(seed=5, voters=100, parties=3)
    run = pop.run(rounds=4, rules=["hunter", "sticker", "predator"], vote_model="nearest")
    rows = run.frame()
    assert list(rows["rule"]) == ["hunter", "sticker", "predator"] * 4
    assert (rows["vote_model"] == "nearest").all()
    assert list(run.summary()["rules"]) == ["hunter+sticker+predator"]
    assert list(run.party_summary()["rule"]) == ["hunter", "sticker", "predator"]


@pytest.mark.parametrize("rules, written", [
    ("hunter", ["hunter"]),
    ("hunter,sticker+predator", ["hunter", "sticker+predator"]),
    (["climber", "sticker+predator"], ["climber", "sticker+predator"]),
    (["climber", ["sticker", "predator"], ("aggregator", "hunter")], ["climber", "sticker+predator", "aggregator+hunter"]),
    (("predator",), ["predator"]),
])
def test_a_sweep_takes_rule_sets_as_words_or_lists_of_rules(rules, written):
    summary = qv.sweep(seeds=[1], voters=50, parties=2, rounds=2, rules=rules, threads=1).summary
    assert list(summary["rules"]) == written


@pytest.mark.parametrize("keywords, message", [
    (dict(rules=["hunter", "sticker", "predator"]),
     "rules: 'hunter+sticker+predator' names 3 rules, one per party, but parties 2 makes runs of 2 parties; give one "
     "rule per party, or one rule for every party"),
    (dict(rules="hunter+"),
     "rules: 'hunter+' has an empty rule; give one of climber|sticker|aggregator|hunter|predator for every party, or "
     "one per party joined by '+'"),
    (dict(rules=["hunter", "Sticker"]), "rules: 'Sticker' is not one of climber|sticker|aggregator|hunter|predator"),
    (dict(vote_model="nearest", popularity="votes"),
     "vote_model: nearest cannot be given with popularity votes: the popularity weights are defined for the "
     "probabilistic vote model only; make a sweep of each"),
])
def test_a_run_refuses_rules_that_do_not_fit_its_population(keywords, message, population):
    runs, cells = population.runs_made, population.cells.copy()
    with pytest.raises(ValueError) as refused:
        population.run(**keywords)
    assert str(refused.value) == message
    assert population.runs_made == runs
    np.testing.assert_array_equal(population.cells, cells)
