"""A run's movie from Python: its frames are the map and chart pictures of the same moments, the file
save_movie writes has the bytes of quorvane-batch --movie for the same run, a GIF read back by PIL
gives every frame exactly, the frames are lazy and can be stacked, the inline animation carries
the movie, and explore() outside a notebook says so in one line."""

import base64
import os
import subprocess

import numpy as np
import pytest
from PIL import Image

import quorvane as qv


@pytest.fixture(scope="module")
def run():
    population = qv.Population(seed=7, parties=5, voters=3000)
    population.run(rounds=4)  # the movie is of the second run: it starts where the first left off
    return population.run(rounds=12)


def test_each_frame_holds_the_map_and_chart_pictures_of_its_round(run):
    frames = run.frames()
    assert len(frames) == run.rounds_made + 1 == 13
    stacked = run.frames(stack=True)
    assert stacked.shape == (13, 400, 700, 3) and stacked.dtype == np.uint8
    assert np.array_equal(frames[-1], stacked[12])
    assert np.array_equal(frames[5], stacked[5])
    # The end of the run: the pictures the package gives for it.
    assert np.array_equal(stacked[12][:, 300:], np.asarray(run._population.map_image()))
    assert np.array_equal(stacked[12][:200, :300], np.asarray(run.chart_image()))
    assert not np.array_equal(stacked[0], stacked[1])
    for earlier, later in zip(stacked, stacked[1:]):
        assert not np.array_equal(earlier[200:240, :300], later[200:240, :300])  # the round's caption


def test_frames_are_painted_lazily_and_can_stop_early(run):
    iterator = iter(run.frames())
    first = next(iterator)
    assert first.shape == (400, 700, 3)
    iterator.close()  # stops the painting thread
    assert [f.shape for f in run.frames()[2:4]] == [(400, 700, 3)] * 2
    with pytest.raises(IndexError):
        run.frames()[13]


@pytest.mark.parametrize("extension", ["mp4", "webm", "gif"])
def test_save_movie_writes_the_runners_bytes(tmp_path, extension):
    population = qv.Population(seed=7, parties=5)
    made = population.run(rounds=20)
    path = tmp_path / f"py.{extension}"
    assert made.save_movie(path, fps=5) == path
    subprocess.run([os.environ["QUORVANE_BATCH"], "--seed", "7", "--parties", "5", "--rounds", "20", "--fps", "5",
                    "--movie", str(tmp_path / f"cli.{extension}")], check=True, stdout=subprocess.DEVNULL)
    assert path.read_bytes() == (tmp_path / f"cli.{extension}").read_bytes()
    assert sorted(p.name for p in tmp_path.iterdir() if p.name.startswith(".")) == []


def test_a_gif_read_back_gives_every_frame_exactly(tmp_path, run):
    path = run.save_movie(tmp_path / "run.gif")
    expected = run.frames(stack=True)
    with Image.open(path) as gif:
        assert gif.n_frames == len(expected)
        for index in range(gif.n_frames):
            gif.seek(index)
            assert np.array_equal(np.asarray(gif.convert("RGB")), expected[index]), index


def test_bad_arguments_are_refused(tmp_path, run):
    with pytest.raises(ValueError, match="does not end in .mp4, .webm or .gif"):
        run.save_movie(tmp_path / "run.avi")
    with pytest.raises(ValueError, match="fps"):
        run.save_movie(tmp_path / "run.mp4", fps=0)
    with pytest.raises(ValueError, match="format"):
        run.animation(format="avi")
    assert list(tmp_path.iterdir()) == []


def test_the_animation_carries_the_movie_for_jupyter(run):
    video = run.animation()
    assert video.format == "mp4" and video.data[4:8] == b"ftyp"
    assert base64.b64encode(video.data).decode() in video._repr_html_()
    assert "<video" in video._repr_html_()
    gif = run.animation(format="gif")
    assert gif.data.startswith(b"GIF89a") and "<img" in gif._repr_html_()


def test_explore_outside_a_notebook_says_so_in_one_line(run, capsys):
    assert run.explore() is None
    printed = capsys.readouterr().out
    assert printed.count("\n") == 1 and "notebook" in printed
