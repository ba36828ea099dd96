"""Long calls let other Python threads run, and Ctrl-C stops them within a second with
KeyboardInterrupt, leaving nothing half-made: the population is as it was before the run."""

import os
import signal
import threading
import time

import numpy as np
import pytest

import quorvane as qv

LONG_SWEEP = dict(seeds=range(1, 100001), parties=10, rounds=1000, threads=2)


def interrupt_after(seconds):
    sent = {}

    def send():
        time.sleep(seconds)
        sent["at"] = time.monotonic()
        os.kill(os.getpid(), signal.SIGINT)

    thread = threading.Thread(target=send)
    thread.start()
    return thread, sent


def test_a_python_thread_runs_while_a_sweep_runs():
    ticks = []
    done = threading.Event()

    def count():
        while not done.is_set():
            ticks.append(time.monotonic())
            time.sleep(0.01)

    thread = threading.Thread(target=count)
    started = time.monotonic()
    thread.start()
    qv.sweep(seeds=range(1, 31), voters=100000, parties=10, rounds=200, threads=1)
    ended = time.monotonic()
    done.set()
    thread.join()
    during = [t for t in ticks if started + 0.2 < t < ended - 0.1]
    assert ended - started > 1.0, "the sweep is too short to tell"
    # A tick every 10 ms while the engine works, not one at the end.
    assert len(during) > 0.3 * (ended - started - 0.3) / 0.01


def test_ctrl_c_stops_a_sweep_within_a_second():
    thread, sent = interrupt_after(0.5)
    with pytest.raises(KeyboardInterrupt):
        qv.sweep(**LONG_SWEEP)
    stopped = time.monotonic()
    thread.join()
    assert stopped - sent["at"] < 1.0


def test_ctrl_c_stops_a_run_and_leaves_the_population_as_it_was():
    pop = qv.Population(seed=4, parties=10, voters=300000)
    cells, voters = pop.cells.copy(), pop.voters
    thread, sent = interrupt_after(0.3)
    with pytest.raises(KeyboardInterrupt):
        pop.run(rounds=1000000)
    stopped = time.monotonic()
    thread.join()
    assert stopped - sent["at"] < 1.0
    assert pop.runs_made == 0
    np.testing.assert_array_equal(pop.cells, cells)
    # The next run is the population's first, as if the interrupted one had never started.
    fresh = qv.Population(seed=4, parties=10, voters=300000)
    after, first = pop.run(rounds=20), fresh.run(rounds=20)
    assert after.number == 1 and after.log == first.log
    np.testing.assert_array_equal(after.cells, first.cells)
    assert np.shares_memory(voters, pop.voters)


def test_the_runners_signal_handlers_are_not_installed():
    qv.sweep(seeds=range(1, 3), rounds=20, threads=2)
    assert signal.getsignal(signal.SIGINT) is signal.default_int_handler
    for number in (signal.SIGTERM, signal.SIGHUP):
        assert signal.getsignal(number) == signal.SIG_DFL


def test_threads_sharing_a_population_take_turns():
    shared = qv.Population(seed=9, parties=5)
    made = []
    threads = [threading.Thread(target=lambda: made.append(shared.run(rounds=100))) for _ in range(4)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    alone = qv.Population(seed=9, parties=5)
    expected = [alone.run(rounds=100) for _ in range(4)]
    made.sort(key=lambda run: run.number)
    assert [run.number for run in made] == [1, 2, 3, 4]
    for run, same in zip(made, expected):
        assert run.log == same.log
    np.testing.assert_array_equal(shared.cells, alone.cells)


def test_ctrl_c_leaves_the_hunters_memory_as_it_was(tmp_path):
    # A hunter's heading is part of the population: an interrupted run puts it back with the cells
    # and the stream, so the state saved after the interrupt is the state saved before the run.
    pop = qv.Population(seed=6, parties=10, voters=300000)
    pop.run(rounds=3, rules="hunter")
    pop.save(tmp_path / "before.qvstate")
    thread, _ = interrupt_after(0.3)
    with pytest.raises(KeyboardInterrupt):
        pop.run(rounds=1000000, rules="hunter")
    thread.join()
    pop.save(tmp_path / "after.qvstate")
    assert (tmp_path / "after.qvstate").read_bytes() == (tmp_path / "before.qvstate").read_bytes()
