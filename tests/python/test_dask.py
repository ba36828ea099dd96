"""A sweep spread over a Dask cluster of two worker processes gives exactly the frames of one
process. The cluster listens on the loopback interface only and has no dashboard."""

import pandas as pd
import pytest

import quorvane as qv

distributed = pytest.importorskip("distributed")


def test_dask_sweep_equals_the_sweep_of_one_process():
    settings = dict(seeds=range(1, 101), distribution=["unimodal", "flat"], parties=[2, 3], rounds=20)
    cluster = distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True, host="127.0.0.1",
                                       dashboard_address=None)
    try:
        with distributed.Client(cluster) as client:
            spread = qv.dask_sweep(client, shards=7, **settings)
    finally:
        cluster.close()
    whole = qv.sweep(**settings, threads=2)
    assert len(whole.summary) == 400
    for name, a, b in zip(qv.SweepResult._fields, spread, whole):
        pd.testing.assert_frame_equal(a, b, obj=name)
