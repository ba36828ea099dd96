"""Shared pieces of the package's tests: the runner built beside the package, and its files read
back the way the README tells researchers to read them."""

import os
import subprocess

import pandas as pd
import pytest

from quorvane import _core


@pytest.fixture(scope="session")
def batch():
    """Runs quorvane-batch with the given arguments in a folder; returns the completed process."""
    program = os.environ["QUORVANE_BATCH"]

    def run(folder, *arguments, check=True):
        return subprocess.run([program, *map(str, arguments)], cwd=folder, capture_output=True, text=True,
                              check=check)

    return run


def table_columns(path):
    """The declared (name, type) columns of the table whose header the runner's file at path has."""
    with open(path) as file:
        names = file.readline().rstrip("\n").split(",")
    for columns in _core.table_columns().values():
        if [name for name, _ in columns] == names:
            return columns
    raise AssertionError(f"{path}: no table has the header {names}")


def read_table(path):
    """A runner's table as pandas reads it, every double read back exactly, and the real columns as
    doubles even where every value in the file happens to be whole (pandas would guess int64)."""
    real = {name: "float64" for name, kind in table_columns(path) if kind == "real"}
    return pd.read_csv(path, float_precision="round_trip", dtype=real)
