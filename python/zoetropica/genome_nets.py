"""A genome file's nets, as the world file's net records.

The nets' values are gathered field by field over all the nets, each value
with the index of the animal it belongs to, and written into the records a
field at a time: a file of thousands of nets holds millions of connections.
"""

import re

import numpy as np

from .records import MAX_CONNECTIONS, MAX_HIDDEN_NEURONS, NET, NET_INPUTS, NET_OUTPUTS, NEURON

_FLOAT_BITS = re.compile(r"0x[0-9A-Fa-f]{8}")
_NEURON_WHOLE_FIELDS = ("connectionCount", "output", "initialOutput", "scale", "period",
                        "counter", "phase")
_CAPACITIES = {"connectionCount": MAX_CONNECTIONS, "hiddenCount": MAX_HIDDEN_NEURONS}


class DamagedNet(ValueError):
    """A net the record cannot hold; ``animal`` is its index in the file."""

    def __init__(self, animal, reason):
        super().__init__(reason)
        self.animal = animal


def _float32(value):
    """A float as the file writes it: a number, or the string of its bits
    ("0x7fc00000") for a value JSON has no number for."""
    if isinstance(value, str) and _FLOAT_BITS.fullmatch(value):
        return np.uint32(int(value, 16)).view(np.float32)
    if isinstance(value, bool) or not isinstance(value, (int, float)):
        raise ValueError("bias is neither a number nor a float's bits \"0x...\"")
    return np.float32(value)


class _NetValues:
    def __init__(self):
        self.inputs, self.hidden_counts = [], []
        self.neuron_places, self.biases = [], []  # (net, slot) of each neuron
        self.neuron_fields = {name: [] for name in _NEURON_WHOLE_FIELDS}
        self.connection_counts, self.sources, self.weights = [], [], []  # per neuron, per connection

    def add(self, index, net):
        inputs = list(net["inputs"])
        if len(inputs) > NET_INPUTS:
            raise ValueError(f"{len(inputs)} inputs, more than {NET_INPUTS}")
        self.inputs.extend(inputs + [0] * (NET_INPUTS - len(inputs)))
        self.hidden_counts.append(_scalar(net["hiddenCount"], "hiddenCount"))
        outputs, hidden = list(net["outputNeurons"]), list(net["hiddenNeurons"])
        if len(outputs) != NET_OUTPUTS:
            raise ValueError(f"{len(outputs)} output neurons, not {NET_OUTPUTS}")
        if len(hidden) > MAX_HIDDEN_NEURONS:
            raise ValueError(f"{len(hidden)} hidden neurons, more than {MAX_HIDDEN_NEURONS}")
        for slot, neuron in enumerate(outputs + hidden):
            self.neuron_places.append((index, slot))
            for name, values in self.neuron_fields.items():
                values.append(_scalar(neuron[name], name))
            self.biases.append(_float32(neuron["bias"]))
            connections = neuron["connections"]
            if len(connections) > MAX_CONNECTIONS:
                raise ValueError(f"{len(connections)} connections, more than {MAX_CONNECTIONS}")
            self.connection_counts.append(len(connections))
            self.sources.extend([connection["source"] for connection in connections])
            self.weights.extend([connection["weight"] for connection in connections])


def _is_whole(value):
    return isinstance(value, int) and not isinstance(value, bool)


def _scalar(value, what):
    if not _is_whole(value):
        raise ValueError(f"{what} must be a whole number")
    return value


def _whole(values, owners, dtype, what):
    """Whole numbers that fit the record's field and its capacity;
    DamagedNet naming the first animal whose value does not."""
    limits = np.iinfo(dtype)
    highest = min(limits.max, _CAPACITIES.get(what, limits.max))
    try:
        array = np.asarray(values)
    except ValueError:  # a list among the numbers
        array = np.asarray(values, dtype=object)
    if array.dtype.kind in "iu" or array.size == 0:
        outside = (array < limits.min) | (array > highest)
        if not outside.any():
            return array.astype(dtype)
        bad = np.flatnonzero(outside)[0]
    else:
        bad = next(i for i, value in enumerate(values)
                   if not _is_whole(value) or not limits.min <= value <= highest)
    value = values[bad]
    reason = f"{value} is outside {limits.min}..{highest}" if _is_whole(value) \
        else "must be whole numbers"
    raise DamagedNet(owners[bad], f"{what} {reason}")


def net_records(nets):
    """The nets (dicts of the genome file) as a structured array of NET."""
    values = _NetValues()
    for index, net in enumerate(nets):
        try:
            values.add(index, net)
        except (KeyError, TypeError, ValueError) as error:
            raise DamagedNet(index, f"{type(error).__name__} {error}") from None
    count = len(nets)
    records = np.zeros(count, NET)
    records["inUse"] = 1
    input_owners = np.repeat(np.arange(count), NET_INPUTS)
    records["inputs"] = _whole(values.inputs, input_owners, np.int8, "inputs").reshape(count, NET_INPUTS)
    records["hiddenCount"] = _whole(values.hidden_counts, range(count), np.uint32, "hiddenCount")

    neurons = np.zeros((count, NET_OUTPUTS + MAX_HIDDEN_NEURONS), NEURON)
    net, slot = np.array(values.neuron_places, dtype=np.intp).reshape(-1, 2).T
    for name, field_values in values.neuron_fields.items():
        neurons[name][net, slot] = _whole(field_values, net, NEURON.fields[name][0], name)
    neurons["bias"][net, slot] = np.array(values.biases, dtype=np.float32)
    # Each neuron's connections fill its first slots.
    per_neuron = np.array(values.connection_counts, dtype=np.intp)
    first = np.repeat(np.cumsum(per_neuron) - per_neuron, per_neuron)
    net, slot = np.repeat(net, per_neuron), np.repeat(slot, per_neuron)
    k = np.arange(len(first)) - first
    connections = neurons["connections"]
    connections["sourceId"][net, slot, k] = _whole(values.sources, net, np.uint32, "sourceId")
    connections["weight"][net, slot, k] = _whole(values.weights, net, np.int32, "weight")
    records["outputNeurons"] = neurons[:, :NET_OUTPUTS]
    records["hiddenNeurons"] = neurons[:, NET_OUTPUTS:]
    return records
