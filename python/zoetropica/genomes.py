"""Genome files ("animals.json" of a run, or exported from a world or pond):
animals' complete heritable state, body genes and nets, as JSON."""

import os

import numpy as np
import pandas as pd

from .errors import FormatError
from .genome_nets import DamagedNet, net_records
from .json_file import read_json
from .records import ANIMAL_FIELDS

GENOMES_FORMAT = "zoetropica-genomes"


class Genomes:
    """A genome file, read.

    Attributes:
        animals: DataFrame, one row per animal in file order: ``id`` (the
            lineage id, Int64, ``<NA>`` when the file gives none) and the 30
            fields of the animal record (``animalId``, ..., ``energyGained``).
        nets: list of the animals' nets as the file gives them, dicts with
            ``inputs``, ``hiddenCount``, ``outputNeurons`` and ``hiddenNeurons``.
        source, session, round, version: what the file says it was taken
            from and when (None where it does not say).
    """

    def __init__(self, animals, nets, header, name):
        self.animals = animals
        self.nets = nets
        self.source = header.get("source")
        self.session = header.get("session")
        self.round = header.get("round")
        self.version = header.get("version")
        self._name = name

    def __repr__(self):
        return f"<Genomes of {len(self.nets)} animals from {self.source!r}>"

    def net_records(self):
        """The nets as a structured array of the world file's net record
        (``zoetropica.records.NET``), comparable field by field with
        ``read_world(...).nets``. FormatError for a net the record cannot hold."""
        try:
            return net_records(self.nets)
        except DamagedNet as damage:
            raise FormatError(f"{self._name}: the net of animal {damage.animal} is damaged: "
                              f"{damage}") from None


def _body_frame(animals, fail):
    for index, animal in enumerate(animals):
        if not isinstance(animal, dict) or not isinstance(animal.get("body"), dict) \
                or not isinstance(animal.get("net"), dict):
            fail(f"animal {index} is not an object with a body and a net")
        if not all(name in animal["body"] for name in ANIMAL_FIELDS):
            missing = [name for name in ANIMAL_FIELDS if name not in animal["body"]]
            fail(f"the body of animal {index} has no {', '.join(missing)}")
    ids = [animal.get("id") for animal in animals]
    if not all(i is None or (isinstance(i, int) and not isinstance(i, bool)) for i in ids):
        fail("an animal's id is neither a whole number nor null")
    bodies = pd.DataFrame([[animal["body"][name] for name in ANIMAL_FIELDS] for animal in animals],
                          columns=list(ANIMAL_FIELDS))
    for name in ANIMAL_FIELDS:
        column = bodies[name]
        if len(column) and not (pd.api.types.is_integer_dtype(column)
                                and not pd.api.types.is_bool_dtype(column)):
            fail(f"the body field {name} holds a value that is not a whole number")
    frame = bodies.astype(np.int64)
    frame.insert(0, "id", pd.array(ids, dtype="Int64"))
    return frame


def read_genomes(path):
    """Reads a genome file. Keys it does not know are passed over; a file
    that is not JSON, not of this format, or whose animals lack a body
    field or a net raises FormatError.

    >>> genomes = zoetropica.read_genomes("runs/a/animals.json")
    >>> genomes.animals[["id", "generation", "speciesBits"]].head()
    >>> genomes.nets[0]["hiddenCount"]
    """
    name = os.fspath(path)

    def fail(reason):
        raise FormatError(f"{name}: {reason}")

    document = read_json(name)
    if not isinstance(document, dict) or document.get("format") != GENOMES_FORMAT:
        fail(f"not a genome file (no \"format\": \"{GENOMES_FORMAT}\")")
    animals = document.get("animals")
    if not isinstance(animals, list):
        fail("no list of animals")
    return Genomes(_body_frame(animals, fail), [animal["net"] for animal in animals], document, name)
