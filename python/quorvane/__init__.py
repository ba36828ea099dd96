"""Quorvane: party competition on a 400 x 400 plane, from Python.

The engine and the headless runner's sweep are compiled into ``quorvane._core``; this layer gives
them keywords, numpy arrays and pandas frames. Every keyword is a row of the experiment's settings
table (``SETTINGS``), the rows the runner's flags are made from, so a value is accepted or refused
exactly as ``quorvane-batch`` would, with its message (the keyword's name in place of the flag's);
the signatures and docstrings are made from the same rows. Arrays are
views on the engine's memory, kept alive by the arrays themselves; frames are built on them
without copies. Long calls release the interpreter lock and stop on Ctrl-C.

The model (the plane and the grid, the distributions, a voter's utility and vote, the turnout, the
popularity and movement rules, the decision rules, the round and the random stream) is stated with
its formulas in docs/MODEL.md, installed as /usr/share/doc/python3-quorvane/MODEL.md.

    import quorvane as qv
    pop = qv.Population(seed=7, distribution="unimodal", parties=10)
    run = pop.run(rounds=200)
    run.frame()                       # the runner's --csv rows of this run
    rows, summary, party_summary = qv.sweep(seeds=range(1, 101), parties=[2, 5, 10], rounds=200)
    pop.save("pop.qvstate"); again = qv.load("pop.qvstate")   # goes on exactly; pickle works too
    again.move_party(1, (5, 45))                                # a shock before the next run
"""

import collections
import inspect
import numbers
import os
import pathlib
import re
import textwrap
import warnings

import numpy as np
import pandas as pd

from . import _core

__all__ = ["Population", "Run", "Picture", "SweepResult", "StateFileError", "StaleTemporariesWarning", "load", "sweep", "dask_sweep", "engine",
           "version_text"]

__version__ = _core.version

#: The engine as ``quorvane-batch --version`` describes it.
engine = {"version": _core.version, "commit": _core.commit, "instruction_set": _core.instruction_set}


def version_text():
    """What ``quorvane-batch --version`` prints."""
    return _core.version_text()


#: A state file refused: empty, truncated, damaged, not a state file or of a newer format (a ValueError).
StateFileError = _core.StateFileError


class StaleTemporariesWarning(UserWarning):
    """A sweep written to files found, beside them, temporaries of a process no longer running (one
    killed outright, or one that kept its finished files after a full disk): what they are, and that
    they were removed (clean_stale=True) or how to remove them."""

#: The experiment's settings table, as the runner's flags are made from it: one dict per setting.
SETTINGS = tuple(_core.settings())

_ANNOTATIONS = {
    "words": "str | Sequence[str] | None",
    "wholes": "int | Sequence[int] | None",
    "seed": "int | None",
    "seeds": "int | range | Sequence[int] | str | None",
    "path": "str | os.PathLike | None",
    "cells": "Sequence[tuple[int, int]] | str | None",
    "switch": "bool",
    "shard": "tuple[int, int] | str | None",
    "rules": "str | Sequence[str | Sequence[str]] | None",
}


def _annotation(row, use):
    """The type hint of a setting in a call: a population and a run take one value of an axis."""
    if row["axis"] and use != "sweep":
        return {"wholes": "int | None", "words": "str | None", "rules": "str | Sequence[str] | None"}[row["kind"]]
    if row["kind"] == "wholes" and not row["axis"]:
        return "int | None"
    return _ANNOTATIONS[row["kind"]]


def _signature(use, leading=(), trailing=()):
    """The keywords of the settings that ``use`` (population, run or sweep) takes, in the table's
    order: the first may also be given by position, the others by name only."""
    parameters = list(leading)
    for row in SETTINGS:
        if row[use]:
            kind = inspect.Parameter.KEYWORD_ONLY if len(parameters) > len(leading) else \
                inspect.Parameter.POSITIONAL_OR_KEYWORD
            default = False if row["kind"] == "switch" else None
            parameters.append(inspect.Parameter(row["name"], kind, default=default, annotation=_annotation(row, use)))
    parameters += [p.replace(kind=inspect.Parameter.KEYWORD_ONLY) for p in trailing]
    return inspect.Signature(parameters)


_FLAG = re.compile(r"--([a-z][a-z-]*)")


_MODEL_DOCUMENT = ("docs/MODEL.md (installed as /usr/share/doc/python3-quorvane/MODEL.md): the model and its "
                   "formulas, the page to cite.")


def _docstring(summary, use, notes="", extra=()):
    """A numpydoc docstring: ``summary``, then every setting ``use`` takes, from the table."""
    lines = [summary, "", "Parameters", "----------"]
    for row in SETTINGS:
        if not row[use]:
            continue
        text = _FLAG.sub(lambda match: match.group(1).replace("-", "_"), row["help"]) + "."
        if row["kind"] == "rules":
            text += (" A list holds rule sets, each a word or a list of rules, one per party." if use == "sweep" else
                     " A list names one rule per party, party 1's first.")
        if row["axis"] and use == "sweep":
            text += " One value or a list; the sweep takes every value."
        if row["default"]:
            text += f" Default: {row['default']}."
        lines.append(f"{row['name']} : {_annotation(row, use)}")
        lines += textwrap.wrap(text, 96, initial_indent="    ", subsequent_indent="    ")
    for name, annotation, text in extra:
        lines.append(f"{name} : {annotation}")
        lines += textwrap.wrap(text, 96, initial_indent="    ", subsequent_indent="    ")
    if notes:
        lines += ["", "Notes", "-----"] + textwrap.wrap(notes, 96)
    lines += ["", "See Also", "--------", _MODEL_DOCUMENT]
    return "\n".join(lines) + "\n"


def _bound(signature, arguments, keywords):
    """The settings given, by name (a TypeError for an unknown keyword, as for any function)."""
    bound = signature.bind(*arguments, **keywords)
    return dict(bound.arguments)


def _frame(columns):
    """A DataFrame on the arrays the engine made, without copying them. Words are plain strings, as
    read_csv gives them from the runner's files: each column holds a handful of words, and every cell
    points at one str object of them, so a word costs a pointer per row."""
    data = {}
    for name, values, words in columns:
        data[name] = values if words is None else np.array(words + [None], dtype=object)[values]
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

    def frames(self, stack=False):
        """The run's movie frames (the chart and the map side by side, the round under the chart): the
        start, then after every round, as a lazy sequence of (H, W, 3) uint8 arrays painted when asked
        for, or with stack=True one (frames, H, W, 3) array."""
        sequence = _movie.Frames(self)
        return sequence.stack() if stack else sequence

    def save_movie(self, path, fps=10):
        """Writes the run's movie to path, in the format of its extension (.mp4, .webm, .gif), with the
        bytes ``quorvane-batch --movie`` writes for the same run."""
        return _movie.save_movie(self, path, fps)

    def animation(self, fps=10, format="mp4"):
        """The run's movie for Jupyter to show inline, as an HTML5 video (format "mp4" or "webm") or a
        GIF (format="gif")."""
        return _movie.animation(self, fps, format)

    def explore(self):
        """In a notebook, a slider over the rounds showing the map, the chart and the parties' votes at
        each; elsewhere it says so in one line."""
        return _movie.explore(self)

    @property
    def settings(self):
        """The run's settings as it was made: rounds, popularity, rules, vote_model, stop_when_still, trace,
        burn_in, cycle_window."""
        return dict(self._record.settings)

    def __repr__(self):
        given = ", ".join(f"{name}={value!r}" for name, value in self._record.settings.items())
        return (f"<quorvane.Run {self.number} of population seed {self._population.seed}: {given}; "
                f"{self.rounds_made} rounds made>")


def _unmasked(voters):
    """Voters as an array, as given: the engine reads its dtype and values itself. A masked entry has
    no value to give, and np.asarray would hand over whatever lies under the mask."""
    if np.ma.isMaskedArray(voters) and np.ma.is_masked(voters) and np.ndim(voters) == 2 and np.shape(voters)[1] == 2:
        row, column = np.argwhere(np.ma.getmaskarray(voters))[0]
        raise ValueError(f"voters: voter {row + 1}'s {'xy'[column]} is masked "
                         f"(dtype {voters.dtype}, shape {voters.shape})")
    return np.asarray(voters)


class Population:
    """Voters and parties built from a seed, as one reset of the window would build them.

    ``voters`` also takes an (N, 2) array of (x, y) voters of your own, in place of a draw.
    """

    def __init__(self, *arguments, **keywords):
        settings = _bound(_POPULATION, arguments, keywords)
        voters, array = settings.get("voters"), None
        try:
            given = voters is not None and np.ndim(voters) > 0
        except ValueError as error:  # rows of different lengths, which numpy makes no array of
            raise ValueError(f"voters: give N or an (N, 2) array of (x, y), not rows of different lengths ({error})") \
                from error
        if given:
            array, settings["voters"] = _unmasked(voters), None
            for name in ("distribution", "electorate"):
                if settings.get(name) is not None:
                    raise ValueError(f"voters excludes {name}; give only one of them")
        self._core = _core.Population(settings, array)

    @property
    def seed(self):
        return self._core.seed

    @property
    def voters(self):
        """(N, 2) int32 (x, y) pixels of the plane: a read-only view on the engine's voters."""
        return self._core.voters

    @property
    def density(self):
        """(50, 50) int32 voters per cell, indexed [row - 1, column - 1] like an image (row 1 at the top, as
        on the map): a read-only view. ``plt.imshow(pop.density)`` shows it as the map does."""
        return self._core.density

    @property
    def levels(self):
        """(50, 50) uint8 density levels 0 .. 5, indexed [row - 1, column - 1] like an image: a read-only
        view."""
        return self._core.levels

    @property
    def cells(self):
        """(parties, 2) int32 (column, row): the parties' cells now."""
        return self._core.cells

    @property
    def runs_made(self):
        return self._core.runs_made

    def run(self, *arguments, **keywords):
        return Run(self, self._core.run(_bound(_RUN, arguments, keywords)))

    def move_party(self, party, cell):
        """Moves ``party`` (1 .. parties) to ``cell``, a (column, row) pair from 1 to 50, between runs: a
        shock for the runs that follow. The party's votes, popularity weight and (for a hunter) heading
        stay as they were; the next run counts it where it now stands. The move is kept in the
        population's history, so its pictures and a saved state show it. Raises ValueError, nothing
        moved, for a party or cell out of range."""
        try:
            column, row = cell
        except (TypeError, ValueError):
            raise ValueError(f"cell: give a (column, row) pair, not {cell!r}") from None
        for name, value in (("party", party), ("column", column), ("row", row)):
            if isinstance(value, bool) or not isinstance(value, numbers.Integral):
                raise ValueError(f"{name}: give a whole number, not {value!r}")
        self._core.move_party(int(party), int(column), int(row))

    def save(self, path):
        """Writes the population's whole state to ``path``: its voters, grid and parties (cells, votes,
        popularity weights), the decision rules' memory, the random generator's state and its history
        (set-up, runs and moves), so that ``load(path)`` gives a population whose runs go on exactly as
        this one's would, to the bit, pictures included. The file is versioned and carries the SHA-256 of
        its contents; it is written whole (under a temporary name, then renamed), so a crash never
        leaves half a file at ``path``. quorvane-batch --load-state reads the same files."""
        target = os.fspath(path)
        data = self._core.state_bytes()
        temporary = _hidden_temporary(target)
        try:
            with open(temporary, "wb") as file:
                file.write(data)
                file.flush()
                os.fsync(file.fileno())
            os.replace(temporary, target)
        except BaseException:
            if os.path.exists(temporary):
                os.unlink(temporary)
            raise

    def __reduce__(self):
        """Pickled as the bytes of its state file: the copy goes on exactly as the original would."""
        return (_from_state_bytes, (self._core.state_bytes(),))

    def map_image(self):
        """The map box after the runs so far, as --map-png writes it."""
        return _picture(self._core.map_image())

    def _repr_png_(self):
        return self.map_image()._repr_png_()

    @property
    def settings(self):
        """The population's settings as it was built: seed, distribution, voters, parties, electorate,
        start."""
        return dict(self._core.settings)

    def __repr__(self):
        given = ", ".join(f"{name}={value!r}" for name, value in self._core.settings.items() if value is not None)
        return f"<quorvane.Population {given}; {self.runs_made} runs made>"


def _of_core(core):
    population = Population.__new__(Population)
    population._core = core
    return population


def _from_state_bytes(data):
    return _of_core(_core.population_from_state(bytes(data)))


def load(path):
    """The population saved in the state file at ``path`` (by ``Population.save`` or quorvane-batch
    --save-state), as it was when saved: runs on it go on exactly as they would have on the saved
    population, to the bit. Raises StateFileError (a ValueError) with one line saying why when the
    file is empty, truncated, damaged (its SHA-256 does not match), not a state file, of a newer format,
    or a folder; nothing is half loaded."""
    return _of_core(_core.read_state(os.fspath(path)))


SweepResult = collections.namedtuple("SweepResult", ["rows", "summary", "party_summary"])
SweepResult.__doc__ = "The frames of a sweep: the runner's --csv, --summary and --party-summary rows."


_TABLES = SweepResult._fields


def _tables_asked(tables):
    """The names of the tables a sweep is asked to build, checked: one or more of _TABLES."""
    names = (tables,) if isinstance(tables, str) else tuple(tables)
    unknown = [name for name in names if name not in _TABLES]
    if unknown or not names:
        raise ValueError(f"tables: {unknown[0]!r} is not one of {', '.join(_TABLES)}" if unknown else
                         f"tables: give one or more of {', '.join(_TABLES)}")
    return names


def _progress_bar():
    """tqdm's bar class: its notebook widget where ipywidgets can draw it, its text bar elsewhere.
    tqdm's widget needs ipywidgets 7 or later (Debian 12 ships 6.0, whose progress bar has no style and
    makes the widget fail), and the text bar shows in a notebook's output as well."""
    try:
        import ipywidgets
        drawable = int(ipywidgets.__version__.split(".")[0]) >= 7
    except (ImportError, ValueError):
        drawable = False
    if drawable:
        from tqdm.auto import tqdm
    else:
        from tqdm.std import tqdm
    return tqdm


def sweep(*arguments, progress=False, tables=_TABLES, to=None, force=False, clean_stale=False, **keywords):
    asked = _tables_asked(tables)
    if clean_stale and to is None:
        raise ValueError("clean_stale: only a sweep written to files (to=...) has a folder to clean")
    settings = _bound(_SWEEP, arguments, dict(keywords, progress=progress))
    progress = settings.pop("progress", False)
    bar = None

    def report(finished, total):
        nonlocal bar
        if bar is None:
            bar = _progress_bar()(total=total, unit="run", desc="quorvane")
        bar.update(finished - bar.n)

    # The state is written by the sweep under a temporary name beside the target, and put in place
    # only when the whole sweep is done, as the runner's outputs are.
    state_target = settings.get("save_state")
    temporary = None
    if state_target is not None:
        state_target = os.fspath(state_target)
        if os.path.isdir(state_target):
            raise ValueError(f"save_state: {state_target!r} is a folder, not a file")
        if os.path.exists(state_target) and not force:
            raise ValueError(f"save_state: {state_target!r} exists; add force=True to replace it")
    try:
        if to is not None:
            # Written as the runner writes its files: the state with the tables, under hidden names until
            # the whole sweep is done, each with its manifest.
            folder = os.fspath(to)
            os.makedirs(folder, exist_ok=True)
            call = ["quorvane.sweep", *(f"{name}={value!r}" for name, value in settings.items()),
                    f"tables={list(asked)!r}", f"to={folder!r}", *(["force=True"] if force else []),
                    *(["clean_stale=True"] if clean_stale else [])]
            *written, notes, _ = _core.sweep_files(settings, report if progress else None, list(asked), folder,
                                                   bool(force), bool(clean_stale), call)
            for note in notes:
                warnings.warn(note, StaleTemporariesWarning, stacklevel=2)
            return SweepResult(*(None if path is None else pathlib.Path(path) for path in written))
        temporary = _hidden_temporary(state_target) if state_target is not None else None
        *built, _ = _core.sweep(_with_state(settings, temporary), report if progress else None, list(asked))
        _put_state(temporary, state_target)
    finally:
        if bar is not None:
            bar.close()
        if temporary is not None and os.path.exists(temporary):
            os.unlink(temporary)
    return SweepResult(*(None if columns is None else _frame(columns) for columns in built))


def _hidden_temporary(target):
    """An empty file under a hidden name beside target, named as the runner names its temporaries (the
    process and its start time), so that one left by a crash is reported by the next run into that
    folder and removed with clean_stale=True."""
    return _core.hidden_file(os.path.dirname(os.path.abspath(target)), os.path.basename(target))


def _with_state(settings, temporary):
    """The settings with save_state at the temporary name the sweep writes."""
    return settings if temporary is None else dict(settings, save_state=temporary)


def _put_state(temporary, target):
    if temporary is not None:
        os.replace(temporary, target)


_POPULATION = _signature("population")
_RUN = _signature("run")
_SWEEP = _signature("sweep", trailing=[inspect.Parameter("progress", inspect.Parameter.KEYWORD_ONLY, default=False,
                                                         annotation="bool"),
                                       inspect.Parameter("tables", inspect.Parameter.KEYWORD_ONLY, default=_TABLES,
                                                         annotation="Sequence[str]"),
                                       inspect.Parameter("to", inspect.Parameter.KEYWORD_ONLY, default=None,
                                                         annotation="str | os.PathLike | None"),
                                       inspect.Parameter("force", inspect.Parameter.KEYWORD_ONLY, default=False,
                                                         annotation="bool"),
                                       inspect.Parameter("clean_stale", inspect.Parameter.KEYWORD_ONLY,
                                                         default=False, annotation="bool")])

Population.__init__.__signature__ = _signature(
    "population", leading=[inspect.Parameter("self", inspect.Parameter.POSITIONAL_OR_KEYWORD)])
Population.__doc__ = _docstring(
    "Voters and parties built from a seed, as one reset of the window would build them.", "population",
    notes="voters also takes an (N, 2) array of (x, y) voters of your own, in place of a draw, read as an electorate "
          "file is: integers of any width, signed or unsigned, or floats whose values are all whole numbers, each "
          "within -20000 .. 20000; any other array (fractions, NaN, infinities, bools, objects, text, complex "
          "numbers, another shape, masked entries) raises ValueError naming the first bad voter and column, the "
          "dtype and the shape, and nothing is converted on the way in. Any memory layout is read as it is. Unset "
          "settings take the runner's defaults; a value is accepted or refused exactly as the runner's flag of the "
          "same name.")
Population.run.__signature__ = _signature(
    "run", leading=[inspect.Parameter("self", inspect.Parameter.POSITIONAL_OR_KEYWORD)])
Population.run.__doc__ = _docstring(
    "One run on the population as it stands, like pressing \"Start\" again; returns a ``Run``.", "run",
    notes="threads (default every core) share each count and turn of the run over the voters, from 20,000 voters "
          "on, with the interpreter lock released throughout: the voters are cut into fixed blocks and every total "
          "is still added in voter order, so the results are the same bits for any number of threads.")
sweep.__signature__ = _SWEEP
sweep.__doc__ = _docstring(
    "A sweep as ``quorvane-batch`` makes it, with its files as DataFrames (a ``SweepResult``).", "sweep",
    notes="A range of seeds stays a range, never expanded. threads defaults to every core; the frames depend on "
          "neither threads nor cache_mb. shard=(k, n) makes only the k-th of n slices.",
    extra=[("progress", "bool", "Show a tqdm bar (in a notebook too)."),
           ("tables", "Sequence[str]", "The tables to build, one or more of rows, summary and party_summary "
                                       "(default all three); the others are None and never held in memory, so a "
                                       "sweep of summaries alone needs no memory for its per-round rows."),
           ("to", "str or path-like", "A folder (made if missing) to write the tables to instead, as the runner's "
                                      "files: rows.csv, summary.csv and party_summary.csv (rows-K-of-N.csv and so on "
                                      "for shard K of N > 1), each with its manifest, the same bytes as quorvane-batch "
                                      "writes for the same settings, streamed as the runs finish so memory stays flat "
                                      "however long the sweep. Returns a SweepResult of the paths (None for a table not "
                                      "asked for). Nothing is written unless the whole sweep is done."),
           ("force", "bool", "With to, replace the files of an earlier sweep (like --force); with save_state, "
                             "replace an earlier state file."),
           ("clean_stale", "bool", "With to, remove the temporaries that a process no longer running (a sweep "
                                   "killed outright, or one that kept its files after a full disk) left in the "
                                   "folder (like --clean-stale). Without it they are only reported, as a "
                                   "StaleTemporariesWarning; a running process's are never touched.")])

from .cluster import dask_sweep  # noqa: E402  (needs sweep above)
from . import movie as _movie  # noqa: E402
