"""The example notebooks and the sweep's script run headless as they are committed, so they never rot;
the notebooks show their pictures inline, and the sweep's notebook and script hold the same code."""

import os
import re
import subprocess
import sys
from pathlib import Path

import nbformat
import pytest
from nbclient import NotebookClient

EXAMPLES = Path(__file__).resolve().parents[2] / "docs" / "examples"


class WidgetClient(NotebookClient):
    """Debian 12's ipywidgets (6.0) opens a widget's comm with the widget's state as the message's data,
    where nbclient 0.7 reads it from data["state"] (the protocol of ipywidgets 7 on) and fails on a
    KeyError; a progress bar or a slider in a notebook opens such comms. The state is handed on where
    nbclient looks for it."""

    def on_comm_open_jupyter_widget(self, msg):
        data = msg["content"]["data"]
        if "state" not in data:
            msg = {**msg, "content": {**msg["content"], "data": {"state": data}}}
        return super().on_comm_open_jupyter_widget(msg)


def script_cells():
    text = (EXAMPLES / "sweep.py").read_text()
    return [chunk.strip("\n") for chunk in re.split(r"^# %%", text, flags=re.M)[1:] if not chunk.startswith(" [markdown]")]


def test_the_notebook_and_the_script_hold_the_same_code():
    notebook = nbformat.read(EXAMPLES / "sweep.ipynb", as_version=4)
    code = [cell.source for cell in notebook.cells if cell.cell_type == "code"]
    assert code == script_cells()


def test_the_notebooks_are_committed_without_outputs():
    for path in EXAMPLES.glob("*.ipynb"):
        notebook = nbformat.read(path, as_version=4)
        assert all(not cell.get("outputs") for cell in notebook.cells if cell.cell_type == "code"), path.name


# The sweep's two matplotlib figures, the map and the chart, its run as an inline movie and the
# slider over its rounds; the tournament's three figures.
@pytest.mark.parametrize("name, least_pictures, shown", [
    ("sweep.ipynb", 4, ("<video", "application/vnd.jupyter.widget-view+json")),
    ("tournament.ipynb", 3, ()),
])
def test_the_notebook_executes_and_shows_its_pictures(tmp_path, name, least_pictures, shown):
    notebook = nbformat.read(EXAMPLES / name, as_version=4)
    os.environ.setdefault("PYDEVD_DISABLE_FILE_VALIDATION", "1")  # the kernel's debugger note on frozen modules
    WidgetClient(notebook, timeout=600, kernel_name="python3", resources={"metadata": {"path": str(tmp_path)}}).execute()
    outputs = [output for cell in notebook.cells if cell.cell_type == "code" for output in cell.outputs]
    assert not [output for output in outputs if output.output_type == "error"]
    pictures = [output for output in outputs if "image/png" in output.get("data", {})]
    assert len(pictures) >= least_pictures
    for what in shown:
        assert any(what in output.get("data", {}) or what in output.get("data", {}).get("text/html", "")
                   for output in outputs), what


def test_the_script_runs(tmp_path):
    environment = dict(os.environ, MPLBACKEND="Agg")
    done = subprocess.run([sys.executable, str(EXAMPLES / "sweep.py")], cwd=tmp_path, env=environment,
                          capture_output=True, text=True, timeout=600)
    assert done.returncode == 0, done.stderr
    assert "effective_parties" in done.stdout
