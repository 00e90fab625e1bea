"""Run folders: the record a run keeps with ``zoetropica-headless --out DIR``."""

import functools
import os
import re

from .errors import FormatError
from .genomes import read_genomes
from .json_file import read_json
from .params_text import read_params
from .tables import read_table
from .world_file import read_world

# The columns of the lineage and species tables; those that hold whole
# numbers are Int64 even where a run left them all empty.
LINEAGE_COLUMNS = (
    "id", "stored_id", "parent", "mate_parent", "origin",
    "birth_session", "birth_round", "birth_run_round",
    "death_session", "death_round", "death_run_round", "death",
    "age", "generation", "diet", "size", "species", "species_bits",
    "max_size", "store_factor", "birth_energy", "vision_range", "diet_genes",
    "net_nodes", "net_connections",
)
LINEAGE_TEXT_COLUMNS = ("origin", "death", "diet")
SPECIES_COLUMNS = (
    "session", "round", "run_round", "species", "parent_species", "size",
    "herbivores", "omnivores", "carnivores", "mean_generation", "bits",
)
STATS_COLUMNS = ("session", "round", "run_round")

_RECORD_FILES = ("summary.json", "stats.csv", "params.txt", "seed.txt", "world.lif",
                 "lineage.csv", "species.csv", "animals.json")


class Run:
    """A run folder, read. A file the folder lacks gives None.

    Attributes:
        path: the folder.
        stats: DataFrame of ``stats.csv``, one row per statistics row
            (``session``, ``round``, ``run_round``, ``NumAnimals``, ...).
        lineage: DataFrame of ``lineage.csv``, one row per animal that lived
            in the run (``id``, ``parent``, ``origin``, ``birth_round``, ...).
        species: DataFrame of ``species.csv``, one row per species and census.
        summary: dict of ``summary.json``; None while the run is unfinished.
        params: dict of ``params.txt`` (see ``zoetropica.params_text``).
        seed: the seed of ``seed.txt``, an int.
        complete: True when the run finished: its summary says exit status 0
            and an end other than ``interrupted`` (a stopped run that can be
            resumed).
        genomes: the living animals at the end (``animals.json``), read on
            first use (see ``read_genomes``).
        world: the final world (``world.lif``), read on first use (see
            ``read_world``).
        genome_files: {run round: path} of the genome files a run with
            ``--genomes-every N`` wrote into ``genomes/``, in rising order;
            empty without them.
    """

    def __init__(self, path):
        self.path = path
        self.stats = self._table("stats.csv", STATS_COLUMNS, ())
        self.lineage = self._table("lineage.csv", LINEAGE_COLUMNS,
                                   [c for c in LINEAGE_COLUMNS if c not in LINEAGE_TEXT_COLUMNS])
        self.species = self._table("species.csv", SPECIES_COLUMNS,
                                   [c for c in SPECIES_COLUMNS if c != "mean_generation"])
        self.summary = self._read("summary.json", _read_summary)
        self.params = self._read("params.txt", read_params)
        self.seed = self._read("seed.txt", _read_seed)
        self.complete = (self.summary is not None and self.summary.get("exit_status") == 0
                         and self.summary.get("ended") != "interrupted")

    def _file(self, name):
        path = os.path.join(self.path, name)
        return path if os.path.exists(path) else None

    def _read(self, name, reader):
        path = self._file(name)
        return None if path is None else reader(path)

    def _table(self, name, columns, integer_columns):
        return self._read(name, lambda path: read_table(path, columns, integer_columns))

    @functools.cached_property
    def genomes(self):
        return self._read("animals.json", read_genomes)

    @functools.cached_property
    def world(self):
        return self._read("world.lif", read_world)

    @functools.cached_property
    def genome_files(self):
        folder = os.path.join(self.path, "genomes")
        names = os.listdir(folder) if os.path.isdir(folder) else []
        rounds = {int(m.group(1)): os.path.join(folder, name) for name in names
                  if (m := re.fullmatch(r"round-(\d+)\.json", name))}
        return dict(sorted(rounds.items()))

    def __repr__(self):
        state = "complete" if self.complete else "unfinished"
        rows = 0 if self.stats is None else len(self.stats)
        return f"<Run {self.path!r}, {state}, {rows} statistics rows>"


def _read_summary(path):
    summary = read_json(path)
    if not isinstance(summary, dict):
        raise FormatError(f"{path}: not a JSON object")
    return summary


def _read_seed(path):
    with open(path, "rb") as file:
        text = file.read().strip()
    if not text.isdigit():
        raise FormatError(f"{path}: not a seed: {text[:40]!r}")
    return int(text)


def read_run(path):
    """Reads a run folder made with ``zoetropica-headless --out DIR``.

    The tables are DataFrames whose whole-number columns are int64, or
    nullable Int64 where cells are empty ("no value"), the rest float64 with
    NaN. Files the folder lacks (``lineage.csv`` and ``species.csv`` of a
    run without them, ``summary.json`` of an unfinished run) give None; a
    folder that holds none of a run's files raises FormatError.

    >>> run = zoetropica.read_run("runs/a")
    >>> run.summary["ended"], run.seed
    ('rounds_done', 1)
    >>> run.stats.plot(x="run_round", y=["NumHerb", "NumCarn", "NumOmnivors"])
    >>> born = run.lineage[run.lineage.origin == "born"]
    >>> (born.death == "alive").sum()            # born and living at the end
    >>> run.world.animals["generation"].max()
    """
    path = os.fspath(path)
    if not os.path.isdir(path):
        raise FileNotFoundError(f"{path}: no such folder")
    if not any(os.path.exists(os.path.join(path, name)) for name in _RECORD_FILES):
        raise FormatError(f"{path}: not a run folder (none of {', '.join(_RECORD_FILES)})")
    return Run(path)
