"""The run folder reader on a real run and on hand-made tables."""

import shutil

import numpy as np
import pandas as pd
import pytest

import zoetropica
from zoetropica.run_folder import LINEAGE_COLUMNS, SPECIES_COLUMNS


def test_real_run(run_dir):
    run = zoetropica.read_run(run_dir)
    assert run.complete and run.summary["ended"] == "rounds_done"
    assert run.summary["rounds"] == 3000 and run.seed == run.summary["seed"] == 1
    stats = run.stats
    assert list(stats.columns[:4]) == ["session", "round", "run_round", "NumAnimals"]
    assert stats.run_round.tolist() == [0, 1000, 2000, 3000]
    assert stats.NumAnimals.dtype == np.int64 and stats.TSQ.dtype == np.float64
    assert (stats.NumAnimals == stats.NumHerb + stats.NumCarn + stats.NumOmnivors).all()
    world = run.world
    assert len(world.animals) == run.summary["animals"]
    assert len(world.plants) == run.summary["plants"]
    assert world.header["Timestep"] == run.summary["timestep"]
    assert {name: world.header[name] for name in run.params} == run.params


def test_statistics_without_a_value_are_nan(headless, work_dir):
    # A world whose one animal lives through the run: no life span, no efficiency.
    out = work_dir / "lonely"
    headless("--new", "--set", "StartNumAnimals=3", "--set", "WorldSizeX=500", "--set",
             "WorldSizeY=500", "--rounds", 2000, "--seed", 1, "--out", out)
    stats = zoetropica.read_run(out).stats
    assert (stats.NumAnimals == 1).all() and (stats.NumDeaths == 0).all()
    assert stats.LSpan.dtype == np.float64 and stats.LSpan.isna().all()
    assert stats.Eff.isna().all() and stats.PlntPerA.notna().all()


def test_genome_files_of_a_run(headless, work_dir):
    out = work_dir / "genomes-every"
    headless("--world", "SmallWorld", "--rounds", 2000, "--seed", 2, "--genomes-every", 1000,
             "--out", out)
    run = zoetropica.read_run(out)
    assert list(run.genome_files) == [1000, 2000]
    genomes = zoetropica.read_genomes(run.genome_files[1000])
    assert genomes.round == 1000 and genomes.animals.id.notna().all()
    assert genomes.animals.id.isin(run.lineage.id).all()
    last = zoetropica.read_genomes(run.genome_files[2000])
    pd.testing.assert_frame_equal(last.animals, run.genomes.animals)


def test_missing_and_unfinished(run_dir, tmp_path):
    partial = tmp_path / "partial"
    shutil.copytree(run_dir, partial)
    for name in ("summary.json", "lineage.csv", "species.csv", "animals.json", "world.lif"):
        (partial / name).unlink(missing_ok=True)
    run = zoetropica.read_run(partial)
    assert not run.complete
    assert run.summary is run.lineage is run.species is run.genomes is run.world is None
    assert run.genome_files == {}
    assert len(run.stats) > 0 and run.seed == 1

    (partial / "summary.json").write_text('{"ended": "interrupted", "exit_status": 75}\n')
    run = zoetropica.read_run(partial)
    assert not run.complete and run.summary["exit_status"] == 75

    (tmp_path / "empty").mkdir()
    with pytest.raises(zoetropica.FormatError, match="not a run folder"):
        zoetropica.read_run(tmp_path / "empty")
    with pytest.raises(FileNotFoundError):
        zoetropica.read_run(tmp_path / "nowhere")


def lineage_row(**cells):
    row = dict.fromkeys(LINEAGE_COLUMNS, "")
    row.update(cells)
    return ",".join(str(row[name]) for name in LINEAGE_COLUMNS)


def write_run(folder, lineage_rows, species_rows):
    folder.mkdir()
    (folder / "lineage.csv").write_text(
        "\n".join([",".join(LINEAGE_COLUMNS)] + lineage_rows) + "\n")
    (folder / "species.csv").write_text(
        "\n".join([",".join(SPECIES_COLUMNS)] + species_rows) + "\n")
    (folder / "summary.json").write_text('{"ended": "rounds_done", "exit_status": 0}\n')


BODY = dict(max_size=6, store_factor=3000, birth_energy=40000, vision_range=50, diet_genes=2,
            net_nodes=4, net_connections=9, age=10, generation=0, diet="herbivore", size=2,
            species_bits=4294967295)


def test_lineage_and_species_tables(tmp_path):
    folder = tmp_path / "run"
    write_run(folder, [
        lineage_row(id=0, stored_id=7, origin="random", birth_session=0, birth_round=0,
                    birth_run_round=0, death_session=0, death_round=1500, death_run_round=1500,
                    death="starved", species=0, **BODY),
        lineage_row(id=1, stored_id=9, parent=0, origin="born", birth_session=0,
                    birth_round=900, birth_run_round=900, death="alive", **BODY),
    ], [
        "0,0,0,0,,2,2,0,0,0.0000,4294967295",
        "0,1000,1000,0,,1,1,0,0,0.0000,4294967295",
        "0,1000,1000,1,0,1,1,0,0,1.0000,255",
    ])
    run = zoetropica.read_run(folder)
    lineage = run.lineage
    assert list(lineage.columns) == list(LINEAGE_COLUMNS)
    # Whole-number columns are Int64 when a cell is empty, even a column
    # empty in every row; the text columns keep their text.
    assert lineage.parent.dtype == "Int64" and lineage.parent.isna().tolist() == [True, False]
    assert lineage.mate_parent.dtype == "Int64" and lineage.mate_parent.isna().all()
    assert lineage.death_round.tolist()[0] == 1500 and pd.isna(lineage.death_round[1])
    assert lineage.id.dtype == np.int64 and lineage.species_bits[0] == 4294967295
    assert lineage.origin.tolist() == ["random", "born"] and lineage.diet.dtype == object
    born = lineage[lineage.origin == "born"]
    assert born.parent.isin(lineage.id).all()

    species = run.species
    assert species.parent_species.dtype == "Int64" and species.mean_generation.dtype == np.float64
    assert species.groupby("run_round").species.count().tolist() == [1, 2]
    assert run.stats is None and run.summary["ended"] == "rounds_done"


@pytest.mark.parametrize("file, text, reason", [
    ("lineage.csv", "id,parent\n0,\n", "no column stored_id"),
    ("lineage.csv", "", "not a table"),
    ("lineage.csv", ",".join(LINEAGE_COLUMNS) + "\n" + lineage_row(id="x", **BODY) + "\n",
     "the column id holds 'x' where a whole number belongs"),
    ("lineage.csv", ",".join(LINEAGE_COLUMNS) + "\n" + lineage_row(id=0, age=1.5, **{
        k: v for k, v in BODY.items() if k != "age"}) + "\n", "the column age holds '1.5'"),
    ("species.csv", "session,round\n0,0,7\n", "not a table"),
    ("stats.csv", "session,round,run_round\n0,1000\n1,2,3,4\n", "not a table"),
    ("summary.json", "{\"ended\": ", "not JSON"),
    ("summary.json", "[1, 2]", "not a JSON object"),
    ("seed.txt", "twelve\n", "not a seed"),
    ("params.txt", "WorldSizeX 800\n", "params.txt:1: expected NAME = VALUE"),
])
def test_damaged_record_files(tmp_path, file, text, reason):
    folder = tmp_path / "run"
    folder.mkdir()
    (folder / file).write_text(text)
    with pytest.raises(zoetropica.FormatError, match=reason):
        zoetropica.read_run(folder)


@pytest.mark.parametrize("text, expected", [
    ("WorldSizeX = 800\n", {"WorldSizeX": 800}),
    ("  worldsizex=800   # wide\n\n# a comment\n", {"WorldSizeX": 800}),
    ("StructMutationRate = 0.05\n", {"StructMutationRate": float(np.float32(0.05))}),
    ('PondName = "Lake #2"  # the second\n', {"PondName": "Lake #2"}),
    ('WorldName = "a\\"b\\\\c\\x41"\n', {"WorldName": 'a"b\\cA'}),
    ("WorldName = 123\n", {"WorldName": "123"}),
    ("Unknown = some text\n", {"Unknown": "some text"}),
])
def test_params_text(text, expected):
    assert zoetropica.parse_params_text(text) == expected


@pytest.mark.parametrize("text, reason", [
    ("WorldSizeX\n", ":1: expected NAME = VALUE"),
    ("\n= 5\n", ":2: expected NAME = VALUE"),
    ("WorldSizeX = wide\n", ":1: WorldSizeX: invalid literal"),
    ('PondName = "open\n', ":1: PondName: a quote that does not close"),
    ('PondName = "a\\qb"\n', ":1: PondName: a quoted value with an unknown escape"),
    ('PondName = "a"b"\n', ":1: PondName: a quoted value with an unknown escape or a bare quote"),
])
def test_params_text_errors(text, reason):
    with pytest.raises(zoetropica.FormatError, match=reason):
        zoetropica.parse_params_text(text)


def test_real_evolution_record(run_dir):
    run = zoetropica.read_run(run_dir)
    lineage, species, stats = run.lineage, run.species, run.stats
    assert list(lineage.columns) == list(LINEAGE_COLUMNS)
    assert list(species.columns) == list(SPECIES_COLUMNS)
    assert lineage.parent.dtype == "Int64" and lineage.death_round.dtype == "Int64"
    assert lineage.parent.dropna().isin(lineage.id).all()
    assert lineage.mate_parent.dropna().isin(lineage.id).all()
    alive = lineage[lineage.death == "alive"]
    assert len(alive) == run.summary["animals"]
    assert (lineage.death_round.isna() == (lineage.death == "alive")).all()
    # One census at every statistics row, counting the living.
    censuses = species.groupby("run_round")
    assert censuses.species.count().to_dict() == dict(zip(stats.run_round, stats.NumSpecies))
    assert censuses["size"].sum().to_dict() == dict(zip(stats.run_round, stats.NumAnimals))
    # The genomes of the living are the final world's animals, in its order.
    genomes, world = run.genomes, run.world
    pd.testing.assert_frame_equal(genomes.animals.drop(columns="id"),
                                  pd.DataFrame(world.animals).astype(np.int64))
    assert genomes.net_records().tobytes() == world.nets.tobytes()
    assert sorted(genomes.animals.id) == sorted(alive.id)
    by_id = genomes.animals.merge(alive, on="id", suffixes=("", "_lineage"))
    assert (by_id.animalId == by_id.stored_id).all()
    assert (by_id.generation == by_id.generation_lineage).all()
