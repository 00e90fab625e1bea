"""Sweep folders: the tasks of ``zoetropica-sweep`` and their statistics."""

import csv
import io
import os

import pandas as pd

from .errors import FormatError
from .tables import parse_table, read_table

# sweep.csv's columns around the varied parameters' own.
_BEFORE_VARIED = "folder"
_AFTER_VARIED = "replicate"


def _csv_line(cells):
    line = io.StringIO()
    csv.writer(line, lineterminator="").writerow(cells)
    return line.getvalue()


def _assembled_long_table(path):
    """The long table made from sweep.csv and each task folder's stats.csv:
    the task's key cells put in front of each of its statistics rows, as
    text, so the whole table gets its column types at once."""
    tasks = read_table(os.path.join(path, "sweep.csv"), ("task", _BEFORE_VARIED, _AFTER_VARIED, "seed"))
    columns = list(tasks.columns)
    varied = columns[columns.index(_BEFORE_VARIED) + 1:columns.index(_AFTER_VARIED)]
    if "island" not in tasks:
        tasks["island"] = 0
    key_columns = ["task"] + varied + ["replicate", "island", "seed"]
    # Tasks written by different versions of the runner may differ in their
    # columns: each kind of header makes a table of its own.
    texts = {}
    for _, task in tasks.iterrows():
        stats_path = os.path.join(path, task[_BEFORE_VARIED], "stats.csv")
        if not os.path.exists(stats_path):
            continue  # a task that has not run yet
        with open(stats_path, newline="", encoding="utf-8", errors="surrogateescape") as file:
            header, *rows = file.read().splitlines()
        key = _csv_line("" if pd.isna(task[name]) else task[name] for name in key_columns)
        lines = texts.setdefault(header, [_csv_line(key_columns) + "," + header])
        lines.extend(key + "," + row for row in rows if row)
    if not texts:
        return pd.DataFrame({name: pd.Series(dtype=tasks[name].dtype) for name in key_columns})
    return pd.concat([parse_table("\n".join(lines) + "\n", path) for lines in texts.values()],
                     ignore_index=True)


def read_sweep(path):
    """Reads a sweep folder's long table: one row per task and statistics
    row, with the columns ``task``, each varied parameter by name,
    ``replicate``, ``island`` (0 without islands), ``seed``, then the task's
    ``stats.csv`` columns. It is ``sweep-long.csv`` when the folder has one,
    else it is assembled from ``sweep.csv`` and the tasks' folders (tasks
    that have not run yet are left out). Column types follow ``read_run``'s.

    >>> sweep = zoetropica.read_sweep("runs/food")
    >>> final = sweep[sweep.run_round == sweep.run_round.max()]
    >>> final.groupby("PlantFoodMult")["NumAnimals"].agg(["mean", "std"])
    """
    path = os.fspath(path)
    if not os.path.isdir(path):
        raise FileNotFoundError(f"{path}: no such folder")
    long_path = os.path.join(path, "sweep-long.csv")
    if os.path.exists(long_path):
        return read_table(long_path, ("task", "seed"))
    if not os.path.exists(os.path.join(path, "sweep.csv")):
        raise FormatError(f"{path}: neither sweep-long.csv nor sweep.csv "
                          "(zoetropica-sweep --collect SWEEPFILE DIR writes them)")
    return _assembled_long_table(path)
