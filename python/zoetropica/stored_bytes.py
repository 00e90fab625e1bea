"""Reading a stored file's records with every length and count checked first."""

import os

import numpy as np

from .errors import FormatError
from .records import ANIMAL_ENTRY, MAX_CONNECTIONS, MAX_HIDDEN_NEURONS


class StoredBytes:
    """A cursor over a file's bytes; ``fail`` raises FormatError naming the file.

    ``source`` is a path, or the file's bytes themselves (bytes, bytearray or
    memoryview). Records come out as NumPy arrays over one writable copy of
    the bytes, so reading them costs no per-record work.
    """

    def __init__(self, source):
        if isinstance(source, (bytes, bytearray, memoryview)):
            self.data = bytearray(source)
            self.name = None
        else:
            self.name = os.fspath(source)
            with open(self.name, "rb") as file:
                self.data = bytearray(os.fstat(file.fileno()).st_size)
                if file.readinto(self.data) != len(self.data):
                    raise FormatError(f"{self.name}: the file changed while it was read")
        self.offset = 0

    def fail(self, reason):
        raise FormatError(f"{self.name}: {reason}" if self.name else reason)

    def left(self):
        return len(self.data) - self.offset

    def count(self, what, capacity):
        """A stored int32 count, which must lie in 0..capacity."""
        if self.left() < 4:
            self.fail(f"the file ends before the {what} count (at byte {self.offset})")
        value = int.from_bytes(self.data[self.offset:self.offset + 4], "little", signed=True)
        if not 0 <= value <= capacity:
            self.fail(f"the {what} count {value} is outside 0..{capacity}")
        self.offset += 4
        return value

    def records(self, dtype, count, what):
        """The next ``count`` records of ``dtype``, which must all be there."""
        needed = count * dtype.itemsize
        if self.left() < needed:
            self.fail(f"the file ends inside the {what} records: {count} of them need "
                      f"{needed} bytes from byte {self.offset}, {self.left()} are left")
        array = np.frombuffer(self.data, dtype, count=count, offset=self.offset)
        self.offset += needed
        return array

    def animal_entries(self, count, what):
        """``count`` animals with their nets, whose neuron counts must be within
        their capacities (so a net's live neurons and connections can be sliced)."""
        entries = self.records(ANIMAL_ENTRY, count, what)
        nets = entries["net"]
        hidden = nets["hiddenCount"]
        connections = np.concatenate(
            [nets["outputNeurons"]["connectionCount"], nets["hiddenNeurons"]["connectionCount"]],
            axis=1)
        too_many_neurons = np.flatnonzero(hidden > MAX_HIDDEN_NEURONS)
        if too_many_neurons.size:
            index = too_many_neurons[0]
            self.fail(f"{what} {index} has a damaged net: hiddenCount {hidden[index]} "
                      f"is more than {MAX_HIDDEN_NEURONS}")
        too_many_connections = np.flatnonzero((connections > MAX_CONNECTIONS).any(axis=1))
        if too_many_connections.size:
            index = too_many_connections[0]
            self.fail(f"{what} {index} has a damaged net: a neuron with connectionCount "
                      f"{connections[index].max()}, more than {MAX_CONNECTIONS}")
        return entries


def record_dict(record):
    """One structured record as a dict of plain Python values; names are cut at
    their terminator (a name fills at most 79 bytes) and decoded like file names."""
    values = {}
    for name in record.dtype.names:
        value = record[name]
        if isinstance(value, bytes):
            values[name] = os.fsdecode(value[:79].split(b"\0", 1)[0])
        else:
            values[name] = value.item()
    return values
