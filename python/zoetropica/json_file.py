"""JSON files of a run's record, read with the reason when they are not JSON."""

import json
import os

from .errors import FormatError


def read_json(path):
    """The file's JSON value; FormatError naming the file when it holds none."""
    path = os.fspath(path)
    try:
        with open(path, "rb") as file:
            return json.load(file)
    except (json.JSONDecodeError, UnicodeDecodeError) as error:
        raise FormatError(f"{path}: not JSON ({error})") from None
