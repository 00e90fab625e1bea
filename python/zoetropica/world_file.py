"""World files (".lif"): one whole world, its counters, parameters and records."""

from .records import (
    ANIMAL_PARAMS, BLOCK, CORPSE, ENERGY_SOURCE, MAX_ANIMALS, MAX_BLOCKS, MAX_CORPSES,
    MAX_ENERGY_SOURCES, MAX_PLANTS, PLANT, WORLD_HEADER,
)
from .stored_bytes import StoredBytes, record_dict


class World:
    """A world file, read.

    Attributes:
        header: dict of the round counters (``PlantGrowCounter``, ``Timestep``,
            ``SessionNumber``) and the world parameters (``WorldSizeX``, ...,
            names as str, rates as the stored 32-bit values).
        animal_params: dict of the animal population's own nine parameters.
        blocks, sources, plants, corpses: NumPy structured arrays of the
            records (dtypes ``BLOCK``, ``ENERGY_SOURCE``, ``PLANT``, ``CORPSE``
            of ``zoetropica.records``), in file order.
        animals: structured array of the animal records (``ANIMAL``).
        nets: structured array of their nets (``NET``), ``nets[i]`` being
            the net of ``animals[i]``.
    """

    def __init__(self, header, animal_params, blocks, sources, plants, entries, corpses):
        self.header = header
        self.animal_params = animal_params
        self.blocks = blocks
        self.sources = sources
        self.plants = plants
        self.animals = entries["animal"]
        self.nets = entries["net"]
        self.corpses = corpses

    def __repr__(self):
        return (f"<World round {self.header['Timestep']} of session {self.header['SessionNumber']}, "
                f"{self.header['WorldSizeX']} x {self.header['WorldSizeY']}: "
                f"{len(self.blocks)} blocks, {len(self.sources)} energy sources, "
                f"{len(self.plants)} plants, {len(self.animals)} animals, {len(self.corpses)} corpses>")


def read_world(source):
    """Reads a world file (a path, or its bytes) and checks that its sections
    add up to its length exactly.

    Raises FormatError with the reason when the file is short, a count lies
    outside its population's capacity, a net's neuron or connection count
    is beyond its capacity, or bytes follow the last section.

    >>> world = zoetropica.read_world("build/dist/DataDir/DefaultWorld.lif")
    >>> world.header["WorldSizeX"], len(world.animals)
    (1700, 171)
    >>> import pandas as pd
    >>> animals = pd.DataFrame(world.animals)        # one column per field
    >>> animals.groupby("dietClass")["size"].mean()
    >>> world.nets["hiddenCount"].mean()              # hidden neurons per net
    """
    stored = StoredBytes(source)
    if stored.left() < WORLD_HEADER.itemsize:
        stored.fail(f"the file is too short for a world header ({len(stored.data)} bytes, "
                    f"a header takes {WORLD_HEADER.itemsize})")
    header = record_dict(stored.records(WORLD_HEADER, 1, "header")[0])
    blocks = stored.records(BLOCK, stored.count("block", MAX_BLOCKS), "block")
    plant_count = stored.count("plant", MAX_PLANTS)
    sources = stored.records(ENERGY_SOURCE, stored.count("energy source", MAX_ENERGY_SOURCES),
                             "energy source")
    plants = stored.records(PLANT, plant_count, "plant")
    animal_count = stored.count("animal", MAX_ANIMALS)
    animal_params = record_dict(stored.records(ANIMAL_PARAMS, 1, "animal parameter")[0])
    entries = stored.animal_entries(animal_count, "animal")
    corpses = stored.records(CORPSE, stored.count("corpse", MAX_CORPSES), "corpse")
    if stored.left():
        stored.fail(f"the file is {stored.left()} bytes longer than its sections "
                    f"({stored.offset} bytes)")
    return World(header, animal_params, blocks, sources, plants, entries, corpses)
