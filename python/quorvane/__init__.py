"""Quorvane: party competition on a 400 x 400 plane, from Python.

The engine and the headless runner's sweep are compiled into ``quorvane._core``; this layer gives
them keywords, numpy arrays and pandas frames. Every setting is read by the runner's own option
parser under the flag of the same name, so a value is accepted or refused exactly as
``quorvane-batch`` would, with its message (the keyword's name in place of the flag's). Arrays are
views on the engine's memory, kept alive by the arrays themselves; frames are built on them
without copies. Long calls release the interpreter lock and stop on Ctrl-C.

    import quorvane as qv
    pop = qv.Population(seed=7, distribution="unimodal", parties=10)
    run = pop.run(rounds=200)
    run.frame()                       # the runner's --csv rows of this run
    rows, summary, party_summary = qv.sweep(seeds=range(1, 101), parties=[2, 5, 10], rounds=200)
"""

import collections
import os
import re

import numpy as np
import pandas as pd

from . import _core

__all__ = ["Population", "Run", "Picture", "SweepResult", "sweep", "dask_sweep", "engine", "version_text"]

__version__ = _core.version

#: The engine as ``quorvane-batch --version`` describes it.
engine = {"version": _core.version, "commit": _core.commit, "instruction_set": _core.instruction_set}


def version_text():
    """What ``quorvane-batch --version`` prints."""
    return _core.version_text()


_FLAG = re.compile(r"--([a-z][a-z-]*)")


# Flags that take no value: given when the keyword is true.
_SWITCHES = {"stop_when_still"}


def _listed(value):
    """A keyword's value as the text of a flag that takes one value or a comma-separated list."""
    if isinstance(value, (str, bytes, os.PathLike)):
        return os.fsdecode(value) if not isinstance(value, str) else value
        return value
    if isinstance(value, range) and value.step == 1 and len(value) > 0:
        return f"{value.start}..{value.stop - 1}"
    if hasattr(value, "__iter__"):
        return ",".join(str(item) for item in value)
    return str(value)


def _options(keywords):
    """The runner's flags for the keywords given (None: left out), and how to name them back."""
    flags, names = [], {}
    for keyword, value in keywords.items():
        flag = keyword.replace("_", "-")
        names[flag] = keyword
        if keyword in _SWITCHES:
            flags += ["--" + flag] if value else []
        elif keyword == "start" and value is not None and not isinstance(value, str):
            flags += ["--start", ";".join(f"{column},{row}" for column, row in value)]
        elif value is not None:
            flags += ["--" + flag, _listed(value)]
    return flags, names


def _call(function, keywords, *arguments):
    flags, names = _options(keywords)
    try:
        return function(flags, *arguments)
    except _core.OptionError as error:
        message = _FLAG.sub(lambda m: names.get(m.group(1), m.group(0)), str(error))
        raise ValueError(message) from None


def _frame(columns):
    """A DataFrame on the arrays the engine made, without copying them."""
    data = {}
    for name, values, words in columns:
        data[name] = values if words is None else pd.Categorical.from_codes(values, categories=words)
    return pd.DataFrame(data, copy=False)


class Picture(np.ndarray):
    """An (H, W, 3) uint8 picture, exactly as the runner's PNG files hold it; Jupyter shows it."""

    def _repr_png_(self):
        return _core.png_bytes(np.asarray(self))

    def save(self, path):
        """Writes the picture as a PNG file."""
        with open(path, "wb") as file:
            file.write(self._repr_png_())


def _picture(array):
    return array.view(Picture)


class Run:
    """One run on a population: the counts, the cells and the log of every round, as made."""

    def __init__(self, population, record):
        self._population = population
        self._record = record

    @property
    def number(self):
        """1 for the population's first run, 2 for the next one, ..."""
        return self._record.number

    @property
    def rounds_made(self):
        return self._record.rounds_made

    @property
    def votes(self):
        """(rounds, parties) float64: each count's expected votes."""
        return self._record.votes

    @property
    def last_votes(self):
        """(rounds, parties) float64: the votes of the count before."""
        return self._record.last_votes

    @property
    def popularity(self):
        """(rounds, parties) float64: the popularity weights of each count."""
        return self._record.popularity

    @property
    def cells(self):
        """(rounds + 1, parties, 2) int32 (column, row): the start cells, then those after each round."""
        return self._record.cells

    @property
    def log(self):
        """The run's log lines, as the window's log and the runner print them."""
        return self._record.log_text.splitlines()

    def frame(self):
        """The run's rows with the runner's --csv columns and values."""
        return _frame(self._record.rows())

    def summary(self):
        """The run's row with the runner's --summary columns and values."""
        return _frame(self._record.summary())

    def party_summary(self):
        """The run's rows per party with the runner's --party-summary columns and values."""
        return _frame(self._record.party_summary())

    def chart_image(self):
        """The "Change of Votes" box as it stood when this run ended."""
        return _picture(self._population._core.chart_image(self.number))

    def _repr_png_(self):
        return self.chart_image()._repr_png_()

    def __repr__(self):
        return f"<quorvane.Run {self.number} of population seed {self._population.seed}: {self.rounds_made} rounds>"


class Population:
    """Voters and parties built from a seed, as one reset of the window would build them.

    ``seed``: None takes one from the clock (see ``.seed``). ``distribution``: unimodal, bimodal or
    flat. ``voters``: the number of voters to draw, or an (N, 2) array of integer (x, y) voters of
    your own. ``electorate``: a CSV file of voters (``x,y``, as the runner's --electorate reads it).
    ``parties``: the number of parties. ``start``: the parties' start cells as (column, row) pairs
    instead of drawn ones. ``cache_mb``: the engine's cache budget (the results do not depend on
    it). Unset settings take the runner's defaults.
    """

    def __init__(self, seed=None, distribution=None, parties=None, voters=None, electorate=None, start=None,
                 cache_mb=None):
        array = None
        if voters is not None and np.ndim(voters) > 0:
            array, voters = np.asarray(voters), None
            for given, name in ((distribution, "distribution"), (electorate, "electorate")):
                if given is not None:
                    raise ValueError(f"voters excludes {name}; give only one of them")
        self._core = _call(_core.Population, {"seed": seed, "distribution": distribution, "voters": voters,
                                              "parties": parties, "electorate": electorate, "start": start,
                                              "cache_mb": cache_mb}, array)

    @property
    def seed(self):
        return self._core.seed

    @property
    def voters(self):
        """(N, 2) int32 (x, y) pixels of the plane: a read-only view on the engine's voters."""
        return self._core.voters

    @property
    def density(self):
        """(50, 50) int32 voters per cell, indexed [column - 1, row - 1]: a read-only view."""
        return self._core.density

    @property
    def levels(self):
        """(50, 50) uint8 density levels 0 .. 5, indexed [column - 1, row - 1]: a read-only view."""
        return self._core.levels

    @property
    def cells(self):
        """(parties, 2) int32 (column, row): the parties' cells now."""
        return self._core.cells

    @property
    def runs_made(self):
        return self._core.runs_made

    def run(self, rounds=None, popularity=None, stop_when_still=False):
        """One run on the population as it stands, like pressing "Start" again.

        ``rounds``: the most rounds (the runner's default without it); ``popularity``: constant or
        votes; ``stop_when_still``: end after the first round in which no party moved.
        """
        keywords = {"rounds": rounds, "popularity": popularity, "stop_when_still": stop_when_still}
        return Run(self, _call(self._core.run, keywords))

    def map_image(self):
        """The map box after the runs so far, as --map-png writes it."""
        return _picture(self._core.map_image())

    def _repr_png_(self):
        return self.map_image()._repr_png_()

    def __repr__(self):
        return f"<quorvane.Population seed {self.seed}: {len(self.voters)} voters, {len(self.cells)} parties>"


SweepResult = collections.namedtuple("SweepResult", ["rows", "summary", "party_summary"])
SweepResult.__doc__ = "The frames of a sweep: the runner's --csv, --summary and --party-summary rows."


def sweep(seeds=None, distribution=None, voters=None, parties=None, rounds=None, popularity=None, electorate=None,
          start=None, stop_when_still=False, runs=None, threads=None, cache_mb=None, shard=None, progress=False):
    """A sweep as ``quorvane-batch`` makes it, with its files as DataFrames (a ``SweepResult``).

    Each keyword is the runner's flag of the same name. The axes (seeds, distribution, voters,
    parties, rounds, popularity) take one value or a list (a ``range`` of seeds stays a range, never
    expanded); unset ones take the runner's defaults. ``threads`` defaults to every core; the frames
    do not depend on it, nor on ``cache_mb``. ``shard=(k, n)`` makes only the k-th of n slices.
    ``progress=True`` shows a tqdm bar (in a notebook too).
    """
    if shard is not None and not isinstance(shard, str):
        shard = "{}/{}".format(*shard)
    keywords = {"seeds": seeds, "distribution": distribution, "voters": voters, "parties": parties, "rounds": rounds,
                "popularity": popularity, "electorate": electorate, "start": start,
                "stop_when_still": stop_when_still, "runs": runs, "threads": threads, "cache_mb": cache_mb,
                "shard": shard}
    bar = None

    def report(finished, total):
        nonlocal bar
        if bar is None:
            from tqdm.auto import tqdm
            bar = tqdm(total=total, unit="run", desc="quorvane")
        bar.update(finished - bar.n)

    try:
        *tables, _ = _call(_core.sweep, keywords, report if progress else None)
    finally:
        if bar is not None:
            bar.close()
    return SweepResult(*map(_frame, tables))


from .cluster import dask_sweep  # noqa: E402  (needs sweep above)
