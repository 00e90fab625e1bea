"""The sweep reader on sweeps made by zoetropica-sweep."""

import shutil
import subprocess

import numpy as np
import pandas as pd
import pytest

import zoetropica

SWEEP = """\
WorldSizeX = 600
WorldSizeY = 600
vary StartNumAnimals = 10, 20
vary PondName = "a,b", plain
replicates = 2
rounds = 2000
seed = 3
"""


def sweep_command(dist_dir, work_dir, *args):
    subprocess.run([str(dist_dir / "zoetropica-sweep"), *map(str, args)], cwd=work_dir,
                   check=True, capture_output=True, timeout=600)


def make_sweep(dist_dir, work_dir, name, text):
    folder = work_dir / name
    if not folder.exists():
        (work_dir / f"{name}.txt").write_text(text)
        sweep_command(dist_dir, work_dir, "--jobs", "2", f"{name}.txt", folder)
    return folder


@pytest.fixture(scope="module")
def sweep_dir(dist_dir, work_dir):
    return make_sweep(dist_dir, work_dir, "sweep", SWEEP)


def without_long_table(folder, copy):
    shutil.copytree(folder, copy, symlinks=True)
    (copy / "sweep-long.csv").unlink()
    return copy


def test_long_table_holds_every_task_folder(sweep_dir):
    table = zoetropica.read_sweep(sweep_dir)
    tasks = pd.read_csv(sweep_dir / "sweep.csv")
    stats_columns = list(zoetropica.read_run(sweep_dir / tasks.folder[0]).stats.columns)
    assert list(table.columns) == ["task", "StartNumAnimals", "PondName", "replicate", "island",
                                   "seed"] + stats_columns
    assert (table.island == 0).all()
    assert sorted(table.task.unique()) == list(range(8))
    for _, task in tasks.iterrows():
        run = zoetropica.read_run(sweep_dir / task.folder)
        rows = table[table.task == task.task].reset_index(drop=True)
        pd.testing.assert_frame_equal(rows[stats_columns], run.stats, check_dtype=False)
        assert (rows.StartNumAnimals == run.params["StartNumAnimals"]).all()
        assert (rows.PondName == run.params["PondName"]).all()
        assert (rows.seed == run.seed).all() and (rows.replicate == task.replicate).all()
    assert set(table.PondName) == {"a,b", "plain"}


def test_assembled_as_the_sweep_writes_it(sweep_dir, tmp_path):
    written = zoetropica.read_sweep(sweep_dir)
    assembled = zoetropica.read_sweep(without_long_table(sweep_dir, tmp_path / "sweep"))
    pd.testing.assert_frame_equal(assembled, written)


def test_islands_and_unfinished_tasks(dist_dir, work_dir, tmp_path):
    text = "vary StartNumAnimals = 10, 20\nrounds = 1000\nislands = 2\nseed = 4\n"
    copy = without_long_table(make_sweep(dist_dir, work_dir, "islands", text), tmp_path / "islands")
    tasks = pd.read_csv(copy / "sweep.csv")
    (copy / tasks.folder[1] / "stats.csv").unlink()  # as if it had not run yet
    assembled = zoetropica.read_sweep(copy)
    assert sorted(assembled.task.unique()) == [0, 2, 3]
    assert dict(zip(assembled.task, assembled.island)) == {0: 0, 2: 0, 3: 1}
    assert assembled.island.dtype == np.int64
    sweep_command(dist_dir, work_dir, "--collect", "islands.txt", copy)
    pd.testing.assert_frame_equal(assembled, zoetropica.read_sweep(copy))


def test_the_long_table_is_read_when_there(sweep_dir, tmp_path):
    copy = tmp_path / "sweep"
    copy.mkdir()
    shutil.copy(sweep_dir / "sweep.csv", copy)
    (copy / "sweep-long.csv").write_text(
        "task,StartNumAnimals,replicate,island,seed,session,round,run_round,NumAnimals,TSQ\n"
        "0,10,0,0,77,0,0,0,10,\n"
        "0,10,0,0,77,0,1000,1000,,1.5000\n")
    table = zoetropica.read_sweep(copy)
    assert table.seed.tolist() == [77, 77]
    assert table.NumAnimals.dtype == "Int64" and table.TSQ.dtype == np.float64


def test_not_a_sweep(tmp_path):
    with pytest.raises(zoetropica.FormatError, match="neither sweep-long.csv nor sweep.csv"):
        zoetropica.read_sweep(tmp_path)
    with pytest.raises(FileNotFoundError):
        zoetropica.read_sweep(tmp_path / "nowhere")
    (tmp_path / "sweep.csv").write_text("task,replicate\n0,0\n")
    with pytest.raises(zoetropica.FormatError, match="no column folder, seed"):
        zoetropica.read_sweep(tmp_path)
