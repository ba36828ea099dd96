"""A run as a movie: its frames, a movie file, an inline movie for Jupyter, and a slider over its rounds.

A frame is what ``quorvane-batch --movie`` puts in a movie: the "Change of Votes" box and the map side
by side at their native sizes, the round written under the chart; frame 0 is the start of the run and
frame r the boxes after round r, the same pixels as ``map_image`` and ``chart_image`` at that moment.
The frames are painted again from the population's set-up and runs (the results are the same bits)
by a thread of their own, one frame at a time as they are asked for, so a long run never holds more
than one frame; movie files are encoded by the runner's own encoder, in the same bytes.
"""

import base64
import collections.abc
import os
import pathlib
import tempfile

import numpy as np

from . import _core

#: The formats a movie can be written in, by the file's extension.
FORMATS = ("mp4", "webm", "gif")
#: A frame's (height, width).
FRAME_SIZE = tuple(_core.FRAME_SIZE)


def _format_of(path):
    extension = pathlib.Path(path).suffix.lower().lstrip(".")
    if extension not in FORMATS:
        raise ValueError(f"'{os.fspath(path)}' does not end in .mp4, .webm or .gif, the movie formats accepted")
    return extension


class Frames(collections.abc.Sequence):
    """The frames of one run: ``len`` is the rounds made plus one; each item an (H, W, 3) uint8 array,
    painted when asked for. Iterating paints the run once; an index paints the run up to that round."""

    def __init__(self, run):
        self._run = run

    def __len__(self):
        return self._run.rounds_made + 1

    def __iter__(self):
        stream = self._run._population._core.frame_stream(self._run.number)
        try:
            while (frame := stream.next()) is not None:
                yield frame
        finally:
            stream.close()

    def __getitem__(self, index):
        if isinstance(index, slice):
            wanted = range(len(self))[index]
            if not wanted:
                return []
            found = {}
            for round_no, frame in enumerate(self):
                if round_no in wanted:
                    found[round_no] = frame
                if round_no >= max(wanted):
                    break
            return [found[round_no] for round_no in wanted]
        round_no = range(len(self))[index]  # IndexError as a list gives it
        for at, frame in enumerate(self):
            if at == round_no:
                return frame
        raise IndexError(index)

    def stack(self):
        """Every frame in one (frames, H, W, 3) uint8 array."""
        out = np.empty((len(self),) + FRAME_SIZE + (3,), dtype=np.uint8)
        for round_no, frame in enumerate(self):
            out[round_no] = frame
        return out

    def __repr__(self):
        return f"<quorvane frames of run {self._run.number}: {len(self)} frames of {FRAME_SIZE[1]} x {FRAME_SIZE[0]}>"


def save_movie(run, path, fps=10):
    """Writes the run's movie to path (.mp4: H.264, .webm: VP9, .gif: every colour exact), whole: it is
    encoded under a hidden name beside path and takes path's place only when complete. Returns path."""
    extension = _format_of(path)
    path = pathlib.Path(path)
    folder = path.parent
    temporary = _core.hidden_file(os.fspath(folder), path.name)
    try:
        _core_of(run).save_movie(run.number, temporary, extension, int(fps))
        os.replace(temporary, path)
    except BaseException:
        if os.path.exists(temporary):
            os.unlink(temporary)
        raise
    return path


def _core_of(run):
    return run._population._core


def movie_bytes(run, fps=10, format="mp4"):
    """The bytes of the run's movie file in format (mp4, webm or gif)."""
    if format not in FORMATS:
        raise ValueError(f"format: '{format}' is not one of {'|'.join(FORMATS)}")
    with tempfile.TemporaryDirectory(prefix="quorvane-movie-") as folder:
        file = pathlib.Path(folder) / f"run.{format}"
        _core_of(run).save_movie(run.number, str(file), format, int(fps))
        return file.read_bytes()


class Animation:
    """A run's movie held in memory; Jupyter shows it inline: an HTML5 video (MP4 or WebM) or a GIF."""

    def __init__(self, data, format):
        self.data = data
        self.format = format

    def _repr_html_(self):
        encoded = base64.b64encode(self.data).decode("ascii")
        height, width = FRAME_SIZE
        if self.format == "gif":
            return f'<img src="data:image/gif;base64,{encoded}" width="{width}" height="{height}"/>'
        return (f'<video controls autoplay loop muted playsinline width="{width}" height="{height}">'
                f'<source src="data:video/{self.format};base64,{encoded}" type="video/{self.format}"/></video>')

    def save(self, path):
        """Writes the movie's bytes to path."""
        pathlib.Path(path).write_bytes(self.data)

    def __repr__(self):
        return f"<quorvane animation: {self.format}, {len(self.data)} bytes>"


def animation(run, fps=10, format="mp4"):
    """The run's movie for Jupyter to show inline: an HTML5 video (format mp4 or webm), or a GIF where a
    video is not wanted (format="gif")."""
    return Animation(movie_bytes(run, fps, format), format)


def _in_notebook():
    try:
        from IPython import get_ipython
    except ImportError:
        return False
    shell = get_ipython()
    return shell is not None and "IPKernelApp" in getattr(shell, "config", {})


def _png(frame):
    return _core.png_bytes(np.ascontiguousarray(frame))


def explore(run):
    """A slider over the run's rounds (ipywidgets) showing the map and the chart at that round and
    each party's votes in that round's count. Outside a notebook it prints one line and returns None."""
    if not _in_notebook():
        print("run.explore() needs a Jupyter notebook to show its slider; use run.frames() or run.save_movie() here")
        return None
    import ipywidgets as widgets

    pictures = [_png(frame) for frame in run.frames()]
    votes = np.asarray(run.votes)
    parties = votes.shape[1] if votes.ndim == 2 else 0
    picture = widgets.Image(value=pictures[0], format="png", width=FRAME_SIZE[1], height=FRAME_SIZE[0])
    slider = widgets.IntSlider(value=0, min=0, max=len(pictures) - 1, step=1, description="round",
                               continuous_update=True)
    table = widgets.HTML()

    def show(round_no):
        picture.value = pictures[round_no]
        if round_no == 0:
            table.value = "<i>the start: no count yet</i>"
            return
        cells = "".join(f"<tr><td>party {p + 1}</td><td style='text-align:right'>{votes[round_no - 1, p]:.1f}</td></tr>"
                        for p in range(parties))
        table.value = f"<table><tr><th>round {round_no}</th><th>votes</th></tr>{cells}</table>"

    slider.observe(lambda change: show(change["new"]), names="value")
    show(0)
    return widgets.VBox([slider, widgets.HBox([picture, table])])
