"""Shared pieces of the package's tests: the runner built beside the package, and its files read
back the way the README tells researchers to read them."""

import os
import subprocess

import pandas as pd
import pytest


@pytest.fixture(scope="session")
def batch():
    """Runs quorvane-batch with the given arguments in a folder; returns the completed process."""
    program = os.environ["QUORVANE_BATCH"]

    def run(folder, *arguments, check=True):
        return subprocess.run([program, *map(str, arguments)], cwd=folder, capture_output=True, text=True,
                              check=check)

    return run


def read_table(path):
    """A runner's table as pandas reads it, every double read back exactly."""
    return pd.read_csv(path, float_precision="round_trip")


def as_read(frame):
    """A package frame with its columns of words as plain text, as read_csv gives them."""
    return frame.astype({name: object for name, dtype in frame.dtypes.items() if isinstance(dtype, pd.CategoricalDtype)})
