"""A sweep spread over a Dask cluster.

The runner's shards do the splitting: shard k of n is the k-th contiguous slice of the sweep,
with the run numbers of the whole sweep, so the shards' frames joined in k order are the frames of
one process, row for row. Dask is imported only when this is called.
"""

import numbers

import pandas as pd

# The keywords of sweep that are the package's own rather than the settings table's.
_OWN = ("progress", "tables", "to", "force")


def _shard(settings, k, n):
    from . import sweep

    return tuple(sweep(shard=(k, n), **settings))


def dask_sweep(client, shards=None, threads=1, **settings):
    """``sweep(**settings)`` made by the workers of a ``dask.distributed`` client.

    ``shards``: how many slices (default: twice the workers' threads); ``threads``: the engine's
    threads per slice. Returns the same ``SweepResult`` as ``sweep`` would, in sweep order. With
    ``to=DIR`` (a folder every worker can reach) each shard writes its files there as
    ``sweep(shard=(k, n), to=DIR)`` does, and each table of the result is the list of its shards'
    paths in shard order, which ``quorvane-batch join`` puts together into the one-process file.
    """
    from . import _SWEEP, SweepResult, _bound, _core, _tables_asked

    if "shard" in settings:
        raise ValueError("shard: dask_sweep makes the shards itself")
    if shards is not None and (isinstance(shards, bool) or not isinstance(shards, numbers.Integral) or shards < 1):
        raise ValueError(f"shards: {shards!r} is not accepted; give a whole number from 1")
    # Everything a worker would refuse is refused here, before anything is submitted.
    settings = dict(settings, threads=threads)
    _bound(_SWEEP, (), settings)
    if "tables" in settings:
        _tables_asked(settings["tables"])
    _core.check_sweep({name: value for name, value in settings.items() if name not in _OWN})
    if shards is None:
        shards = max(1, 2 * sum(client.nthreads().values()))
    futures = [client.submit(_shard, settings, k, shards, pure=False) for k in range(1, shards + 1)]
    parts = client.gather(futures)
    if settings.get("to") is not None:
        return SweepResult(*(None if part[0] is None else [paths[column] for paths in parts]
                             for column, part in enumerate(zip(*parts))))
    frames = []
    for column in range(len(SweepResult._fields)):
        pieces = [part[column] for part in parts]
        if pieces[0] is None:  # a table not asked for
            frames.append(None)
            continue
        frames.append(pd.concat(pieces, ignore_index=True))
    return SweepResult(*frames)
