"""The genome reader on files written by the agreed schema."""

import copy
import json

import numpy as np
import pandas as pd
import pytest

import zoetropica
from conftest import SAMPLE_WORLDS
from zoetropica.records import ANIMAL_FIELDS


def neuron_json(neuron):
    return {
        "connectionCount": int(neuron["connectionCount"]),
        "bias": float(neuron["bias"]),
        "connections": [{"source": int(c["sourceId"]), "weight": int(c["weight"])}
                        for c in neuron["connections"]],
        **{name: int(neuron[name]) for name in
           ("output", "initialOutput", "scale", "period", "counter", "phase")},
    }


def genomes_json(world, ids):
    """A genome file of a world's animals, as the schema describes it, with
    keys a reader does not know at every level."""
    return {
        "format": "zoetropica-genomes", "version": 1, "source": "test", "session": 0,
        "round": world.header["Timestep"], "written_by": "a later version",
        "animals": [{
            "id": id_, "note": "unknown keys are passed over",
            "body": {**{name: int(animal[name]) for name in ANIMAL_FIELDS}, "colour": "red"},
            "net": {
                "inputs": net["inputs"].tolist(),
                "hiddenCount": int(net["hiddenCount"]),
                "outputNeurons": [neuron_json(n) for n in net["outputNeurons"]],
                "hiddenNeurons": [neuron_json(n) for n in net["hiddenNeurons"]],
                "evaluationOrder": "outputs last",
            },
        } for id_, animal, net in zip(ids, world.animals, world.nets)],
    }


@pytest.fixture(scope="module")
def small_world(data_dir):
    world = zoetropica.read_world(data_dir / "SmallWorld.lif")
    return world


@pytest.fixture()
def write(tmp_path):
    def write_json(document, name="animals.json"):
        path = tmp_path / name
        path.write_text(document if isinstance(document, str) else json.dumps(document))
        return path
    return write_json


def test_genomes_give_back_the_world_records(small_world, write):
    ids = [None if i % 3 == 0 else 100 + i for i in range(len(small_world.animals))]
    genomes = zoetropica.read_genomes(write(genomes_json(small_world, ids)))
    assert (genomes.source, genomes.session, genomes.version) == ("test", 0, 1)
    assert list(genomes.animals.columns) == ["id"] + list(ANIMAL_FIELDS)
    assert genomes.animals.id.dtype == "Int64"
    assert genomes.animals.id.isna().tolist() == [i is None for i in ids]
    pd.testing.assert_frame_equal(genomes.animals.drop(columns="id"),
                                  pd.DataFrame(small_world.animals).astype(np.int64))
    assert genomes.nets[0]["hiddenCount"] == small_world.nets["hiddenCount"][0]
    # Field by field, and byte for byte: the bytes never used are zeros in both.
    assert genomes.net_records().tobytes() == small_world.nets.tobytes()


def test_floats_json_has_no_number_for_come_as_their_bits(small_world, write):
    document = genomes_json(small_world, [None])
    neurons = document["animals"][0]["net"]["outputNeurons"]
    neurons[0]["bias"] = "0x7fc00001"
    neurons[1]["bias"] = "0xFF800000"
    document["animals"][0]["net"]["hiddenNeurons"][0]["bias"] = -0.0
    nets = zoetropica.read_genomes(write(document)).net_records()
    assert nets["outputNeurons"]["bias"][0].view("<u4").tolist() == [0x7fc00001, 0xff800000]
    assert nets["hiddenNeurons"]["bias"][0, 0].view("<u4") == 0x80000000


def test_an_empty_genome_file(write):
    genomes = zoetropica.read_genomes(write({"format": "zoetropica-genomes", "animals": []}))
    assert len(genomes.animals) == 0 and genomes.nets == [] and genomes.source is None
    assert list(genomes.animals.columns) == ["id"] + list(ANIMAL_FIELDS)
    assert len(genomes.net_records()) == 0


def damaged(document, change):
    document = copy.deepcopy(document)
    change(document)
    return document


def test_malformed_genome_files(small_world, write):
    good = genomes_json(small_world, range(3))
    good["animals"] = good["animals"][:3]
    first = lambda d: d["animals"][0]  # noqa: E731
    cases = [
        ("not JSON", '{"format": "zoetropica-genomes", "animals": [', "not JSON"),
        ("a list", "[]", "not a genome file"),
        ("another format", damaged(good, lambda d: d.update(format="other")), "not a genome file"),
        ("no animals", damaged(good, lambda d: d.pop("animals")), "no list of animals"),
        ("no body", damaged(good, lambda d: first(d).pop("body")),
         "animal 0 is not an object with a body and a net"),
        ("no net", damaged(good, lambda d: d["animals"][2].pop("net")),
         "animal 2 is not an object with a body and a net"),
        ("body field missing", damaged(good, lambda d: first(d)["body"].pop("speciesBits")),
         "the body of animal 0 has no speciesBits"),
        ("text in the body", damaged(good, lambda d: first(d)["body"].update(size="2")),
         "the body field size holds a value that is not a whole number"),
        ("fraction in the body", damaged(good, lambda d: d["animals"][1]["body"].update(age=1.5)),
         "the body field age"),
        ("true in the body", damaged(good, lambda d: first(d)["body"].update(ate=True)),
         "the body field ate"),
        ("text id", damaged(good, lambda d: first(d).update(id="7")), "id is neither"),
    ]
    for case, document, reason in cases:
        with pytest.raises(zoetropica.FormatError, match=reason):
            zoetropica.read_genomes(write(document, f"{case}.json"))


@pytest.mark.parametrize("change, reason", [
    (lambda net: net["hiddenNeurons"].append(net["hiddenNeurons"][0]), "26 hidden neurons, more than 25"),
    (lambda net: net["outputNeurons"].pop(), "1 output neurons, not 2"),
    (lambda net: net["inputs"].append(0), "23 inputs, more than 22"),
    (lambda net: net["outputNeurons"][0]["connections"].append({"source": 0, "weight": 1}),
     "31 connections, more than 30"),
    (lambda net: net["hiddenNeurons"][3].pop("phase"), "KeyError 'phase'"),
    (lambda net: net["outputNeurons"][1]["connections"][0].update(source=-1),
     "sourceId -1 is outside 0..4294967295"),
    (lambda net: net["outputNeurons"][1].update(output=200), "output 200 is outside -128..127"),
    (lambda net: net["hiddenNeurons"][0].update(scale=1.5), "scale must be a whole number"),
    (lambda net: net.update(hiddenCount=[1]), "hiddenCount must be a whole number"),
    (lambda net: net["hiddenNeurons"][2]["connections"][0].update(weight=[1, 2]),
     "weight must be whole numbers"),
    (lambda net: net["hiddenNeurons"][2]["connections"][0].update(weight=2 ** 70),
     "weight 1180591620717411303424 is outside -2147483648..2147483647"),
    (lambda net: net["inputs"].__setitem__(5, 300), "inputs 300 is outside -128..127"),
    (lambda net: net["inputs"].__setitem__(5, "1"), "inputs must be whole numbers"),
    (lambda net: net.update(inputs=7), "TypeError"),
    (lambda net: net["hiddenNeurons"][0].update(bias="0x7fc0"), "bias is neither a number nor"),
    (lambda net: net["hiddenNeurons"][0].update(bias=None), "bias is neither a number nor"),
    (lambda net: net.update(hiddenCount=26), "hiddenCount 26 is outside 0..25"),
    (lambda net: net["outputNeurons"][0].update(connectionCount=31), "connectionCount 31 is outside 0..30"),
])
def test_nets_the_record_cannot_hold(small_world, write, change, reason):
    document = genomes_json(small_world, [None, None])
    change(document["animals"][1]["net"])
    genomes = zoetropica.read_genomes(write(document))
    with pytest.raises(zoetropica.FormatError, match=f"the net of animal 1 is damaged: .*({reason})"):
        genomes.net_records()


@pytest.mark.parametrize("name", SAMPLE_WORLDS + ("DefaultPond",))
def test_exported_genomes_are_the_stored_records(name, data_dir, headless, work_dir):
    exported = work_dir / f"exported-{name}.json"
    if name == "DefaultPond":
        stored = zoetropica.read_pond(data_dir / "DefaultPond.pnd")
        headless("--pond", data_dir / "DefaultPond.pnd", "--export-animals", exported)
        renewed = []
    else:
        stored = zoetropica.read_world(data_dir / f"{name}.lif")
        headless("--world", name, "--export-animals", exported)
        renewed = ["netId", "GEid"]  # given anew when the world was loaded
    genomes = zoetropica.read_genomes(exported)
    pd.testing.assert_frame_equal(genomes.animals.drop(columns=["id"] + renewed),
                                  pd.DataFrame(stored.animals).drop(columns=renewed).astype(np.int64))
    assert genomes.animals.id.isna().all()
    assert genomes.net_records().tobytes() == stored.nets.tobytes()
