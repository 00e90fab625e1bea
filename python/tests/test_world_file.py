"""The world and pond readers against the files the C++ writer makes."""

import numpy as np
import pytest

import zoetropica
from conftest import SAMPLE_WORLDS
from zoetropica import records

# Fields a load gives new values: element and net ids, and a plant's growth
# rate, which comes from the energy at its place.
RENEWED_ON_LOAD = {"GEid", "netId", "growthRate"}


@pytest.fixture(scope="module")
def resaved(headless, work_dir):
    """Each sample world as the runner loads and saves it again, with the
    run's summary."""
    def resave(name):
        out = work_dir / f"resaved-{name}"
        if not out.exists():
            headless("--world", name, "--rounds", 0, "--seed", 1, "--out", out)
        return zoetropica.read_run(out)
    return resave


def assert_same_records(ours, theirs, skip=()):
    assert len(ours) == len(theirs)
    for name in ours.dtype.names:
        if name not in skip:
            np.testing.assert_array_equal(ours[name], theirs[name], err_msg=name)


@pytest.mark.parametrize("name", SAMPLE_WORLDS)
def test_sample_world_matches_what_the_runner_reads(name, data_dir, headless, resaved):
    world = zoetropica.read_world(data_dir / f"{name}.lif")
    printed = zoetropica.parse_params_text(headless("--world", name, "--print-params").stdout)
    assert {key: world.header[key] for key in printed} == printed
    assert world.animal_params == {key: printed[key] for key in records.ANIMAL_PARAMS.names}

    run = resaved(name)
    assert run.summary["animals"] == len(world.animals)
    assert run.summary["plants"] == len(world.plants)
    again = run.world
    assert again.header == world.header
    for part in ("blocks", "sources", "plants", "animals", "nets", "corpses"):
        assert_same_records(getattr(world, part), getattr(again, part), RENEWED_ON_LOAD)


@pytest.mark.parametrize("name", SAMPLE_WORLDS)
def test_sample_world_records_are_in_range(name, data_dir):
    assert_records_in_range(zoetropica.read_world(data_dir / f"{name}.lif"))


def test_wide_world_records_are_in_range(headless, work_dir):
    out = work_dir / "wide"
    headless("--new", "--set", "WorldSizeX=2400", "--set", "WorldSizeY=600", "--rounds", 2000,
             "--seed", 2, "--out", out)
    world = zoetropica.read_run(out).world
    assert (world.header["WorldSizeX"], world.header["WorldSizeY"]) == (2400, 600)
    assert (world.animals["x"] >= 600).any() and len(world.blocks) > 0
    assert_records_in_range(world)


def assert_records_in_range(world):
    size = np.array([world.header["WorldSizeX"], world.header["WorldSizeY"]])
    for part in ("blocks", "sources", "plants", "animals", "corpses"):
        positions = getattr(world, part)
        assert ((positions["x"] >= 0) & (positions["x"] < size[0])).all(), part
        assert ((positions["y"] >= 0) & (positions["y"] < size[1])).all(), part
    assert len(world.sources) == world.header["NumEnergySources"]
    assert set(world.blocks["sizeClass"]) <= {1, 2, 3, 4}
    animals = world.animals
    assert set(animals["kind"]) <= {3, 4, 5}
    assert ((animals["size"] >= 1) & (animals["size"] <= animals["maxSize"])).all()
    assert (animals["maxSize"] <= 6).all()
    assert (world.nets["inUse"] == 1).all()
    # The live neurons' connections read the net's own ids, with weights and
    # periods within the net's ranges.
    nets = world.nets
    neurons = np.concatenate([nets["outputNeurons"], nets["hiddenNeurons"]], axis=1)
    live_neuron = np.arange(27) < (nets["hiddenCount"][:, None] + 2)
    live = live_neuron[:, :, None] & (np.arange(30) < neurons["connectionCount"][:, :, None])
    highest_id = np.broadcast_to((nets["hiddenCount"] + 23)[:, None, None], live.shape)
    assert (neurons["connections"]["sourceId"][live] <= highest_id[live]).all()
    assert (np.abs(neurons["connections"]["weight"][live]) <= 10000).all()
    assert (neurons["period"][live_neuron] <= 5000).all()
    assert (neurons["phase"][live_neuron] <= neurons["period"][live_neuron]).all()
    assert np.isfinite(neurons["bias"][live_neuron]).all()


def test_pond_animals_are_those_a_new_world_imports(data_dir, headless, work_dir):
    pond = zoetropica.read_pond(data_dir / "DefaultPond.pnd")
    assert pond.header == {"slots": 20, "unused_bytes": 0}
    out = work_dir / "imported"
    headless("--new", "--set", "StartNumAnimals=300", "--rounds", 0, "--seed", 5, "--out", out)
    run = zoetropica.read_run(out)
    assert run.summary["pond_imports"] > 0
    # An import keeps the slot's record but for its place and its ids.
    kept = [n for n in records.ANIMAL_FIELDS if n not in ("netId", "GEid", "x", "y", "fx", "fy")]
    slots = {(tuple(a[kept].tolist()), n.tobytes()) for a, n in zip(pond.animals, pond.nets)}
    world = run.world
    imported = sum((tuple(a[kept].tolist()), n.tobytes()) in slots
                   for a, n in zip(world.animals, world.nets))
    assert imported == run.summary["pond_imports"]


def test_bytes_read_as_the_file(data_dir):
    path = data_dir / "SmallWorld.lif"
    from_bytes = zoetropica.read_world(path.read_bytes())
    from_path = zoetropica.read_world(path)
    assert from_bytes.header == from_path.header
    assert from_bytes.nets.tobytes() == from_path.nets.tobytes()
    assert from_path.animals.flags.writeable


# The sections of a world file with N blocks, E sources, P plants, A animals
# and C corpses start at these offsets.
def section_offsets(world):
    blocks = 348
    plants = blocks + 4 + 16 * len(world.blocks)
    sources = plants + 4
    animals = sources + 4 + 16 * len(world.sources) + 56 * len(world.plants)
    entries = animals + 4 + 36
    corpses = entries + 7388 * len(world.animals)
    return {"block": blocks, "plant": plants, "energy source": sources, "animal": animals,
            "entries": entries, "corpse": corpses}


def with_int(data, offset, value):
    data = bytearray(data)
    data[offset:offset + 4] = int(value).to_bytes(4, "little", signed=True)
    return data


def world_damages(data, world):
    at = section_offsets(world)
    first_net = at["entries"] + 120
    hidden_neuron = first_net + 568
    return [
        ("empty", b"", "too short for a world header"),
        ("header cut", data[:347], "too short for a world header"),
        ("no block count", data[:350], "ends before the block count"),
        ("blocks cut", data[:at["plant"] - 1], "ends inside the block records"),
        ("plants cut", data[:at["animal"] - 1], "ends inside the plant records"),
        ("animal cut", data[:at["corpse"] - 100], "ends inside the animal records"),
        ("corpses cut", data[:-1], "ends inside the corpse records"),
        ("no corpse count", data[:at["corpse"]], "ends before the corpse count"),
        ("trailing byte", data + b"\0", "1 bytes longer than its sections"),
        ("trailing corpse", data + bytes(20), "20 bytes longer"),
        ("negative blocks", with_int(data, at["block"], -1), "block count -1 is outside 0..5000"),
        ("too many blocks", with_int(data, at["block"], 5001), "block count 5001 is outside"),
        ("too many plants", with_int(data, at["plant"], 100001), "plant count 100001 is outside"),
        ("too many sources", with_int(data, at["energy source"], 51),
         "energy source count 51 is outside 0..50"),
        ("too many animals", with_int(data, at["animal"], 4001), "animal count 4001 is outside"),
        ("one animal more", with_int(data, at["animal"], len(world.animals) + 1),
         "ends inside the animal records"),
        ("one block fewer", with_int(data, at["block"], len(world.blocks) - 1),
         "energy source count"),
        ("too many corpses", with_int(data, at["corpse"], 40001), "corpse count 40001 is outside"),
        ("corpse count short", with_int(data, at["corpse"], len(world.corpses) - 1),
         "20 bytes longer than its sections"),
        ("hidden neurons", with_int(data, first_net + 564, 26),
         "animal 0 has a damaged net: hiddenCount 26"),
        ("connections", with_int(data, hidden_neuron + 268 * 24, 31),
         "animal 0 has a damaged net: a neuron with connectionCount 31"),
    ]


def test_damaged_world_files_are_refused_with_the_reason(data_dir, tmp_path):
    data = (data_dir / "SmallWorld.lif").read_bytes()
    world = zoetropica.read_world(data)
    failures = []
    for case, damaged, reason in world_damages(data, world):
        path = tmp_path / f"{case}.lif"
        path.write_bytes(damaged)
        try:
            zoetropica.read_world(path)
            failures.append(f"{case}: read without complaint")
        except zoetropica.FormatError as error:
            if not str(error).startswith(f"{path}: ") or reason not in str(error):
                failures.append(f"{case}: {error}")
    assert not failures


def test_damaged_pond_files(data_dir):
    data = (data_dir / "DefaultPond.pnd").read_bytes()
    cases = [
        ("no count", data[:3], "ends before the slot count"),
        ("negative count", with_int(data, 0, -1), "slot count -1 is outside 0..1000"),
        ("count too large", with_int(data, 0, 1001), "slot count 1001 is outside 0..1000"),
        ("one slot more than stored", with_int(data, 0, 21), "ends inside the slot records"),
        ("last slot cut", data[:-1], "ends inside the slot records"),
        ("hidden neurons", with_int(data, 4 + 7388 * 19 + 120 + 564, 40),
         "slot 19 has a damaged net: hiddenCount 40"),
    ]
    for case, damaged, reason in cases:
        with pytest.raises(zoetropica.FormatError, match=reason):
            zoetropica.read_pond(damaged)


@pytest.mark.parametrize("count, extra, slots, unused", [
    (0, 0, 0, 7388 * 20),        # an empty pond whose slots are left over
    (19, 0, 19, 7388),           # an export whose count never reached the file
    (20, 100, 20, 100),          # an export cut short in its slot
])
def test_pond_bytes_beyond_its_count_are_passed_over(data_dir, count, extra, slots, unused):
    data = with_int((data_dir / "DefaultPond.pnd").read_bytes(), 0, count) + bytes(extra)
    pond = zoetropica.read_pond(data)
    assert pond.header == {"slots": slots, "unused_bytes": unused}
    assert len(pond.animals) == len(pond.nets) == slots
