"""Readers of Zoetropica's files for NumPy and pandas.

>>> import zoetropica
>>> run = zoetropica.read_run("runs/a")              # a run folder made with --out
>>> run.stats.plot(x="run_round", y="NumAnimals")
>>> world = zoetropica.read_world("runs/a/world.lif")
>>> world.animals["generation"].max()

The readers: read_run, read_sweep, read_world, read_pond, read_genomes. A
damaged or foreign file raises FormatError with the reason. The record
dtypes are in zoetropica.records.
"""

from .errors import FormatError
from .genomes import Genomes, read_genomes
from .params_text import parse_params_text, read_params
from .pond_file import Pond, read_pond
from .run_folder import Run, read_run
from .sweep_folder import read_sweep
from .world_file import World, read_world

__all__ = [
    "FormatError", "Genomes", "Pond", "Run", "World", "parse_params_text", "read_genomes",
    "read_params", "read_pond", "read_run", "read_sweep", "read_world",
]
