"""The CSV tables of run and sweep folders as pandas DataFrames.

The tables hold plain numbers and an empty cell for "no value". A column of
whole numbers is int64, or pandas' nullable Int64 when some of its cells are
empty (those are ``pd.NA``); a column of other numbers is float64 with NaN
for empty cells; a column of text keeps it, empty cells NaN.
"""

import csv
import io
import os

import numpy as np
import pandas as pd

from .errors import FormatError


def _not_a_table(name, why):
    return FormatError(f"{name}: not a table of comma-separated values ({why})")


def _checked_header(text, name):
    """The header's cells, once every row is known to have as many."""
    if '"' in text:
        # Quoted cells (names in sweep.csv) may hold commas: the csv module splits them.
        try:
            rows = [row for row in csv.reader(io.StringIO(text, newline=""), strict=True) if row]
        except csv.Error as error:
            raise _not_a_table(name, error) from None
        cells = [len(row) for row in rows]
    else:
        lines = [line for line in text.splitlines() if line]
        rows = [lines[0].split(",")] if lines else []
        cells = [line.count(",") + 1 for line in lines]
    if not rows or rows[0] == [""]:
        raise _not_a_table(name, "no header")
    header = rows[0]
    for number, count in enumerate(cells[1:], start=2):
        if count != len(header):
            raise _not_a_table(name, f"row {number} has {count} cells, the header {len(header)}")
    return header


def _whole_numbers(column, name, table):
    """A column that must hold whole numbers, as int64 or Int64."""
    if column.dtype == np.int64:
        return column
    numbers = pd.to_numeric(column, errors="coerce")
    bad = column.notna() & (numbers.isna() | (numbers % 1 != 0))
    if bad.any():
        raise FormatError(f"{table}: the column {name} holds '{column[bad].iloc[0]}' "
                          "where a whole number belongs")
    return numbers.astype("Int64")


def _written_as_whole_numbers(text, name):
    cells = pd.read_csv(io.StringIO(text), usecols=[name], dtype=str, keep_default_na=False,
                        index_col=False)[name]
    return not cells.str.contains(r"[.eE]").any()


def parse_table(text, name, required_columns=(), integer_columns=()):
    """A table from its text by the rule above; ``name`` names it in errors.
    The columns in ``integer_columns`` are Int64 even when wholly empty.
    FormatError when it is not a table, a row has more or fewer cells than
    the header, or it lacks one of ``required_columns``."""
    header = _checked_header(text, name)
    missing = [column for column in required_columns if column not in header]
    if missing:
        raise FormatError(f"{name}: no column {', '.join(missing)}")
    frame = pd.read_csv(io.StringIO(text), keep_default_na=False, na_values=[""],
                        index_col=False)
    for column in frame.columns:
        values = frame[column]
        if column in integer_columns:
            frame[column] = _whole_numbers(values, column, name)
        elif values.dtype == np.float64 and values.isna().any() \
                and (values.dropna() % 1 == 0).all() and values.notna().any() \
                and _written_as_whole_numbers(text, column):
            frame[column] = values.astype("Int64")
    return frame


def read_table(path, required_columns=(), integer_columns=()):
    """Reads one CSV table; see parse_table."""
    path = os.fspath(path)
    with open(path, newline="", encoding="utf-8", errors="surrogateescape") as file:
        return parse_table(file.read(), path, required_columns, integer_columns)
