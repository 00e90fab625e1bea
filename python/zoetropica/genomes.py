"""Genome files ("animals.json" of a run, or exported from a world or pond):
animals' complete heritable state, body genes and nets, as JSON."""

import json
import os
import re

import numpy as np
import pandas as pd

from .errors import FormatError
from .records import ANIMAL_FIELDS, MAX_CONNECTIONS, MAX_HIDDEN_NEURONS, NET, NET_INPUTS, NET_OUTPUTS

GENOMES_FORMAT = "zoetropica-genomes"
_FLOAT_BITS = re.compile(r"0x[0-9A-Fa-f]{8}")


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
        records = np.zeros(len(self.nets), NET)
        for index, net in enumerate(self.nets):
            try:
                _fill_net(records[index], net)
            except (KeyError, TypeError, ValueError, IndexError) as error:
                raise FormatError(f"{self._name}: the net of animal {index} is damaged: "
                                  f"{type(error).__name__} {error}") from None
        return records


def _whole(values, dtype, what, capacity=None):
    """Whole numbers that fit the record's field (and its capacity)."""
    array = np.asarray(values)
    if array.size == 0:
        return array.astype(dtype)
    if array.dtype.kind not in "iu":
        raise ValueError(f"{what} must be whole numbers")
    limits = np.iinfo(dtype)
    if array.min() < limits.min or array.max() > limits.max:
        raise ValueError(f"{what} must lie in {limits.min}..{limits.max}")
    if capacity is not None and array.max() > capacity:
        raise ValueError(f"{what} {array.max()}, more than {capacity}")
    return array


def _float32(value, what):
    """A float as the file writes it: a number, or the string of its bits
    ("0x7fc00000") for a value JSON has no number for."""
    if isinstance(value, str) and _FLOAT_BITS.fullmatch(value):
        return np.uint32(int(value, 16)).view(np.float32)
    if isinstance(value, bool) or not isinstance(value, (int, float)):
        raise ValueError(f"{what} is neither a number nor a float's bits \"0x...\"")
    return np.float32(value)


def _fill_list(field, values, capacity, what):
    if len(values) > capacity:
        raise ValueError(f"{len(values)} {what}, more than {capacity}")
    field[:len(values)] = _whole(values, field.dtype, what)


def _fill_neuron(record, neuron):
    record["connectionCount"] = _whole(neuron["connectionCount"], np.uint32, "connectionCount",
                                       MAX_CONNECTIONS)
    record["bias"] = _float32(neuron["bias"], "bias")
    for name in ("output", "initialOutput", "scale", "period", "counter", "phase"):
        record[name] = _whole(neuron[name], record[name].dtype, name)
    connections = neuron["connections"]
    _fill_list(record["connections"]["sourceId"], [c["source"] for c in connections],
               MAX_CONNECTIONS, "connections")
    _fill_list(record["connections"]["weight"], [c["weight"] for c in connections],
               MAX_CONNECTIONS, "connections")


def _fill_net(record, net):
    record["inUse"] = 1
    _fill_list(record["inputs"], net["inputs"], NET_INPUTS, "inputs")
    record["hiddenCount"] = _whole(net["hiddenCount"], np.uint32, "hiddenCount", MAX_HIDDEN_NEURONS)
    outputs = net["outputNeurons"]
    if len(outputs) != NET_OUTPUTS:
        raise ValueError(f"{len(outputs)} output neurons, not {NET_OUTPUTS}")
    for slot, neuron in zip(record["outputNeurons"], outputs):
        _fill_neuron(slot, neuron)
    hidden = net["hiddenNeurons"]
    if len(hidden) > MAX_HIDDEN_NEURONS:
        raise ValueError(f"{len(hidden)} hidden neurons, more than {MAX_HIDDEN_NEURONS}")
    for slot, neuron in zip(record["hiddenNeurons"], hidden):
        _fill_neuron(slot, neuron)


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

    try:
        with open(name, "rb") as file:
            document = json.load(file)
    except (json.JSONDecodeError, UnicodeDecodeError) as error:
        fail(f"not JSON ({error})")
    if not isinstance(document, dict) or document.get("format") != GENOMES_FORMAT:
        fail(f"not a genome file (no \"format\": \"{GENOMES_FORMAT}\")")
    animals = document.get("animals")
    if not isinstance(animals, list):
        fail("no list of animals")
    return Genomes(_body_frame(animals, fail), [animal["net"] for animal in animals], document, name)
