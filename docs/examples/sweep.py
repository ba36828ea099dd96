# %% [markdown]
# # A sweep in a notebook
#
# Party competition over seeds, numbers of parties and voter distributions with the `quorvane`
# package: how many parties effectively share the vote, and how far the parties stand from the
# voters' mean, by number of parties. The same as a script: `docs/examples/sweep.py`.
#
# From the build tree: `PYTHONPATH=build/python /usr/bin/python3 -m jupyter notebook`, or any
# Jupyter that runs Debian's `/usr/bin/python3`.

# %%
import matplotlib.pyplot as plt
from IPython.display import display

import quorvane as qv

rows, summary, party_summary = qv.sweep(seeds=range(1, 21), distribution=["unimodal", "bimodal", "flat"],
                                        parties=[2, 3, 5, 10], rounds=50, progress=True)
summary.head()

# %% [markdown]
# The effective number of parties (1 / Σ share²) and the eccentricity (the parties' mean distance in
# pixels from the voters' mean point), by distribution and number of parties; the party summary has
# each party's own distance, here the farthest party's:

# %%
table = summary.groupby(["distribution", "parties"])[["effective_parties", "eccentricity"]].mean()
farthest = party_summary.groupby(["run", "distribution", "parties"])["distance_to_mean"].max()
table["farthest_party"] = farthest.groupby(["distribution", "parties"]).mean()
display(table)

# %%
figure, axes = plt.subplots(1, 2, figsize=(10, 4))
for distribution, group in table.groupby(level="distribution"):
    parties = group.index.get_level_values("parties")
    axes[0].plot(parties, group["effective_parties"], marker="o", label=distribution)
    axes[1].plot(parties, group["eccentricity"], marker="o", label=distribution)
axes[0].set(xlabel="parties", ylabel="effective number of parties")
axes[1].set(xlabel="parties", ylabel="distance from the voters' mean (pixels)")
axes[0].legend()
plt.show()

# %% [markdown]
# One population of the sweep, its run, and the window's pictures of it:

# %%
population = qv.Population(seed=7, distribution="bimodal", parties=5)
run = population.run(rounds=50)
display(population.map_image(), run.chart_image())
run.frame().pivot(index="round", columns="party", values="votes").plot(title="votes by round")
plt.show()

# %% [markdown]
# The same run as a movie, played inline, and a slider over its rounds with the parties' votes:

# %%
display(run.animation())
run.explore()
