"""A sweep spread over a Dask cluster of two worker processes gives exactly the frames of one
process. The cluster listens on the loopback interface only and has no dashboard."""

import pandas as pd
import pytest

import quorvane as qv

distributed = pytest.importorskip("distributed")


@pytest.fixture(scope="module")
def client():
    cluster = distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True, host="127.0.0.1",
                                       dashboard_address=None)
    try:
        with distributed.Client(cluster) as connected:
            yield connected
    finally:
        cluster.close()


def test_dask_sweep_equals_the_sweep_of_one_process(client, batch, tmp_path):
    settings = dict(seeds=range(1, 101), distribution=["unimodal", "flat"], parties=[2, 3], rounds=20)
    spread = qv.dask_sweep(client, shards=7, **settings)
    written = qv.dask_sweep(client, shards=3, to=tmp_path / "shards", tables="summary", **settings)
    whole = qv.sweep(**settings, threads=2)
    assert len(whole.summary) == 400
    for name, a, b in zip(qv.SweepResult._fields, spread, whole):
        pd.testing.assert_frame_equal(a, b, obj=name)
    # Written by the workers: the shards' files, which join puts together into the one process's.
    assert written.rows is None and [path.name for path in written.summary] == [
        f"summary-{k}-of-3.csv" for k in (1, 2, 3)]
    one = qv.sweep(**settings, tables="summary", to=tmp_path / "one").summary
    batch(tmp_path, "join", "joined.csv", *written.summary)
    assert (tmp_path / "joined.csv").read_bytes() == one.read_bytes()


# What a worker would refuse is refused by the client, with the sweep's own message, before any task
# reaches the cluster (a worker would log a traceback first).
@pytest.mark.parametrize("keywords, error, message", [
    (dict(shards=0), ValueError, "shards: 0 is not accepted; give a whole number from 1"),
    (dict(shards=2.5), ValueError, "shards: 2.5 is not accepted"),
    (dict(shards=True), ValueError, "shards: True is not accepted"),
    (dict(parties=11), ValueError, "parties: '11' is not accepted; give a whole number from 1 to 10"),
    (dict(rounds=10, burn_in=10), ValueError, "burn_in: 10 leaves no round to average"),
    (dict(tables="everything"), ValueError, "tables: 'everything' is not one of rows, summary, party_summary"),
    (dict(colour="red"), TypeError, "colour"),
    (dict(threads=0), ValueError, "threads: '0' is not accepted"),
])
def test_bad_settings_are_refused_before_anything_is_submitted(client, keywords, error, message):
    with pytest.raises(error, match=message):
        qv.dask_sweep(client, **keywords)
    assert not client.futures
