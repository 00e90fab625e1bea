"""Pond files (".pnd"): the slots of animals that worlds exchange."""

from .records import MAX_POND_SLOTS
from .stored_bytes import StoredBytes


class Pond:
    """A pond file, read.

    Attributes:
        header: dict with ``slots``, the number of filled slots, and
            ``unused_bytes``, the bytes after them (0 in a pond the program
            finished writing; an export cut short leaves its slot there,
            outside the count, and the program passes over it as this
            reader does).
        animals: structured array of the slots' animal records (``ANIMAL``).
        nets: structured array of their nets (``NET``).
    """

    def __init__(self, entries, unused_bytes):
        self.header = {"slots": len(entries), "unused_bytes": unused_bytes}
        self.animals = entries["animal"]
        self.nets = entries["net"]

    def __repr__(self):
        return f"<Pond of {self.header['slots']} animals>"


def read_pond(source):
    """Reads a pond file (a path, or its bytes): its slot count, then the
    filled slots, each an animal record and its net as in a world file.

    Raises FormatError when the file is shorter than its count says, the
    count lies outside 0..1000 or a net is damaged.

    >>> pond = zoetropica.read_pond("build/dist/DataDir/DefaultPond.pnd")
    >>> pond.header["slots"], pond.animals["generation"].max()
    (20, 46)
    """
    stored = StoredBytes(source)
    entries = stored.animal_entries(stored.count("slot", MAX_POND_SLOTS), "slot")
    return Pond(entries, stored.left())
