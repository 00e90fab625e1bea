"""NumPy dtypes of the records stored in world and pond files.

Every record is stored whole, little-endian, fields in the order below; the
bytes a record never uses are left out of the dtypes (they are passed over by
their offsets), so ``np.frombuffer(data, ANIMAL_ENTRY)`` reads a run of
records in place.

>>> ANIMAL.itemsize, NET.itemsize, NEURON.itemsize, ANIMAL_ENTRY.itemsize
(120, 7268, 268, 7388)
>>> NET.fields["hiddenCount"][1]   # its offset in the record
564
"""

import numpy as np

NAME_BYTES = 80

# The world parameters, in their stored order: whole numbers, three names,
# flags, and the animal population's own block of nine values at the end.
_WHOLE_PARAMS = (
    "GraphicsUpdate", "WorldSizeX", "WorldSizeY", "NumEnergySources", "PlantGrowPeriod",
    "StartNumPlants", "PlantHeadStart", "StartNumAnimals", "StartNumCorpses",
    "StartNumBlocks", "SessionMaxTimesteps", "NumSessions",
)
_NAME_PARAMS = ("DataDirName", "WorldName", "PondName")
_SWITCH_PARAMS = ("CreateLogFile", "ImportAnimals", "ExportAnimals")
_RATE_PARAMS = ("StructMutationRate", "NodeMutationRate", "ConnMutationRate", "BodyMutationRate")
_ANIMAL_FLAGS = ("HerbivoresOnly", "AllowSpeciation", "LeaveCorpses", "AllPlantsEdible")

ANIMAL_PARAMS = np.dtype(
    [("PlantFoodMult", "<i4")] + [(n, "<f4") for n in _RATE_PARAMS] + [(n, "<i4") for n in _ANIMAL_FLAGS]
)
WORLD_PARAMS = np.dtype(
    [(n, "<i4") for n in _WHOLE_PARAMS]
    + [(n, f"S{NAME_BYTES}") for n in _NAME_PARAMS]
    + [(n, "<i4") for n in _SWITCH_PARAMS]
    + [(n, ANIMAL_PARAMS.fields[n][0]) for n in ANIMAL_PARAMS.names]
)
WORLD_HEADER = np.dtype(
    [("PlantGrowCounter", "<i4"), ("Timestep", "<i4"), ("SessionNumber", "<i4")]
    + [(n, WORLD_PARAMS.fields[n][0]) for n in WORLD_PARAMS.names]
)

BLOCK = np.dtype([("GEid", "<i4"), ("x", "<i4"), ("y", "<i4"), ("sizeClass", "<i4")])
ENERGY_SOURCE = np.dtype([("x", "<i4"), ("y", "<i4"), ("strength", "<i4"), ("GEid", "<i4")])
PLANT = np.dtype([(n, "<i4") for n in (
    "kind", "GEid", "x", "y", "size", "maxSize", "reserved1", "reserved2", "growthRate",
    "age", "lifespanUnit", "seedSpread", "farSeedPercent", "plantType",
)])
ANIMAL_FIELDS = (
    "animalId", "parentId", "mateParentId", "netId", "GEid", "kind", "x", "y", "vx", "vy",
    "fx", "fy", "touched", "ate", "storeFactor", "birthEnergy", "size", "maxSize",
    "visionRange", "speciesBits", "dietGenes", "dietClass", "energy", "lastCost", "age",
    "generation", "mateId", "direction", "energySpent", "energyGained",
)
ANIMAL = np.dtype([(n, "<i4") for n in ANIMAL_FIELDS])
CORPSE = np.dtype([(n, "<i4") for n in ("GEid", "x", "y", "energy", "size")])

NET_INPUTS = 22
NET_OUTPUTS = 2
MAX_HIDDEN_NEURONS = 25
MAX_CONNECTIONS = 30

CONNECTION = np.dtype([("sourceId", "<u4"), ("weight", "<i4")])
NEURON = np.dtype({
    "names": ["connectionCount", "bias", "connections", "output", "initialOutput",
              "scale", "period", "counter", "phase"],
    "formats": ["<u4", "<f4", (CONNECTION, (MAX_CONNECTIONS,)), "i1", "i1",
                "<u4", "<u4", "<u4", "<u4"],
    # Two bytes after initialOutput are never used.
    "offsets": [0, 4, 8, 248, 249, 252, 256, 260, 264],
    "itemsize": 268,
})
NET = np.dtype({
    "names": ["inUse", "inputs", "outputNeurons", "hiddenCount", "hiddenNeurons"],
    "formats": ["<u4", ("i1", (NET_INPUTS,)), (NEURON, (NET_OUTPUTS,)), "<u4",
                (NEURON, (MAX_HIDDEN_NEURONS,))],
    # Two bytes after the inputs are never used.
    "offsets": [0, 4, 28, 564, 568],
    "itemsize": 7268,
})
# An animal as the world file and the pond store it: its record, then its net.
ANIMAL_ENTRY = np.dtype([("animal", ANIMAL), ("net", NET)])

# The capacities of the world's populations, which bound the stored counts.
MAX_BLOCKS = 5000
MAX_ENERGY_SOURCES = 50
MAX_PLANTS = 100000
MAX_ANIMALS = 4000
MAX_CORPSES = 40000
MAX_POND_SLOTS = 1000

assert WORLD_PARAMS.itemsize == 336 and WORLD_HEADER.itemsize == 348
assert ANIMAL_PARAMS.itemsize == 36 and PLANT.itemsize == 56 and CORPSE.itemsize == 20
